/*
 * Turns the locale variables of the environment into ICU locale ids, looking up dates and numbers
 * separately. Whatever the environment holds goes through icuLocale(), while pinned() takes its
 * ids as they are given.
 */
#include "Window/Formats/FormatLocale.h"

#include <QtGlobal>

namespace Pondwick {

namespace {

// The locale of one category as the C library would pick it.
QByteArray categoryLocale(const char *category)
{
    for (const char *name : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = qgetenv(name);
        // A variable set to an empty text counts as unset, so the next name is tried.
        if (!value.isEmpty())
            return FormatLocale::icuLocale(value);
    }
    return FormatLocale::icuLocale({});
}

} // namespace

FormatLocale FormatLocale::current()
{
    return {categoryLocale("LC_TIME"), categoryLocale("LC_NUMERIC"), {}};
}

FormatLocale FormatLocale::pinned(const QByteArray &locale, const QByteArray &timeZone)
{
    return {locale, locale, timeZone};
}

QByteArray FormatLocale::icuLocale(const QByteArray &posix)
{
    QByteArray name = posix;
    // Without a dot the cut falls at the modifier: "sr_RS@latin" gives "sr_RS".
    const qsizetype end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    if (end >= 0)
        name.truncate(end);
    if (name.isEmpty() || name == "C" || name == "POSIX")
        return QByteArrayLiteral("en_US_POSIX");
    return name;
}

} // namespace Pondwick
