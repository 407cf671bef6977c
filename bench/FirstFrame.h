#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <xcb/xcb.h>

#include <functional>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

// What both start-up programs tell the benchmark: when the window's first frame was drawn (by the
// monotonic clock, which the benchmark read just before starting the program) and the window's
// size, then, a second later, the resident memory and its anonymous part; then the program quits. A program that draws
// nothing in 30 s quits with an error.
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

// G on the US layout of the private display: the key of Ctrl+Alt+G.
constexpr xcb_keycode_t shortcutKey = 42;

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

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

inline void reportFirstFrame(QQuickWindow *window)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection] {
        QObject::disconnect(*connection);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("frame %lld %d %d\n", now.tv_sec * 1000000000LL + now.tv_nsec, window->width(), window->height());
        std::fflush(stdout);
        QTimer::singleShot(1000, qApp, [] {
            // All of it, then the part in anonymous pages (heaps, stacks, images): the rest maps files.
            std::printf("resident %lld %lld\n", statusKiB("VmRSS"), statusKiB("RssAnon"));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); });
}

} // namespace Pondwick::Bench
