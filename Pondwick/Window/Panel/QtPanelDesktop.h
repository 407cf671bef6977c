#pragma once

#include "Platform/X11WindowSupport.h"
#include "Window/Panel/PanelDesktop.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

namespace Pondwick {

// The desktop as Qt and the X server report it; later work runs on Qt timers.
class QtPanelDesktop : public QObject, public PanelDesktop {
    Q_OBJECT

public:
    explicit QtPanelDesktop(QObject *parent = nullptr);
    ~QtPanelDesktop() override;

    QList<ScreenArea> screens() const override;
    std::optional<ScreenArea> primaryScreen() const override;
    QPointF pointer() const override;
    // A probe that cannot answer says "not held": else the window would never hide.
    bool primaryButtonHeld() const override;
    quint64 dragMark() const override;
    std::chrono::nanoseconds monotonicNow() const override;
    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> work) override;
    void cancel(quint64 scheduled) override;

private:
    X11WindowSupport::DragSelectionWatch m_drags;
    QElapsedTimer m_clock;
    QHash<quint64, QTimer *> m_timers;
    quint64 m_lastTimer = 0;
};

} // namespace Pondwick
