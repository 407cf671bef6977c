#pragma once

#include <QCoroTask>

#include <chrono>
#include <stop_token>

namespace Pondwick {

// Waits on the main event loop; throws CancellationError as soon as the token stops.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, std::stop_token token);

// Resumes on the next turn of the event loop.
QCoro::Task<void> nextTurn();

} // namespace Pondwick
