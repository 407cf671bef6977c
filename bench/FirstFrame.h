#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

// What both start-up programs tell the benchmark: when the window's first frame was drawn (by the
// monotonic clock, which the benchmark read just before starting the program) and the window's
// size, then, a second later, the resident memory; then the program quits. A program that draws
// nothing in 30 s quits with an error.
namespace Pondwick::Bench {

inline long long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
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
            std::printf("resident %lld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); });
}

} // namespace Pondwick::Bench
