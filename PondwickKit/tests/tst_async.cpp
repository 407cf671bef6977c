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
};

void AsyncTest::spawnRunsOnTheNextTurn()
{
    bool ran = false;
    TaskHandle handle = spawn([&](std::stop_token) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    QVERIFY(handle.isValid());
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
    Test::spin(30ms);
    QCOMPARE(state, running);
    QElapsedTimer clock;
    clock.start();
    handle.cancel();
    QCOMPARE(state, running); // never resumed from inside cancel()
    QTRY_COMPARE(state, cancelled);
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
    QCOMPARE(outcomes, QStringList({expected, expected, expected}));
}

void AsyncTest::settledResultIsReadyAtOnce()
{
    SharedResult<void> done;
    done.resolve();
    bool finished = false;
    auto task = [&]() -> QCoro::Task<void> {
        co_await done.wait();
        finished = true;
    }();
    QVERIFY(finished);
    QVERIFY(task.isReady());
}

namespace {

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
    TaskScope m_tasks;
};

} // namespace

void AsyncTest::destroyedOwnerIsNeverResumedInto()
{
    int touches = 0;
    SharedResult<void> gate;
    auto *owner = new Owner(&touches);
    owner->start(gate);
    Test::spin(5ms);
    delete owner;
    gate.resolve();
    Test::spin(60ms);
    QCOMPARE(touches, 0);
    QCOMPARE(gate.waiterCount(), std::size_t(0));
}

QTEST_GUILESS_MAIN(AsyncTest)
#include "tst_async.moc"
