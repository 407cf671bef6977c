#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <stop_token>

namespace Pondwick {

// Waits on the main event loop; throws CancellationError as soon as the token stops.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, std::stop_token token);

// A cancellable pause: sleepFor, or a test's stand-in. Throws CancellationError when stopped.
using SleepFunction = std::function<QCoro::Task<void>(std::chrono::milliseconds duration, std::stop_token token)>;

// Pauses with `sleep`, which this call keeps while it runs (so the caller may replace its own).
// True when the pause ran its course, false when the token stopped it; a pause cut short for any
// other reason counts as run.
QCoro::Task<bool> pauseFor(SleepFunction sleep, std::chrono::milliseconds duration, std::stop_token token);

// Resumes on the next turn of the event loop.
QCoro::Task<void> nextTurn();

} // namespace Pondwick
