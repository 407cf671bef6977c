#pragma once

#include "Window/Formats/FormatLocale.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace Pondwick {

// Dates as the rows write them, in the user's locale: the fields are chosen, their order and
// punctuation are the locale's.
class DateText {
public:
    explicit DateText(const FormatLocale &locale);
    ~DateText();
    DateText(const DateText &) = delete;
    DateText &operator=(const DateText &) = delete;

    // Abbreviated month and day when the date lies in the same year as `now` ("Mar 5"), else
    // with the year ("Mar 5, 2023"). Empty for an invalid date.
    QString format(const QDateTime &date, const QDateTime &now) const;
    // The date against `now` in words, by its largest differing calendar unit, with names where
    // the locale has them: "yesterday", "3 hours ago", "last week", "now". Empty for an invalid
    // date.
    QString relative(const QDateTime &date, const QDateTime &now) const;

    // The formatters of FormatLocale::current(), built again only when the user's locale changes.
    static const DateText &current();

    const FormatLocale &locale() const { return m_locale; }

private:
    struct Formatters;
    FormatLocale m_locale;
    std::unique_ptr<Formatters> d;
};

} // namespace Pondwick
