#pragma once

#include "Platform/GlobalShortcut.h"
#include "Settings/MenuTree.h"

#include <QKeySequence>

#include <optional>

namespace Pondwick {

// The program's menus as data. The main menu's keys are bound for the whole program and its tree
// opens as the search window's context menu; the shortcut recorder refuses the keys it binds. The
// tray icon's menu is built anew at each opening, so that it shows the current global shortcut.
struct MainMenu {
    // Six submenus: "Pondwick", "File", "Edit", "View", "Help", "Account".
    static MenuTree make();
    // "Search Google Drive" with the global shortcut's keys (none while it is off), "About
    // Pondwick", "Settings…", "Quit Pondwick".
    static MenuTree statusMenu(const std::optional<GlobalShortcut> &shortcut);
    // The desktop entry's actions: "Settings…".
    static MenuTree dockMenu();
    // The key of "Large View", F11, which the desktop's windows use for full screen; the view-size
    // button names it in its help tag.
    static QKeySequence largeViewKey() { return QKeySequence(Qt::Key_F11); }
};

} // namespace Pondwick
