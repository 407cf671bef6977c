#pragma once

#include "BenchReport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <xcb/xcb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What both start-up programs tell the benchmark: when the window's first frame was drawn (by the
// monotonic clock, which the benchmark read just before starting the program) and the window's
// size, then, a second later, the resident memory, its anonymous part and its kinds; then the
// program quits. A program that draws nothing in 30 s quits with an error.
namespace Pondwick::Bench {

// A field of /proc/self/status, in KiB.
inline long long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return 0;
}

// The resident memory by kind, in KiB, summed over the mappings of /proc/self/smaps: "code" (the
// program and its libraries), "files" (fonts, caches and other mapped files), "heap" (the main
// heap), "anonymous" (other private memory: the heaps of other threads, large allocations, stacks,
// the JavaScript heap) and "shared" (shared memory: the window's image shared with the X server);
// then "huge", the part of all of them held in transparent huge pages.
inline std::vector<std::pair<std::string, long long>> residentByKind()
{
    std::vector<std::pair<std::string, long long>> kinds{
        {"code", 0}, {"files", 0}, {"heap", 0}, {"anonymous", 0}, {"shared", 0}, {"huge", 0}};
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::size_t kind = 3;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            kinds[kind].second += std::stoll(line.substr(4));
            continue;
        }
        if (line.rfind("AnonHugePages:", 0) == 0) {
            kinds[5].second += std::stoll(line.substr(14));
            continue;
        }
        // A mapping's first line: its address range, permissions, offset, device, inode and path.
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || line.find_first_not_of("0123456789abcdef") != dash)
            continue;
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        if (path.empty() || (path[0] == '[' && path != "[heap]"))
            kind = 3;
        else if (path == "[heap]")
            kind = 2;
        else if (permissions.size() == 4 && permissions[3] == 's')
            kind = 4;
        else if (path.rfind("/memfd:", 0) == 0) // private, named only: the QML engine's
            kind = 3;
        else if (path.find(".so") != std::string::npos || path == program)
            kind = 0;
        else
            kind = 1;
    }
    return kinds;
}

// G on the US layout of the private display: the key of Ctrl+Alt+G.
constexpr xcb_keycode_t shortcutKey = 42;

// The shortcut benchmark's side in both programs: notes when the shortcut's key press reaches the program (before
// any other filter sees it), and once a press has shown the window, prints the first frame that
// `ready` accepts ("shown <key ns> <frame ns> <its sync ns> <its rendering's end ns>"); a press
// that hid it prints "hidden".
class ShortcutFrames : public QAbstractNativeEventFilter {
public:
    ShortcutFrames(QQuickWindow &window, std::function<bool()> ready) : m_window(window), m_ready(std::move(ready))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { swapped(); });
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &window, [this] { m_synced = monotonicNanoseconds(); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterRendering, &window, [this] { m_rendered = monotonicNanoseconds(); },
            Qt::DirectConnection);
        QObject::connect(&window, &QWindow::visibleChanged, &window, [this](bool visible) {
            if (!visible && m_pressed) {
                m_pressed = 0;
                std::printf("hidden\n");
                std::fflush(stdout);
            }
        });
    }
    ~ShortcutFrames() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_key_press_event_t *>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_KEY_PRESS &&
            event->detail == shortcutKey) {
            m_pressed = monotonicNanoseconds();
            m_hides = m_window.isVisible();
        }
        return false;
    }

private:
    void swapped()
    {
        if (!m_pressed || m_hides || !m_window.isVisible() || !m_ready())
            return;
        std::printf("shown %lld %lld %lld %lld\n", m_pressed, monotonicNanoseconds(), m_synced, m_rendered);
        std::fflush(stdout);
        m_pressed = 0;
    }

    QQuickWindow &m_window;
    std::function<bool()> m_ready;
    long long m_pressed = 0;
    bool m_hides = false;
    long long m_synced = 0;   // the last frame's start of sync
    long long m_rendered = 0; // and end of rendering
};

// A step of the start, for the benchmark's breakdown: "phase <name> <ns>". The names both programs
// use: main (main() entered: the program and its libraries loaded), application (the application
// object made), window (the window made and shown, before the event loop runs).
inline void markPhase(const char *name)
{
    std::printf("phase %s %lld\n", name, monotonicNanoseconds());
}

// `afterward`, when given, runs once the memory is reported and calls its argument when it is done;
// the program quits then.
inline void reportFirstFrame(QQuickWindow *window, std::function<void(std::function<void()>)> afterward = {})
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection, afterward] {
        QObject::disconnect(*connection);
        std::printf("frame %lld %d %d\n", monotonicNanoseconds(), window->width(), window->height());
        // Each new page the program touched: on a virtual machine a fault costs several microseconds.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("faults %ld\n", usage.ru_minflt);
        std::fflush(stdout);
        QTimer::singleShot(1000, qApp, [afterward] {
            // All of it, then the part in anonymous pages (heaps, stacks, images): the rest maps files.
            std::printf("resident %lld %lld\n", statusKiB("VmRSS"), statusKiB("RssAnon"));
            for (const auto &[kind, kib] : residentByKind())
                std::printf("memory %s %lld\n", kind.c_str(), kib);
            // With STARTUP_SMAPS_DIR set, the mappings themselves, to see where the memory is.
            if (const QByteArray dir = qgetenv("STARTUP_SMAPS_DIR"); !dir.isEmpty()) {
                std::ifstream smaps("/proc/self/smaps");
                std::ofstream copy(dir.toStdString() + "/smaps-" +
                                   std::filesystem::path(std::filesystem::read_symlink("/proc/self/exe")).filename().string() +
                                   "-" + std::to_string(::getpid()));
                copy << smaps.rdbuf();
                for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
                    std::ifstream name(task.path() / "comm");
                    copy << "thread " << name.rdbuf();
                }
            }
            std::fflush(stdout);
            if (afterward)
                afterward([] { QCoreApplication::quit(); });
            else
                QCoreApplication::quit();
        });
    });
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); });
}

} // namespace Pondwick::Bench
