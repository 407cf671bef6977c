/*
 * Writes dates through ICU objects that the constructor builds once for a locale and time zone.
 * `format()` compares the years of the date and of now to choose between two patterns, while
 * `relative()` looks for the largest calendar unit that separates them. Both work on a clone of
 * the stored calendar, because setting a time changes it. An object that ICU could not make stays
 * null, and the methods check for that before using it.
 */
#include "Window/Formats/DateText.h"

#include "Window/Formats/IcuText.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace Pondwick {

struct DateText::Formatters {
    std::unique_ptr<icu::Calendar> calendar;
    std::unique_ptr<icu::SimpleDateFormat> sameYear;
    std::unique_ptr<icu::SimpleDateFormat> otherYear;
    std::unique_ptr<icu::RelativeDateTimeFormatter> relative;
};

namespace {

// The caller owns the zone returned. An empty id means the system's default zone.
icu::TimeZone *createZone(const QByteArray &id)
{
    if (id.isEmpty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
}

// A formatter of the locale's best pattern for the skeleton's fields.
std::unique_ptr<icu::SimpleDateFormat> dateFormat(icu::DateTimePatternGenerator &generator, const char16_t *skeleton,
                                                  const icu::Locale &locale, const icu::TimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = generator.getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // A new formatter starts in the default zone. Near midnight it could then print a different
    // day from the one the calendar works with.
    format->setTimeZone(zone);
    return format;
}

UDate icuDate(const QDateTime &date)
{
    // Both sides count milliseconds since 1970 in UTC, so the number carries over unchanged.
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

} // namespace

DateText::DateText(const FormatLocale &locale) : m_locale(locale), d(std::make_unique<Formatters>())
{
    const icu::Locale icuLocale(locale.dates.constData());
    const std::unique_ptr<icu::TimeZone> zone(createZone(locale.timeZone));
    UErrorCode status = U_ZERO_ERROR;
    d->calendar.reset(icu::Calendar::createInstance(*zone, icuLocale, status));
    if (U_FAILURE(status))
        d->calendar.reset();
    // ICU functions do nothing when handed a status that already holds a failure. Resetting it
    // before each step keeps one failed object from preventing the next.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_SUCCESS(status) && generator) {
        d->sameYear = dateFormat(*generator, u"MMMd", icuLocale, *zone);
        d->otherYear = dateFormat(*generator, u"yMMMd", icuLocale, *zone);
    }
    status = U_ZERO_ERROR;
    d->relative = std::make_unique<icu::RelativeDateTimeFormatter>(icuLocale, nullptr, UDAT_STYLE_LONG,
                                                                   UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        d->relative.reset();
}

DateText::~DateText() = default;

QString DateText::format(const QDateTime &date, const QDateTime &now) const
{
    // Without the ICU objects a valid date is still written, in ISO form.
    if (!date.isValid() || !d->calendar || !d->sameYear || !d->otherYear)
        return date.isValid() ? date.date().toString(Qt::ISODate) : QString();
    std::unique_ptr<icu::Calendar> calendar(d->calendar->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icuDate(date), status);
    // The era is compared along with the year because year numbers repeat between eras, as in 1 BC
    // and 1 AD.
    const int32_t era = calendar->get(UCAL_ERA, status);
    const int32_t year = calendar->get(UCAL_YEAR, status);
    // An invalid `now` is replaced by the date itself, so the years match and the text leaves the
    // year out.
    calendar->setTime(icuDate(now.isValid() ? now : date), status);
    // If ICU reports a failure the years count as different, and the longer pattern with the year
    // is used.
    const bool sameYear =
        U_SUCCESS(status) && calendar->get(UCAL_ERA, status) == era && calendar->get(UCAL_YEAR, status) == year;
    icu::UnicodeString text;
    (sameYear ? d->sameYear : d->otherYear)->format(icuDate(date), text);
    return toQString(text);
}

QString DateText::relative(const QDateTime &date, const QDateTime &now) const
{
    if (!date.isValid() || !now.isValid() || !d->calendar || !d->relative)
        return {};
    struct Unit {
        UCalendarDateFields field;
        URelativeDateTimeUnit unit;
    };
    static constexpr Unit units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},         {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},  {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    // Steps from now towards the date, largest unit first; the first unit that moves names it.
    std::unique_ptr<icu::Calendar> calendar(d->calendar->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icuDate(now), status);
    int32_t offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Unit &step : units) {
        // Counts whole units, negative for a past date. From March 10, 12:00 to March 9, 13:00 the
        // year, month, week and day all give 0 and the hour gives -23, so the text speaks of 23
        // hours and not of yesterday. The call also moves the calendar by the difference it finds,
        // which does not matter here because the loop stops at the first that is not zero.
        offset = calendar->fieldDifference(icuDate(date), step.field, status);
        if (U_FAILURE(status))
            return {};
        if (offset != 0) {
            unit = step.unit;
            break;
        }
    }
    icu::UnicodeString text;
    // When no unit differs, the offset is still 0 and the unit is the second, which gives the
    // locale's word for "now".
    d->relative->format(offset, unit, text, status);
    return U_SUCCESS(status) ? toQString(text) : QString();
}

const DateText &DateText::current()
{
    return currentFormatter<DateText>();
}

} // namespace Pondwick
