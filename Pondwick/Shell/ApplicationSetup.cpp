#include "Shell/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QQuickWindow>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace Pondwick::ApplicationSetup {

namespace {

// The launch fills about 10 MiB of new heap, most of it the views' objects that QML's loader thread
// makes. Page by page that is some 1,500 page faults before the first frame, each several
// microseconds on a virtual machine. So every thread shares the one heap, the loader thread
// included, and its next 8 MiB are left to transparent huge pages where the system grants them on
// request (its usual `madvise` setting): a fault per 2 MiB.
void prepareHeap()
{
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator keeps heaps of its own
    constexpr std::size_t warmed = std::size_t(8) << 20;
    mallopt(M_ARENA_MAX, 1);
    // Blocks up to that size come from the heap, and a free top that large is kept: the values glibc
    // picks by itself once it has freed a block of that size, fixed here.
    mallopt(M_MMAP_THRESHOLD, int(warmed + (std::size_t(1) << 20)));
    mallopt(M_TRIM_THRESHOLD, int(2 * warmed + (std::size_t(2) << 20)));
    void *block = std::malloc(warmed);
    if (!block)
        return;
    // Whole pages only; the kernel finds the whole huge pages inside them.
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + warmed) & ~(page - 1);
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
#endif
}

} // namespace

bool beforeApplication()
{
    prepareHeap();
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
