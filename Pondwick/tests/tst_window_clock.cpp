#include "Window/Kit/WindowClock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;

// The time the rows' texts are written against follows the clock it reads.
class WindowClockTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheClock();
    void ticksEveryMinute();
    void readsTheClockOnEveryShowing();
};

void WindowClockTest::followsTheClock()
{
    QDateTime time = QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate);
    WindowClock clock([&time] { return time; });
    QSignalSpy changed(&clock, &WindowClock::nowChanged);
    QCOMPARE(clock.now(), time);

    clock.advance(); // the window shows again within the same moment
    QCOMPARE(changed.count(), 0);

    time = time.addSecs(60);
    clock.advance();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clock.now(), time);
    QCOMPARE(clock.property("now").toDateTime(), time);
}

// The minute's tick reads the clock again, as a showing does.
void WindowClockTest::ticksEveryMinute()
{
    QDateTime time = QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate);
    WindowClock clock([&time] { return time; });
    QVERIFY(clock.ticker().isActive());
    QCOMPARE(clock.ticker().interval(), 60'000);
    QVERIFY(!clock.ticker().isSingleShot());

    QSignalSpy changed(&clock, &WindowClock::nowChanged);
    time = time.addSecs(60);
    QMetaObject::invokeMethod(const_cast<QTimer *>(&clock.ticker()), "timeout", Qt::DirectConnection);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clock.now(), time);
}

// A hidden window needs no tick; showing it again reads the clock at once.
void WindowClockTest::readsTheClockOnEveryShowing()
{
    QDateTime time = QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate);
    WindowClock clock([&time] { return time; });
    QSignalSpy changed(&clock, &WindowClock::nowChanged);
    clock.setShown(false);
    QVERIFY(!clock.ticker().isActive());
    time = time.addSecs(3 * 3600);
    QCOMPARE(changed.count(), 0);

    clock.setProperty("shown", true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clock.now(), time);
    QVERIFY(clock.ticker().isActive());
}

QTEST_GUILESS_MAIN(WindowClockTest)
#include "tst_window_clock.moc"
