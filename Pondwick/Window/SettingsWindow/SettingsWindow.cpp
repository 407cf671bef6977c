#include "Window/SettingsWindow/SettingsWindow.h"

#include <QCloseEvent>

namespace Pondwick {

SettingsWindow::SettingsWindow(QWindow *parent) : QQuickWindow(parent)
{
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void SettingsWindow::setFixedSize(const QSize &size)
{
    // The largest size a window may have.
    constexpr int unlimited = (1 << 24) - 1;
    // Widened first, so that the new limits never exclude each other on the way.
    setMinimumSize(QSize(0, 0));
    setMaximumSize(QSize(unlimited, unlimited));
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
}

bool SettingsWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Close) {
        event->ignore();
        hide();
        return true;
    }
    return QQuickWindow::event(event);
}

} // namespace Pondwick
