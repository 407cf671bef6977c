#pragma once

#include <QByteArray>

#include <memory>

namespace Pondwick {

// The locales and the time zone in which dates and numbers are written on screen. The program's
// own words stay English; only the formats follow the user.
struct FormatLocale {
    QByteArray dates;    // ICU locale id for dates and relative times, e.g. "en_US"
    QByteArray numbers;  // ICU locale id for numbers
    QByteArray timeZone; // IANA time zone id; empty for the system's

    // The user's: LC_ALL, else LC_TIME (dates) or LC_NUMERIC (numbers), else LANG; the system's
    // time zone.
    static FormatLocale current();
    // One locale for both kinds, in a given time zone.
    static FormatLocale pinned(const QByteArray &locale, const QByteArray &timeZone);
    // A POSIX locale name as ICU spells it: "de_DE.UTF-8@euro" gives "de_DE"; "C", "POSIX" and an
    // empty name give "en_US_POSIX".
    static QByteArray icuLocale(const QByteArray &posix);

    bool operator==(const FormatLocale &) const = default;
};

// A formatter for the user's locale, kept per thread and built again only when that locale
// changes: ICU formatters are slow to build and rows ask for one at every drawing.
template<typename Formatter> const Formatter &currentFormatter()
{
    thread_local std::unique_ptr<Formatter> cached;
    const FormatLocale locale = FormatLocale::current();
    if (!cached || cached->locale() != locale)
        cached = std::make_unique<Formatter>(locale);
    return *cached;
}

} // namespace Pondwick
