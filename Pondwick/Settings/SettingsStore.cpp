/*
 * Reads stored values as Booleans in two degrees of strictness: the strict reading can answer that
 * there is none, while the lenient one tries it first and then falls back to words and numbers.
 */
#include "Settings/SettingsStore.h"

namespace Pondwick {

std::optional<bool> storedBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

bool booleanReading(const QVariant &value)
{
    if (const auto boolean = storedBoolean(value))
        return *boolean;
    if (value.typeId() == QMetaType::QString) {
        // Trimming and ignoring case apply only here: " TRUE " is none to `storedBoolean` but true
        // in this reading.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        return isNumber && number != 0;
    }
    // An invalid value does not convert, so `isNumber` stays false and an absent key reads as
    // false.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber && number != 0;
}

} // namespace Pondwick
