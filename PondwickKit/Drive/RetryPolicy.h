#pragma once

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace Pondwick {

// How often and how long apart a request that failed for a passing reason is sent again.
class RetryPolicy {
public:
    using Duration = std::chrono::nanoseconds;
    using Sleep = std::function<QCoro::Task<void>(Duration, std::stop_token)>;
    using Jitter = std::function<double()>;

    // The result of one attempt: its value, or a request to be repeated with the seconds the
    // server asked to wait and the error to throw when no attempt is left.
    template<typename T> struct Outcome {
        std::optional<T> value;
        std::optional<double> after;
        std::exception_ptr error;

        static Outcome done(T result) { return Outcome{std::move(result), std::nullopt, nullptr}; }
        static Outcome retry(std::optional<double> afterSeconds, std::exception_ptr failure)
        {
            return Outcome{std::nullopt, afterSeconds, std::move(failure)};
        }
        template<typename E> static Outcome retry(std::optional<double> afterSeconds, const E &failure)
        {
            return retry(afterSeconds, std::make_exception_ptr(failure));
        }
        bool isDone() const { return value.has_value(); }
    };

    RetryPolicy(int maxAttempts, Duration baseDelay, Duration maxDelay, Duration maxServerDelay,
                Sleep sleep = defaultSleep(), Jitter jitter = defaultJitter());

    static RetryPolicy standard();
    static RetryPolicy never();

    int maxAttempts;
    Duration baseDelay;
    Duration maxDelay;
    Duration maxServerDelay;
    Sleep sleep;
    Jitter jitter;

    // The wait before the attempt after `attempt` (counted from 1); none means give up now.
    std::optional<Duration> delay(int attempt, std::optional<double> serverDelaySeconds) const;

    // Runs attempts until one is done, an attempt throws, or no attempt or wait is left.
    template<typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<Outcome<T>>()> attempt, std::stop_token token = {}) const
    {
        const RetryPolicy policy = *this; // the caller's policy may be a temporary
        for (int number = 1;; ++number) {
            Outcome<T> outcome = co_await attempt();
            if (outcome.isDone())
                co_return std::move(*outcome.value);
            const auto wait = number < policy.maxAttempts ? policy.delay(number, outcome.after) : std::nullopt;
            if (!wait)
                std::rethrow_exception(outcome.error);
            co_await policy.sleep(*wait, token);
        }
    }

    static Sleep defaultSleep();
    static Jitter defaultJitter();
    // The uniform factor 0.75...1.25 from a draw r in 0...2^53.
    static double jitterFromDraw(quint64 draw);
};

} // namespace Pondwick
