#pragma once

#include "Async/Cancellation.h"
#include "Async/Sleep.h"
#include "Drive/RetryPolicy.h"

#include <QList>

#include <chrono>
#include <memory>

namespace Pondwick::Test {

// The waits of a retry policy, recorded instead of slept. While `held`, a wait lasts until its
// token stops, so that a test can cancel during it.
struct RecordedSleep {
    QList<qint64> milliseconds;
    bool held = false;

    // A policy of `attempts` with the standard delays, jitter fixed at 1, and its waits recorded here.
    static RetryPolicy policy(const std::shared_ptr<RecordedSleep> &log, int attempts = 3)
    {
        using namespace std::chrono_literals;
        return RetryPolicy(
            attempts, 400ms, 4s, 8s,
            [log](RetryPolicy::Duration duration, std::stop_token token) { return wait(log, duration, token); },
            [] { return 1.0; });
    }

private:
    static QCoro::Task<void> wait(std::shared_ptr<RecordedSleep> log, RetryPolicy::Duration duration,
                                  std::stop_token token)
    {
        log->milliseconds.append(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
        if (log->held)
            co_await sleepFor(std::chrono::minutes(1), token);
        throwIfCancelled(token);
    }
};

} // namespace Pondwick::Test
