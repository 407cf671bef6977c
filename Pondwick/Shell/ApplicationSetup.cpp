#include "Shell/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QQuickWindow>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <thread>

namespace Pondwick::ApplicationSetup {

bool beforeApplication()
{
    // The global shortcut, placement and activation need X11 (XWayland on a Wayland session).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Asked here: Qt would abort with its plugin message. Another platform chosen (offscreen) is
    // left to Qt.
    if (qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb")) {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const bool connected = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (!connected)
            return false;
    }
    // Drawn without a GPU: the window is small, and it works on every machine.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Fontconfig reads its configuration and font caches when the window first lays out text, on
    // the main thread (10-20 ms); read here on a thread of its own, they are ready by then.
    std::thread([] { FcInit(); }).detach();
    return true;
}

void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Pondwick"));
    QApplication::setDesktopFileName(QStringLiteral("pondwick"));
    QApplication::setQuitOnLastWindowClosed(false);
}

void giveWindowsIcon()
{
    // Qt hands it to the windows already made as well.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("pondwick"), QIcon(QStringLiteral(":/icons/pondwick.svg"))));
}

} // namespace Pondwick::ApplicationSetup

// GnuTLS comes along with Debian's libcurl (through its RTMP and LDAP libraries), although OpenSSL
// carries every request. As it loads, GnuTLS asks this hook of the program whether to skip setting
// up its ciphers, random generator and system policy; those libraries set it up themselves if they
// are ever used. Exported from the program (see CMakeLists.txt).
extern "C" [[gnu::visibility("default"), gnu::used]] int _gnutls_global_init_skip()
{
    return 1;
}
