/*
 * Writes a byte count with a unit, doing all rounding in integers so that no binary fraction can
 * shift a digit. `format()` picks the unit and scales the count, `decimal()` writes the result as
 * plain digits, and ICU puts those digits into the locale's number format.
 */
#include "Window/Formats/ByteCountText.h"

#include "Window/Formats/IcuText.h"

#include <unicode/numberformatter.h>

#include <array>

namespace Pondwick {

struct ByteCountText::Formatter {
    std::optional<icu::number::LocalizedNumberFormatter> number;
};

namespace {

struct Unit {
    const char *name;
    int fractionDigits;
};
constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

using Wide = unsigned __int128;

Wide power(Wide base, int exponent)
{
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// The decimal figure, exact: the integer part, then the fraction without trailing zeros.
QByteArray decimal(bool negative, Wide scaled, int fractionDigits)
{
    const Wide one = power(10, fractionDigits);
    QByteArray text = negative ? "-" : "";
    text += QByteArray::number(quint64(scaled / one));
    // The padding restores leading zeros: 1205 with two digits gives 12 and "5", which becomes
    // "05", hence "12.05". With no fraction digits the remainder is "0", which the loop removes.
    QByteArray fraction = QByteArray::number(quint64(scaled % one)).rightJustified(fractionDigits, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += '.' + fraction;
    return text;
}

} // namespace

ByteCountText::ByteCountText(const FormatLocale &locale) : m_locale(locale), d(std::make_unique<Formatter>())
{
    d->number = icu::number::NumberFormatter::withLocale(icu::Locale(locale.numbers.constData()))
                    .precision(icu::number::Precision::maxFraction(2));
}

ByteCountText::~ByteCountText() = default;

QString ByteCountText::format(qint64 bytes) const
{
    const auto figure = [this](const QByteArray &decimal) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString text =
            d->number->formatDecimal(icu::StringPiece(decimal.constData(), int(decimal.size())), status)
                .toString(status);
        // If ICU fails, the plain digits are shown instead.
        return U_SUCCESS(status) ? toQString(text) : QString::fromLatin1(decimal);
    };
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // Adding 1 before negating avoids overflow: the lowest qint64 has no positive counterpart in
    // 64 bits.
    const Wide magnitude = negative ? Wide(-(bytes + 1)) + 1 : Wide(bytes);
    if (magnitude < 1000) {
        const QString count = figure(decimal(negative, magnitude, 0));
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    // The smallest unit in which the rounded figure stays under 1000.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit &unit = units[i];
        const Wide size = power(1000, int(i) + 1);
        const Wide one = power(10, unit.fractionDigits);
        // For 999600 bytes, KB gives (1999200 + 1000) / 2000 = 1000, which is too large, so MB is
        // tried: (19992000 + 1000000) / 2000000 = 10 tenths, or "1 MB". The products can exceed 64
        // bits, hence `Wide`.
        const Wide scaled = (2 * magnitude * one + size) / (2 * size); // halves round up
        if (scaled < 1000 * one || i + 1 == units.size())
            return figure(decimal(negative, scaled, unit.fractionDigits)) + QLatin1Char(' ') + QLatin1String(unit.name);
    }
    return {};
}

const ByteCountText &ByteCountText::current()
{
    return currentFormatter<ByteCountText>();
}

} // namespace Pondwick
