#include "RetryPolicy.h"

#include "Async/Sleep.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace Pondwick {

using namespace std::chrono_literals;

RetryPolicy::RetryPolicy(int maxAttempts, Duration baseDelay, Duration maxDelay, Duration maxServerDelay, Sleep sleep,
                         Jitter jitter)
    : maxAttempts(std::max(maxAttempts, 1)), baseDelay(baseDelay), maxDelay(maxDelay), maxServerDelay(maxServerDelay),
      sleep(std::move(sleep)), jitter(std::move(jitter))
{
}

RetryPolicy RetryPolicy::standard()
{
    return RetryPolicy(3, 400ms, 4s, 8s);
}

RetryPolicy RetryPolicy::never()
{
    return RetryPolicy(1, 400ms, 4s, 8s);
}

RetryPolicy::Sleep RetryPolicy::defaultSleep()
{
    return [](Duration duration, std::stop_token token) -> QCoro::Task<void> {
        return sleepFor(std::chrono::round<std::chrono::milliseconds>(duration), std::move(token));
    };
}

double RetryPolicy::jitterFromDraw(quint64 draw)
{
    constexpr quint64 top = quint64(1) << 53;
    if (draw >= top)
        return 1.25;
    return 0.75 + 0.5 * double(draw) / double(top);
}

RetryPolicy::Jitter RetryPolicy::defaultJitter()
{
    return [] { return jitterFromDraw(QRandomGenerator::global()->bounded((quint64(1) << 53) + 1)); };
}

std::optional<RetryPolicy::Duration> RetryPolicy::delay(int attempt, std::optional<double> serverDelaySeconds) const
{
    const int k = attempt - 1;
    const double factor = k < 0 ? 0.0 : std::ldexp(1.0, std::min(k, 16));
    const double computedNanos = double(baseDelay.count()) * factor * jitter();
    Duration computed = computedNanos >= double(std::numeric_limits<Duration::rep>::max())
                            ? Duration::max()
                            : Duration(std::llround(computedNanos));
    computed = std::min(computed, maxDelay);
    if (!serverDelaySeconds)
        return computed;

    // Whole milliseconds, rounded at the microsecond so that 8.0009 s counts as 8 s and
    // 8.001 s as 8001 ms. A value that is not finite or does not fit gives up like any long wait.
    const double seconds = std::max(*serverDelaySeconds, 0.0);
    const double micros = seconds * 1e6;
    if (!std::isfinite(micros) || micros >= 9.2e18)
        return std::nullopt;
    const std::chrono::milliseconds server(std::llround(micros) / 1000);
    // Compared in milliseconds: in nanoseconds a wait of some 300 years no longer fits.
    if (server > std::chrono::floor<std::chrono::milliseconds>(maxServerDelay))
        return std::nullopt;
    return std::max<Duration>(computed, server);
}

} // namespace Pondwick
