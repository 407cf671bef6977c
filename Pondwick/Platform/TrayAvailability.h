#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace Pondwick {

// Whether the desktop shows a system tray, followed while someone watches. The desktop announces
// no change of it (a tray may come or go with a panel or an extension), so it is asked again every
// `interval` while watched.
class TrayAvailability : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)

public:
    static constexpr int interval = 2000;

    // `ask` answers whether a tray is there now; none: always there.
    explicit TrayAvailability(std::function<bool()> ask = {}, QObject *parent = nullptr);

    bool isAvailable() const { return m_available; }
    // Asks at once.
    void refresh();
    // Watching starts and stops; asks at once when it starts.
    void setWatching(bool watching);
    bool isWatching() const { return m_timer.isActive(); }

signals:
    void availableChanged();

private:
    std::function<bool()> m_ask;
    bool m_available = true;
    QTimer m_timer;
};

} // namespace Pondwick
