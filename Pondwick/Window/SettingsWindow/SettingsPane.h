#pragma once

#include "Drive/Models.h"
#include "Settings/SettingsStore.h"

#include <QString>

namespace Pondwick {

// The settings window's panes, in the order of its tabs.
enum class SettingsPane { General, Appearance, Account };

inline constexpr SettingsPane allSettingsPanes[] = {SettingsPane::General, SettingsPane::Appearance,
                                                    SettingsPane::Account};

// The tab's identifier and what the store keeps of the pane last chosen.
template<> struct RawValues<SettingsPane> {
    static constexpr std::pair<SettingsPane, const char *> table[] = {
        {SettingsPane::General, "general"},
        {SettingsPane::Appearance, "appearance"},
        {SettingsPane::Account, "account"},
    };
};

// The key of the pane last chosen in the settings window.
inline const QString settingsPaneKey = QStringLiteral("settingsPane");

// The pane the window opens on: the one stored (its raw value exactly), else General.
SettingsPane savedSettingsPane(const SettingsStore &store);

QString label(SettingsPane pane);
// The tab's symbol name.
QString symbol(SettingsPane pane);

} // namespace Pondwick
