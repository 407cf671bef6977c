#include "Shell/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QQuickWindow>

namespace Pondwick::ApplicationSetup {

void beforeApplication()
{
    // The global shortcut, placement and activation need X11 (XWayland on a Wayland session).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Drawn without a GPU: the window is small, and it works on every machine.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Pondwick"));
    QApplication::setDesktopFileName(QStringLiteral("pondwick"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("pondwick"), QIcon(QStringLiteral(":/icons/pondwick.svg"))));
}

} // namespace Pondwick::ApplicationSetup
