#pragma once

#include "Settings/MenuTree.h"

class QMenu;

namespace Pondwick {

class MenuCommands;

// A menu tree on screen: the search window's context menu and the tray icon's menu.
namespace MenuPopup {

// Replaces the menu's entries with the tree's, each enabled and checked as the commands validate
// it now and showing its keys; choosing one performs it. Submenus are owned by the menu.
void fill(QMenu &menu, const MenuTree &tree, MenuCommands &commands);

} // namespace MenuPopup

} // namespace Pondwick
