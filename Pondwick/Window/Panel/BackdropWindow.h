#pragma once

#include "Window/Panel/BackdropSurface.h"

#include <QPointer>
#include <QRasterWindow>

class QVariantAnimation;

namespace Pondwick {

// The large view's backdrop on X11: a frameless window above others that never takes the focus,
// filled with black at `dim`. X11 cannot blur what lies behind a window, so the dim is stronger
// than a blurred backdrop's would be.
class BackdropWindow : public QRasterWindow, public BackdropSurface {
    Q_OBJECT

public:
    static constexpr double dim = 0.45;

    // `panel` is the window the backdrop stays directly below.
    explicit BackdropWindow(QWindow *panel);
    ~BackdropWindow() override;

    bool canShow() const override;
    bool isOnScreen() const override;
    double opacity() const override;
    void setOpacity(double opacity) override;
    void coverBelowPanel(const QRectF &screenFrame) override;
    void orderOut() override;
    void fade(double opacity, std::chrono::milliseconds duration, std::function<void()> finished) override;
    void stopFade() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWindow> m_panel;
    QVariantAnimation *m_fade = nullptr;
    std::function<void()> m_finished;
};

} // namespace Pondwick
