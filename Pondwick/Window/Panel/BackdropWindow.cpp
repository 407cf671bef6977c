/*
 * Draws a dark translucent window below the panel and fades it by animating the window's opacity.
 * One animation object serves every fade, and the stored callback belongs to the fade now running:
 * starting or stopping a fade drops the earlier callback first.
 */
#include "Window/Panel/BackdropWindow.h"

#include "Platform/X11WindowSupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVariantAnimation>

namespace Pondwick {

BackdropWindow::BackdropWindow(QWindow *panel) : m_panel(panel), m_fade(new QVariantAnimation(this))
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format = this->format();
    // Asked for before the window is first shown: without alpha bits the fill in paintEvent would
    // come out opaque.
    format.setAlphaBufferSize(8);
    setFormat(format);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { QWindow::setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Moved out before the call, so that the callback may start another fade without that
        // fade's own callback being cleared afterwards.
        if (auto finished = std::exchange(m_finished, nullptr))
            finished();
    });
}

BackdropWindow::~BackdropWindow()
{
    m_fade->stop();
}

bool BackdropWindow::canShow() const
{
    return X11WindowSupport::hasCompositor();
}

bool BackdropWindow::isOnScreen() const
{
    return isVisible();
}

double BackdropWindow::opacity() const
{
    return QWindow::opacity();
}

void BackdropWindow::setOpacity(double opacity)
{
    QWindow::setOpacity(opacity);
}

void BackdropWindow::coverBelowPanel(const QRectF &screenFrame)
{
    // Rounds outward, so a fractional frame leaves no bare strip: 0.5 to 10.5 becomes 0 to 11.
    setGeometry(screenFrame.toAlignedRect());
    show();
    raise();
    // Both stay above other windows: the panel goes on top again.
    if (m_panel)
        m_panel->raise();
}

void BackdropWindow::orderOut()
{
    hide();
}

void BackdropWindow::fade(double opacity, std::chrono::milliseconds duration, std::function<void()> finished)
{
    stopFade();
    m_finished = std::move(finished);
    // Starting at the present opacity lets a fade that interrupts another go on without a jump.
    m_fade->setStartValue(QWindow::opacity());
    m_fade->setEndValue(opacity);
    m_fade->setDuration(int(duration.count()));
    m_fade->start();
}

void BackdropWindow::stopFade()
{
    m_finished = nullptr;
    m_fade->stop();
}

void BackdropWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Writes colour and alpha as they are instead of blending with what the buffer holds: 0.45
    // blended over 0.45 would darken to about 0.70.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), QColor::fromRgbF(0, 0, 0, dim));
}

void BackdropWindow::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (onClick)
        onClick();
}

} // namespace Pondwick
