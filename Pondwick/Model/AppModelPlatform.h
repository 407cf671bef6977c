#pragma once

#include "Async/Sleep.h"
#include "Platform/FileAccess.h"
#include "Platform/NetworkReachability.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Pondwick {

// What the model reaches of the computer besides the services. Members left empty get the
// program's own, except the network reachability, which the shell gives (LinuxServices): without
// it failed searches are not retried when the network returns. A coroutine hook must not be a
// coroutine lambda with captures (pass state as parameters of a coroutine function instead): the
// model may drop the hook while a call runs.
struct AppModelPlatform {
    using Sleep = SleepFunction;

    // The wall clock: when the window hid, when uploads ended.
    std::function<QDateTime()> now;
    // A monotonic clock that keeps counting while the computer sleeps: durations in the log.
    std::function<std::chrono::nanoseconds()> elapsed;
    // The typing pause and timed resets; sleepFor by default.
    Sleep sleep;
    // The desktop's network backend; none reports nothing.
    std::shared_ptr<NetworkReachability> reachability;
    // Replaces the clipboard's text; the desktop clipboard by default.
    std::function<void(const QString &text)> copyText;
    // Access to the files the user drops; by path alone by default.
    std::shared_ptr<FileAccess> fileAccess;
};

} // namespace Pondwick
