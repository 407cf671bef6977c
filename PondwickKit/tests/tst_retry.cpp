/*
 * Checks how long RetryPolicy waits between attempts and when its run() stops trying. delay() is
 * tested on its own, as tables of attempts, jitter and server delays, and run() then with small
 * coroutines that return an Outcome: done with a value, or retry with an optional server delay and
 * the error to report. Recorded supplies a sleep that returns at once and a fixed jitter, so the
 * waits can be compared exactly and take no time. The last test uses the real sleep, because there
 * the stop token has to cut a wait short.
 */
#include "Async/Cancellation.h"
#include "Drive/DriveSearchError.h"
#include "Drive/RetryPolicy.h"
#include "TestSupport.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Pondwick;
using namespace std::chrono_literals;
using Duration = RetryPolicy::Duration;
using Outcome = RetryPolicy::Outcome<int>;

namespace {

// A policy whose waits are recorded, not slept.
struct Recorded {
    // Shared, because the policy's lambdas hold on to the list and the counter: the policy made by
    // Recorded().policy(3) outlives its Recorded.
    std::shared_ptr<QList<Duration>> sleeps = std::make_shared<QList<Duration>>();
    std::shared_ptr<int> jitterCalls = std::make_shared<int>(0);

    RetryPolicy policy(int attempts, double jitter = 1.0, Duration base = 400ms, Duration max = 4s,
                       Duration maxServer = 8s) const
    {
        auto list = sleeps;
        auto calls = jitterCalls;
        return RetryPolicy(
            attempts, base, max, maxServer,
            [list](Duration d, std::stop_token) -> QCoro::Task<void> {
                list->append(d);
                // Without this the lambda would hold no coroutine keyword and would end without
                // returning its Task.
                co_return;
            },
            [calls, jitter] {
                ++*calls;
                return jitter;
            });
    }
};

} // namespace

class RetryTest : public QObject {
    Q_OBJECT

private slots:
    void presets();
    void delays_data();
    void delays();
    void serverDelays_data();
    void serverDelays();
    void jitterRange();
    void runRetriesUntilDone();
    void runGivesUp_data();
    void runGivesUp();
    void thrownErrorIsNeverRepeated();
    void cancelledSleepEndsTheRun();
};

void RetryTest::presets()
{
    const auto standard = RetryPolicy::standard();
    QCOMPARE(standard.maxAttempts, 3);
    QCOMPARE(standard.baseDelay, Duration(400ms));
    QCOMPARE(standard.maxDelay, Duration(4s));
    QCOMPARE(standard.maxServerDelay, Duration(8s));
    QCOMPARE(RetryPolicy::never().maxAttempts, 1);
    // Fewer than one attempt counts as one, so the operation runs at least once.
    QCOMPARE(Recorded().policy(0).maxAttempts, 1);
    QCOMPARE(Recorded().policy(-5).maxAttempts, 1);
}

void RetryTest::delays_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<double>("jitter");
    QTest::addColumn<qint64>("baseMs");
    QTest::addColumn<qint64>("maxMs");
    QTest::addColumn<qint64>("expectedMs");
    // The wait is base × 2^(attempt − 1) × jitter, held to the maximum: attempt 4 gives 400 × 8 =
    // 3200 ms, attempt 5 would give 6400 and is cut to 4000.
    QTest::newRow("attempt 1") << 1 << 1.0 << 400ll << 4000ll << 400ll;
    QTest::newRow("attempt 2") << 2 << 1.0 << 400ll << 4000ll << 800ll;
    QTest::newRow("attempt 3") << 3 << 1.0 << 400ll << 4000ll << 1600ll;
    QTest::newRow("attempt 4") << 4 << 1.0 << 400ll << 4000ll << 3200ll;
    QTest::newRow("attempt 5 capped") << 5 << 1.0 << 400ll << 4000ll << 4000ll;
    QTest::newRow("attempt 4, jitter 1.25, exactly the cap") << 4 << 1.25 << 400ll << 4000ll << 4000ll;
    QTest::newRow("attempt 1, low jitter") << 1 << 0.75 << 400ll << 4000ll << 300ll;
    QTest::newRow("attempt 2, high jitter") << 2 << 1.25 << 400ll << 4000ll << 1000ll;
    QTest::newRow("attempt 0") << 0 << 1.0 << 400ll << 4000ll << 0ll;
    QTest::newRow("attempt -3") << -3 << 1.0 << 400ll << 4000ll << 0ll;
    // 1000 ms × 65536 stays below the maximum of 100000000 ms, so the limit on the factor shows
    // here and not the cap; attempt 40 would otherwise reach the cap.
    QTest::newRow("attempt 17, factor stops at 2^16") << 17 << 1.0 << 1000ll << 100000000ll << 65536000ll;
    QTest::newRow("attempt 40") << 40 << 1.0 << 1000ll << 100000000ll << 65536000ll;
}

void RetryTest::delays()
{
    QFETCH(int, attempt);
    QFETCH(double, jitter);
    QFETCH(qint64, baseMs);
    QFETCH(qint64, maxMs);
    QFETCH(qint64, expectedMs);
    const auto policy =
        Recorded().policy(3, jitter, std::chrono::milliseconds(baseMs), std::chrono::milliseconds(maxMs));
    QCOMPARE(policy.delay(attempt, std::nullopt), std::optional<Duration>(std::chrono::milliseconds(expectedMs)));
}

void RetryTest::serverDelays_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("expectedMs"); // -1: give up
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("5 s") << 5.0 << 5000ll;
    QTest::newRow("8 s honoured") << 8.0 << 8000ll;
    // Fractions of a millisecond are dropped before the comparison: 8000.9 becomes 8000 and
    // passes, 8001 is over the limit of 8000.
    QTest::newRow("8.0009 s counts as 8 s") << 8.0009 << 8000ll;
    QTest::newRow("8.001 s gives up") << 8.001 << -1ll;
    QTest::newRow("9 s gives up") << 9.0 << -1ll;
    QTest::newRow("0.0004 s: computed wait decides") << 0.0004 << 400ll;
    QTest::newRow("negative: computed wait decides") << -3.0 << 400ll;
    // The longer wait wins: 200 ms from the server against 400 ms computed.
    QTest::newRow("0.2 s: computed wait is longer") << 0.2 << 400ll;
    QTest::newRow("not a number") << nan << -1ll;
    QTest::newRow("infinite") << inf << -1ll;
    QTest::newRow("too large for nanoseconds") << 1e10 << -1ll;
    // A signed 64-bit count of nanoseconds ends near 9223372036.85 s. Converting a larger double
    // to such an integer is undefined in C++, so the limit has to be checked first.
    QTest::newRow("just too large for nanoseconds") << 9223372037.0 << -1ll;
    QTest::newRow("too large for milliseconds") << 1e17 << -1ll;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << -1ll;
    QTest::newRow("negative infinity counts as 0") << -inf << 400ll;
}

void RetryTest::serverDelays()
{
    QFETCH(double, seconds);
    QFETCH(qint64, expectedMs);
    const auto policy = Recorded().policy(3);
    const auto wait = policy.delay(1, seconds);
    if (expectedMs < 0)
        QCOMPARE(wait, std::optional<Duration>());
    else
        QCOMPARE(wait, std::optional<Duration>(std::chrono::milliseconds(expectedMs)));
}

void RetryTest::jitterRange()
{
    // Draws run from 0 to 2^53, the range in which a double holds each integer exactly; half of it
    // gives the neutral factor 1.0.
    QCOMPARE(RetryPolicy::jitterFromDraw(0), 0.75);
    QCOMPARE(RetryPolicy::jitterFromDraw(quint64(1) << 52), 1.0);
    QCOMPARE(RetryPolicy::jitterFromDraw(quint64(1) << 53), 1.25);
    const auto jitter = RetryPolicy::defaultJitter();
    for (int i = 0; i < 1000; ++i) {
        const double j = jitter();
        QVERIFY(j >= 0.75 && j <= 1.25);
    }
    // Standard waits stay inside 0.3...0.5 s and 0.6...1.0 s.
    const auto standard = RetryPolicy::standard();
    for (int i = 0; i < 200; ++i) {
        const auto first = *standard.delay(1, std::nullopt);
        const auto second = *standard.delay(2, std::nullopt);
        QVERIFY(first >= 300ms && first <= 500ms);
        QVERIFY(second >= 600ms && second <= 1000ms);
    }
}

void RetryTest::runRetriesUntilDone()
{
    Recorded recorded;
    auto policy = recorded.policy(3);
    int calls = 0;
    const int value = Test::await(policy.run<int>([&]() -> QCoro::Task<Outcome> {
        ++calls;
        if (calls < 3)
            co_return Outcome::retry(calls == 1 ? std::optional(5.0) : std::nullopt, DriveSearchError::server(503));
        co_return Outcome::done(42);
    }));
    QCOMPARE(value, 42);
    QCOMPARE(calls, 3);
    // The server's 5 s beat the computed 400 ms after the first call; the second retry names no
    // delay, so 400 × 2 = 800 ms applies.
    QCOMPARE(*recorded.sleeps, (QList<Duration>{5s, 800ms}));
}

void RetryTest::runGivesUp_data()
{
    QTest::addColumn<int>("attempts");
    QTest::addColumn<double>("serverDelay"); // negative: none
    QTest::addColumn<int>("expectedCalls");
    QTest::addColumn<int>("expectedSleeps");
    // Three attempts have two waits between them; nothing is slept after the last.
    QTest::newRow("three attempts") << 3 << -1.0 << 3 << 2;
    QTest::newRow("never: at once") << 1 << -1.0 << 1 << 0;
    // 9 s is over the 8 s limit, so the run ends with the first error instead of waiting less than
    // the server asked.
    QTest::newRow("server asks 9 s") << 3 << 9.0 << 1 << 0;
}

void RetryTest::runGivesUp()
{
    QFETCH(int, attempts);
    QFETCH(double, serverDelay);
    QFETCH(int, expectedCalls);
    QFETCH(int, expectedSleeps);
    Recorded recorded;
    auto policy = recorded.policy(attempts);
    int calls = 0;
    auto task = policy.run<int>([&]() -> QCoro::Task<Outcome> {
        ++calls;
        // The call number goes into the status, 501, 502, 503, so the catch below can tell which
        // attempt's error came out.
        co_return Outcome::retry(serverDelay < 0 ? std::nullopt : std::optional(serverDelay),
                                 DriveSearchError::server(500 + calls));
    });
    QVERIFY(Test::finishes(task));
    try {
        Test::await(task);
        QFAIL("expected an error");
    } catch (const DriveSearchError &error) {
        QCOMPARE(error, DriveSearchError::server(500 + expectedCalls)); // the last attempt's error
    }
    QCOMPARE(calls, expectedCalls);
    QCOMPARE(recorded.sleeps->size(), expectedSleeps);
    if (attempts == 1)
        QCOMPARE(*recorded.jitterCalls, 0);
}

void RetryTest::thrownErrorIsNeverRepeated()
{
    Recorded recorded;
    int calls = 0;
    auto task = recorded.policy(3).run<int>([&]() -> QCoro::Task<Outcome> {
        ++calls;
        throw DriveSearchError::offline();
        // Not reached, but the co_return turns the lambda into a coroutine; otherwise the error
        // would leave the call itself instead of being stored in the task.
        co_return Outcome::done(0);
    });
    QVERIFY(Test::finishes(task));
    QVERIFY_THROWS_EXCEPTION(DriveSearchError, Test::await(task));
    QCOMPARE(calls, 1);
    QVERIFY(recorded.sleeps->isEmpty());
}

void RetryTest::cancelledSleepEndsTheRun()
{
    // The default sleep throws as soon as the token stops.
    RetryPolicy policy(3, 10s, 10s, 8s, RetryPolicy::defaultSleep(), [] { return 1.0; });
    std::stop_source stop;
    int calls = 0;
    auto task = policy.run<int>(
        [&]() -> QCoro::Task<Outcome> {
            ++calls;
            co_return Outcome::retry(std::nullopt, DriveSearchError::server(503));
        },
        stop.get_token());
    // Gives the first attempt time to end and its wait to begin before the stop arrives.
    Test::spin(20ms);
    stop.request_stop();
    // The wait would last 10 s, so ending within 2 s proves that the stop interrupted it.
    QVERIFY(Test::finishes(task, 2s));
    QVERIFY_THROWS_EXCEPTION(CancellationError, Test::await(task));
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(RetryTest)
#include "tst_retry.moc"
