/*
 * Checks the coroutine helpers against a running event loop: spawned tasks, shared results, sleeps
 * that can be cancelled, and the wrappers that report an ending as a value. A typical test starts
 * a coroutine, looks at the state before the loop turns, then settles a SharedResult or stops a
 * token and waits for the task to finish. That split shows whether a resumption happened inside
 * the settling call or on a later turn. The _data methods supply the rows of the test named alike.
 */
#include "Async/Settled.h"
#include "Async/Sleep.h"
#include "Async/Spawn.h"
#include "TestSupport.h"

#include <QPointer>
#include <QtTest>

using namespace Pondwick;
using namespace std::chrono_literals;

class AsyncTest : public QObject {
    Q_OBJECT

private slots:
    void spawnRunsOnTheNextTurn();
    void cancelBeforeStartNeverRunsTheBody();
    void cancelDuringSleepThrowsCancellation();
    void cancelMidAwaitLeavesOnlyThatWaiter();
    void sharedResultResumesEveryWaiter_data();
    void sharedResultResumesEveryWaiter();
    void settledResultIsReadyAtOnce();
    void destroyedOwnerIsNeverResumedInto();
    void settledReportsHowWorkEnded_data();
    void settledReportsHowWorkEnded();
    void pauseReportsWhetherItWasStopped_data();
    void pauseReportsWhetherItWasStopped();
};

namespace {

// Adding one tells the result of a task from that of the bare awaiter: in
// settledReportsHowWorkEnded 41 becomes 42 here and stays 41 there.
QCoro::Task<int> plusOne(SharedResult<int> result, std::stop_token token)
{
    co_return co_await result.wait(token) + 1;
}

QCoro::Task<void> waitOn(SharedResult<int> result, std::stop_token token)
{
    co_await result.wait(token);
}

// Stands in for a timer in pauseReportsWhetherItWasStopped, where the test ends the wait through
// the gate or the token.
QCoro::Task<void> waitOn(SharedResult<void> gate, std::stop_token token)
{
    co_await gate.wait(token);
}

// The pointer must not be null, because rethrowing a null one is undefined; the caller passes it
// only in the exception rows.
QString what(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

void AsyncTest::spawnRunsOnTheNextTurn()
{
    bool ran = false;
    TaskHandle handle = spawn([&](std::stop_token) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    QVERIFY(handle.isValid());
    // The event loop has not turned since spawn(), so the body must not have run yet.
    QVERIFY(!ran);
    QVERIFY(!handle.isFinished());
    QTRY_VERIFY(handle.isFinished());
    QVERIFY(ran);
    QVERIFY(spawn([](std::stop_token) -> QCoro::Task<void> { co_return; }).id() != handle.id());
}

void AsyncTest::cancelBeforeStartNeverRunsTheBody()
{
    bool ran = false;
    TaskHandle handle = spawn([&](std::stop_token) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    // Cancelled before the first loop turn: the handle still becomes finished, although the body
    // is skipped.
    handle.cancel();
    QTRY_VERIFY(handle.isFinished());
    QVERIFY(!ran);
    QVERIFY(handle.isCancelled());
}

void AsyncTest::cancelDuringSleepThrowsCancellation()
{
    enum { running, slept, cancelled } state = running;
    TaskHandle handle = spawn([&](std::stop_token token) -> QCoro::Task<void> {
        try {
            co_await sleepFor(10s, token);
            state = slept;
        } catch (const CancellationError &) {
            state = cancelled;
        }
    });
    // Gives the task time to start and reach its sleep; otherwise the cancel would meet a body
    // that has not begun, which is the case of the test above.
    Test::spin(30ms);
    QCOMPARE(state, running);
    QElapsedTimer clock;
    clock.start();
    handle.cancel();
    QCOMPARE(state, running); // never resumed from inside cancel()
    QTRY_COMPARE(state, cancelled);
    // Far below the 10 s sleep, so the end must come from the cancel and not from the timer.
    QVERIFY(clock.elapsed() < 5000);

    // A sleep with a stopped token throws at once.
    std::stop_source stopped;
    stopped.request_stop();
    auto task = sleepFor(1s, stopped.get_token());
    QVERIFY(Test::finishes(task));
    QVERIFY_THROWS_EXCEPTION(CancellationError, Test::await(task));
}

void AsyncTest::cancelMidAwaitLeavesOnlyThatWaiter()
{
    SharedResult<int> result;
    std::stop_source first;
    std::stop_source second;
    int firstGot = -1;
    int secondGot = -1;
    bool firstCancelled = false;
    // The captures live in this named lambda object, which has to outlive the coroutines made from
    // it.
    auto waiter = [&](std::stop_token token, int &got, bool *cancelledFlag) -> QCoro::Task<void> {
        try {
            got = co_await result.wait(token);
        } catch (const CancellationError &) {
            if (cancelledFlag)
                *cancelledFlag = true;
        }
    };
    auto a = waiter(first.get_token(), firstGot, &firstCancelled);
    auto b = waiter(second.get_token(), secondGot, nullptr);
    // A QCoro task runs at once up to its first suspension, so both waiters are registered before
    // the loop turns.
    QCOMPARE(result.waiterCount(), std::size_t(2));
    first.request_stop();
    QCOMPARE(result.waiterCount(), std::size_t(1)); // leaves at once, resumes later
    QVERIFY(!firstCancelled);
    QVERIFY(Test::finishes(a));
    QVERIFY(firstCancelled);
    QVERIFY(!b.isReady());
    result.resolve(7);
    QVERIFY(Test::finishes(b));
    QCOMPARE(secondGot, 7);
    QCOMPARE(firstGot, -1);
}

void AsyncTest::sharedResultResumesEveryWaiter_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("value") << false;
    QTest::newRow("exception") << true;
}

void AsyncTest::sharedResultResumesEveryWaiter()
{
    QFETCH(bool, fails);
    SharedResult<QString> result;
    QStringList outcomes;
    auto waiter = [&]() -> QCoro::Task<void> {
        try {
            outcomes.append(co_await result.wait());
        } catch (const std::runtime_error &error) {
            outcomes.append(QStringLiteral("error: ") + QString::fromUtf8(error.what()));
        }
    };
    auto a = waiter();
    auto b = waiter();
    auto c = waiter();
    QCOMPARE(result.waiterCount(), std::size_t(3));
    if (fails)
        QVERIFY(result.reject(std::make_exception_ptr(std::runtime_error("boom"))));
    else
        QVERIFY(result.resolve(QStringLiteral("token")));
    QVERIFY(!result.resolve(QStringLiteral("second"))); // the first settlement wins
    QVERIFY(outcomes.isEmpty());                        // resumed on a later turn, not inside resolve()
    QVERIFY(Test::finishes(a) && Test::finishes(b) && Test::finishes(c));
    const QString expected = fails ? QStringLiteral("error: boom") : QStringLiteral("token");
    // The three texts are equal, so the check does not depend on the order in which the waiters
    // resume.
    QCOMPARE(outcomes, QStringList({expected, expected, expected}));
}

void AsyncTest::settledResultIsReadyAtOnce()
{
    SharedResult<void> done;
    done.resolve();
    bool finished = false;
    // Awaiting a settled result must not suspend, so the coroutine is done when this call returns,
    // before the temporary lambda and its captures go away.
    auto task = [&]() -> QCoro::Task<void> {
        co_await done.wait();
        finished = true;
    }();
    QVERIFY(finished);
    QVERIFY(task.isReady());
}

namespace {

// Starts two tasks that use this, one waiting on a gate and one on a timer, so that the test can
// destroy the owner while both wait. The count of touches belongs to the test because it is read
// after the owner is gone.
class Owner : public QObject {
public:
    explicit Owner(int *touches) : m_touches(touches) {}
    void start(SharedResult<void> gate)
    {
        m_tasks.spawn([this, gate](std::stop_token token) -> QCoro::Task<void> {
            co_await gate.wait(token);
            ++value; // only reached while the owner lives
            ++*m_touches;
        });
        m_tasks.spawn([this](std::stop_token token) -> QCoro::Task<void> {
            co_await sleepFor(20ms, token);
            ++value;
            ++*m_touches;
        });
    }
    int value = 0;

private:
    int *m_touches;
    // Declared last, so it is destroyed before the members its tasks use.
    TaskScope m_tasks;
};

} // namespace

void AsyncTest::destroyedOwnerIsNeverResumedInto()
{
    int touches = 0;
    SharedResult<void> gate;
    auto *owner = new Owner(&touches);
    owner->start(gate);
    // Time for both tasks to start, yet shorter than the 20 ms sleep, so both should still be
    // waiting at the delete.
    Test::spin(5ms);
    delete owner;
    gate.resolve();
    // Runs past the 20 ms timer as well as the resolved gate, so a task that outlived its owner
    // would show in touches.
    Test::spin(60ms);
    QCOMPARE(touches, 0);
    QCOMPARE(gate.waiterCount(), std::size_t(0));
}

void AsyncTest::settledReportsHowWorkEnded_data()
{
    QTest::addColumn<int>("form"); // 0 a task with a value, 1 a task without one, 2 an awaiter
    QTest::addColumn<int>("end");  // 0 a value, 1 an exception, 2 stopped
    const char *forms[] = {"task", "void task", "awaiter"};
    const char *ends[] = {"value", "exception", "stopped"};
    // Three forms times three ends give nine rows, with names such as "void task: stopped".
    for (int form = 0; form < 3; ++form) {
        for (int end = 0; end < 3; ++end)
            QTest::addRow("%s: %s", forms[form], ends[end]) << form << end;
    }
}

void AsyncTest::settledReportsHowWorkEnded()
{
    QFETCH(int, form);
    QFETCH(int, end);
    SharedResult<int> result;
    std::stop_source stop;
    std::optional<int> value;
    std::exception_ptr error;
    // Named: the coroutine refers to the lambda's captures while it waits.
    auto observe = [&]() -> QCoro::Task<void> {
        // This form yields no value, so `value` stays empty even when the work succeeds.
        if (form == 1) {
            const Settled<void> outcome = co_await settled(waitOn(result, stop.get_token()));
            error = outcome.error;
        } else {
            const Settled<int> outcome = form == 0 ? co_await settled(plusOne(result, stop.get_token()))
                                                   : co_await settled(result.wait(stop.get_token()));
            value = outcome.value;
            error = outcome.error;
        }
    };
    auto watch = observe();
    // The work must still be pending here; each row then ends it in its own way.
    QVERIFY(!watch.isReady());
    if (end == 0)
        result.resolve(41);
    else if (end == 1)
        result.reject(std::make_exception_ptr(std::runtime_error("boom")));
    else
        stop.request_stop();
    Test::await(watch); // never throws

    QCOMPARE(error == nullptr, end == 0);
    if (end == 0 && form != 1)
        QCOMPARE(value, std::optional(form == 0 ? 42 : 41));
    else
        QCOMPARE(value, std::nullopt);
    if (end == 1)
        QCOMPARE(what(error), QStringLiteral("boom"));
    QCOMPARE(isCancellation(error), end == 2);
}

void AsyncTest::pauseReportsWhetherItWasStopped_data()
{
    QTest::addColumn<int>("end"); // 0 the pause runs out, 1 the token stops it, 2 the sleep fails otherwise
    QTest::addColumn<bool>("ran");
    QTest::newRow("runs out") << 0 << true;
    QTest::newRow("stopped") << 1 << false;
    // Only a stopped token makes the pause report false. Another error from the sleep counts as
    // the pause having run.
    QTest::newRow("cut short by another error") << 2 << true;
}

void AsyncTest::pauseReportsWhetherItWasStopped()
{
    QFETCH(int, end);
    QFETCH(bool, ran);
    SharedResult<void> gate;
    std::chrono::milliseconds asked{0};
    // Replaces a real timer: it records the length asked for and then waits on the gate, so the
    // test chooses how the sleep ends.
    SleepFunction sleep = [&asked, gate](std::chrono::milliseconds duration, std::stop_token token) {
        asked = duration;
        return waitOn(gate, std::move(token));
    };
    std::stop_source stop;
    auto pause = pauseFor(sleep, 300ms, stop.get_token());
    sleep = nullptr; // the pause keeps its own
    // No loop turn has passed, so pauseFor() must have called the sleep function before it
    // returned.
    QCOMPARE(asked, 300ms);
    QVERIFY(!pause.isReady());
    if (end == 0)
        gate.resolve();
    else if (end == 1)
        stop.request_stop();
    else
        gate.reject(std::make_exception_ptr(std::runtime_error("no timer")));
    QCOMPARE(Test::await(pause), ran);
}

// Runs the tests with a QCoreApplication, whose event loop the coroutines need, and without a GUI.
// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(AsyncTest)
#include "tst_async.moc"
