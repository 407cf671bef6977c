#pragma once

#include "Platform/GlobalShortcut.h"
#include "Platform/SystemShortcuts.h"
#include "Settings/MenuTree.h"

#include <QString>

#include <optional>

namespace Pondwick {

// The first item of the menu tree, submenus first, whose keys are the shortcut's keys as bound;
// null without a menu or a match.
const MenuItem *menuItemUsing(const GlobalShortcut &shortcut, const MenuTree *menu);

// Why the keys should not become the global shortcut, or none: neither Control nor Meta is held,
// the desktop uses them, or an item of the menus does.
std::optional<QString> shortcutProblem(const GlobalShortcut &shortcut, const MenuTree *menu,
                                       const SystemShortcuts &system = SystemShortcuts::none());

} // namespace Pondwick
