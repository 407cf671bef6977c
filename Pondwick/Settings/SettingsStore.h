#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace Pondwick {

// Where the user's preferences persist, one value per key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An invalid QVariant when the key holds nothing.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
};

// A stored Boolean: a bool, or the text "true" or "false" that INI files give back; none for
// anything else.
std::optional<bool> storedBoolean(const QVariant &value);

// The lenient reading of a key as a Boolean: a Boolean as above, a number other than zero, or the
// text "yes" or a non-zero number; false for anything else, absence included.
bool booleanReading(const QVariant &value);

} // namespace Pondwick
