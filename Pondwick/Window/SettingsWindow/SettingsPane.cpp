/*
 * Gives each settings pane its tab text and symbol name, and reads the stored pane back, falling
 * back to General.
 */
#include "Window/SettingsWindow/SettingsPane.h"

namespace Pondwick {

SettingsPane savedSettingsPane(const SettingsStore &store)
{
    const QVariant stored = store.value(settingsPaneKey);
    // An invalid QVariant or one of another type ends here, before toString() could turn a number
    // into text.
    if (stored.typeId() != QMetaType::QString)
        return SettingsPane::General;
    return fromRawValue<SettingsPane>(stored.toString()).value_or(SettingsPane::General);
}

QString label(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::General:
        return QStringLiteral("General");
    case SettingsPane::Appearance:
        return QStringLiteral("Appearance");
    case SettingsPane::Account:
        return QStringLiteral("Account");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString symbol(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::General:
        return QStringLiteral("gearshape");
    case SettingsPane::Appearance:
        return QStringLiteral("circle.lefthalf.filled");
    case SettingsPane::Account:
        return QStringLiteral("person.crop.circle");
    }
    return {};
}

} // namespace Pondwick
