/*
 * Checks how dates, ages, byte counts and fractions become text or whole percents, and how the
 * locale for them is found. The table tests hand in their locale, zone and reference time where
 * these matter, so the results do not depend on the machine or the day. Only the last test goes
 * through the environment of the process: it changes the locale variables step by step, asks for
 * the current formats after each step and puts the old values back at the end.
 */
#include "Window/Formats/ByteCountText.h"
#include "Window/Formats/DateText.h"
#include "Window/Formats/FormatLocale.h"
#include "Window/Formats/Percent.h"

#include <QtTest>

using namespace Pondwick;

// Dates, relative times, byte counts and percents as the rows write them, with ICU pinned to a
// locale and a time zone and with an injected now.
class LocaleFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void dates_data();
    void dates();
    void relativeTimes_data();
    void relativeTimes();
    void byteCounts_data();
    void byteCounts();
    void percents_data();
    void percents();
    void localeNames_data();
    void localeNames();
    void userLocale();
};

namespace {

// Expects ISO text with a trailing Z. Text that does not parse gives an invalid date and no error,
// which would show up only as an empty result later.
QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toUTC();
}

} // namespace

void LocaleFormatsTest::dates_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    const QDateTime now = utc("2026-06-15T12:00:00Z");
    QTest::newRow("this year") << QByteArray("en_US") << QByteArray("UTC") << utc("2026-03-05T09:00:00Z") << now
                               << "Mar 5";
    QTest::newRow("another year") << QByteArray("en_US") << QByteArray("UTC") << utc("2023-03-05T09:00:00Z") << now
                                  << "Mar 5, 2023";
    // A later year is written out just like an earlier one; what counts is being different from
    // the year of now.
    QTest::newRow("next year") << QByteArray("en_US") << QByteArray("UTC") << utc("2027-01-02T09:00:00Z") << now
                               << "Jan 2, 2027";
    // The year is the one of the user's time zone, not of UTC.
    QTest::newRow("new year east of utc") << QByteArray("en_US") << QByteArray("Asia/Tokyo")
                                          << utc("2025-12-31T23:30:00Z") << utc("2026-01-10T00:00:00Z") << "Jan 1";
    // The same instants as in the row above. 23:30 UTC on 31 December is 08:30 on 1 January in
    // Tokyo, so there the date falls in the year of now and drops it, while here it stays in 2025
    // and keeps it.
    QTest::newRow("old year in utc") << QByteArray("en_US") << QByteArray("UTC") << utc("2025-12-31T23:30:00Z")
                                     << utc("2026-01-10T00:00:00Z") << "Dec 31, 2025";
    // The locale orders and punctuates the fields.
    QTest::newRow("german this year") << QByteArray("de_DE") << QByteArray("UTC") << utc("2026-03-05T09:00:00Z") << now
                                      << "5. März";
    QTest::newRow("german another year") << QByteArray("de_DE") << QByteArray("UTC") << utc("2023-03-05T09:00:00Z")
                                         << now << "5. März 2023";
    // An invalid date gives empty text, so a row without a date simply shows nothing.
    QTest::newRow("invalid") << QByteArray("en_US") << QByteArray("UTC") << QDateTime() << now << "";
}

void LocaleFormatsTest::dates()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(DateText(FormatLocale::pinned(locale, zone)).format(date, now), expected);
}

void LocaleFormatsTest::relativeTimes_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    const QDateTime now = utc("2026-06-15T12:00:00Z");
    // No difference at all reads "now" and not a count of zero seconds.
    QTest::newRow("same instant") << now << now << "now";
    QTest::newRow("seconds") << now.addSecs(-20) << now << "20 seconds ago";
    QTest::newRow("one minute") << now.addSecs(-60) << now << "1 minute ago";
    QTest::newRow("hours") << now.addSecs(-3 * 3600) << now << "3 hours ago";
    // Hours stay hours across midnight: the largest unit that moved names the time.
    QTest::newRow("hours across midnight")
        << utc("2026-06-14T22:00:00Z") << utc("2026-06-15T01:00:00Z") << "3 hours ago";
    QTest::newRow("one day") << now.addDays(-1) << now << "yesterday";
    // 26 hours are one whole day and 2 hours; the rest is dropped, and a count of one day is
    // worded "yesterday".
    QTest::newRow("a day and a bit") << now.addSecs(-26 * 3600) << now << "yesterday";
    QTest::newRow("days") << now.addDays(-3) << now << "3 days ago";
    // 10 days hold one whole week, which outranks the count of days. Three days, as in the row
    // above this one, stay days.
    QTest::newRow("one week") << now.addDays(-10) << now << "last week";
    QTest::newRow("weeks") << now.addDays(-21) << now << "3 weeks ago";
    // Months are counted by the calendar: from 15 April to 15 June is 61 days, given as 2 months
    // and not as 8 weeks.
    QTest::newRow("months") << now.addMonths(-2) << now << "2 months ago";
    // One year and 20 days: the year is complete, so the extra days do not show.
    QTest::newRow("one year") << now.addYears(-1).addDays(-20) << now << "last year";
    QTest::newRow("years") << now.addYears(-4) << now << "4 years ago";
    // A date after now is worded as the future and not clamped to "now", as can happen when two
    // clocks disagree.
    QTest::newRow("ahead of the clock") << now.addSecs(2 * 3600) << now << "in 2 hours";
    QTest::newRow("tomorrow") << now.addDays(1) << now << "tomorrow";
}

void LocaleFormatsTest::relativeTimes()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(DateText(FormatLocale::pinned("en_US", "UTC")).relative(date, now), expected);
}

void LocaleFormatsTest::byteCounts_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray en("en_US");
    // Zero has a wording of its own, with a word for the figure and KB for the unit.
    QTest::newRow("zero") << en << qint64(0) << "Zero KB";
    QTest::newRow("one byte") << en << qint64(1) << "1 byte";
    QTest::newRow("bytes") << en << qint64(532) << "532 bytes";
    QTest::newRow("last bytes") << en << qint64(999) << "999 bytes";
    QTest::newRow("one kilobyte") << en << qint64(1000) << "1 KB";
    // Units step by 1000 and kilobytes have no decimals: 1.499 becomes 1, and 1.5 in the next row
    // becomes 2.
    QTest::newRow("kilobytes round down") << en << qint64(1499) << "1 KB";
    QTest::newRow("kilobytes round half up") << en << qint64(1500) << "2 KB";
    // 999.499 KB still rounds to 999. One byte more makes 999.5, which would round to 1000 and so
    // moves on to megabytes.
    QTest::newRow("last kilobytes") << en << qint64(999'499) << "999 KB";
    // A figure that rounds to 1000 moves to the next unit.
    QTest::newRow("rounds into megabytes") << en << qint64(999'500) << "1 MB";
    QTest::newRow("whole megabytes") << en << qint64(1'000'000) << "1 MB";
    QTest::newRow("megabytes") << en << qint64(2'400'000) << "2.4 MB";
    // Megabytes have at most one decimal. 2.45 lies halfway between 2.4 and 2.5 and goes up;
    // rounding half to even would give 2.4.
    QTest::newRow("megabytes half up") << en << qint64(2'450'000) << "2.5 MB";
    // With one decimal this would read 1000 MB, so the unit has to be chosen with the rounding in
    // mind and not from the raw count.
    QTest::newRow("rounds into gigabytes") << en << qint64(999'999'999) << "1 GB";
    QTest::newRow("gigabytes") << en << qint64(1'250'000'000) << "1.25 GB";
    // Gigabytes allow two decimals, but a trailing zero is dropped: 1.3 and not 1.30.
    QTest::newRow("gigabytes one decimal") << en << qint64(1'300'000'000) << "1.3 GB";
    QTest::newRow("terabytes") << en << qint64(12'345'678'901'234) << "12.35 TB";
    // The largest value of the type, about 9.22 × 10^18, must pass through the scaling and
    // rounding without overflow.
    QTest::newRow("largest") << en << std::numeric_limits<qint64>::max() << "9.22 EB";
    QTest::newRow("german decimal comma") << QByteArray("de_DE") << qint64(2'400'000) << "2,4 MB";
}

void LocaleFormatsTest::byteCounts()
{
    QFETCH(QByteArray, locale);
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ByteCountText(FormatLocale::pinned(locale, "UTC")).format(bytes), expected);
}

void LocaleFormatsTest::percents_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("truncated");
    QTest::addColumn<int>("rounded");
    QTest::newRow("zero") << 0.0 << 0 << 0;
    QTest::newRow("one") << 1.0 << 100 << 100;
    // 0.29 × 100 and 0.57 × 100 lie just below 29 and 57 in binary.
    QTest::newRow("0.29") << 0.29 << 29 << 29;
    // Cutting the raw product would give 56, so the truncation has to allow for the binary error.
    QTest::newRow("0.57") << 0.57 << 57 << 57;
    QTest::newRow("0.426") << 0.426 << 42 << 43;
    // The two ways part near the end: truncated stays at 99 until the whole is reached, rounded
    // already says 100.
    QTest::newRow("0.999") << 0.999 << 99 << 100;
    // 0.125 is exact in binary, so 12.5 is a true half. It goes up to 13, where half to even would
    // give 12.
    QTest::newRow("a half exactly") << 0.125 << 12 << 13;
    // 0.145 × 100 and 0.285 × 100 lie just below the half in binary; the half still rounds up.
    QTest::newRow("0.145") << 0.145 << 14 << 15;
    QTest::newRow("0.285") << 0.285 << 28 << 29;
    QTest::newRow("below a half") << 0.124 << 12 << 12;
    // Fractions above 1 are capped, so 1.2 gives 100 and not 120.
    QTest::newRow("overshoot") << 1.2 << 100 << 100;
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion; both functions answer 0.
    QTest::newRow("not a number") << std::nan("") << 0 << 0;
}

void LocaleFormatsTest::percents()
{
    QFETCH(double, fraction);
    QFETCH(int, truncated);
    QFETCH(int, rounded);
    QCOMPARE(Percent::truncated(fraction), truncated);
    QCOMPARE(Percent::rounded(fraction), rounded);
}

void LocaleFormatsTest::localeNames_data()
{
    QTest::addColumn<QByteArray>("posix");
    QTest::addColumn<QByteArray>("icu");
    QTest::newRow("with a code set") << QByteArray("de_DE.UTF-8") << QByteArray("de_DE");
    QTest::newRow("with a modifier") << QByteArray("de_DE.UTF-8@euro") << QByteArray("de_DE");
    // The cut at the @ must work without a dot before it.
    QTest::newRow("modifier alone") << QByteArray("sr_RS@latin") << QByteArray("sr_RS");
    QTest::newRow("plain") << QByteArray("en_GB") << QByteArray("en_GB");
    QTest::newRow("C") << QByteArray("C") << QByteArray("en_US_POSIX");
    QTest::newRow("C with a code set") << QByteArray("C.UTF-8") << QByteArray("en_US_POSIX");
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray("en_US_POSIX");
    // An empty name is treated like C, so ICU is always handed a definite locale.
    QTest::newRow("empty") << QByteArray() << QByteArray("en_US_POSIX");
}

void LocaleFormatsTest::localeNames()
{
    QFETCH(QByteArray, posix);
    QFETCH(QByteArray, icu);
    QCOMPARE(FormatLocale::icuLocale(posix), icu);
}

// The user's categories: LC_ALL wins, then each category's own, then LANG; the shared formatters
// follow a change.
void LocaleFormatsTest::userLocale()
{
    // The order must match the names in the guard below, since the two arrays are paired by index.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LC_NUMERIC"), qgetenv("LANG")};
    // A failing QCOMPARE returns from the function at once; the guard still runs then and keeps
    // the changed variables from leaking into other tests.
    const auto restore = qScopeGuard([&] {
        const char *names[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"};
        for (int i = 0; i < 4; ++i) {
            // A null value means the variable was not set, which differs from being set to empty,
            // so it is removed again and not written as an empty string.
            if (saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
    });
    // Has to go first: a value from the machine running the test would override all the variables
    // set below.
    qunsetenv("LC_ALL");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_TIME", "de_DE.UTF-8");
    qunsetenv("LC_NUMERIC");
    QCOMPARE(FormatLocale::current().dates, QByteArray("de_DE"));
    // LC_NUMERIC is unset, so the numbers fall back to LANG while the dates follow LC_TIME.
    QCOMPARE(FormatLocale::current().numbers, QByteArray("en_US"));
    QCOMPARE(ByteCountText::current().format(2'400'000), QStringLiteral("2.4 MB"));
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    // The formatter was already used once with a decimal point, so the comma shows that an earlier
    // one is not kept after the variable changes.
    QCOMPARE(ByteCountText::current().format(2'400'000), QStringLiteral("2,4 MB"));
    qputenv("LC_ALL", "en_GB.UTF-8");
    QCOMPARE(FormatLocale::current().dates, QByteArray("en_GB"));
    QCOMPARE(FormatLocale::current().numbers, QByteArray("en_GB"));
    // LC_ALL now outranks the German LC_NUMERIC, and British English brings back the decimal
    // point.
    QCOMPARE(ByteCountText::current().format(2'400'000), QStringLiteral("2.4 MB"));
}

QTEST_GUILESS_MAIN(LocaleFormatsTest)
#include "tst_locale_formats.moc"
