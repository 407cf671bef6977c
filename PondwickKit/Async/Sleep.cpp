/*
 * Builds pauses on the event loop: a timer settles a SharedResult that the coroutine awaits, so
 * the time-out and the stop compete for one wake-up.
 */
#include "Sleep.h"

#include "Settled.h"
#include "SharedResult.h"

#include <QTimer>

namespace Pondwick {

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, std::stop_token token)
{
    throwIfCancelled(token);
    SharedResult<void> elapsed;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // The copied SharedResult shares its state with the one awaited below.
    QObject::connect(&timer, &QTimer::timeout, [elapsed]() mutable { elapsed.resolve(); });
    timer.start(std::max(duration, std::chrono::milliseconds(0)));
    co_await elapsed.wait(token);
}

QCoro::Task<bool> pauseFor(SleepFunction sleep, std::chrono::milliseconds duration, std::stop_token token)
{
    // settled() absorbs whatever the sleep throws, leaving the token alone to decide the answer.
    co_await settled(sleep(duration, token));
    co_return !token.stop_requested();
}

QCoro::Task<void> nextTurn()
{
    struct Turn {
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) const
        {
            postToMainLoop([handle] { handle.resume(); });
        }
        void await_resume() const {}
    };
    co_await Turn{};
}

} // namespace Pondwick
