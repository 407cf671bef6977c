/*
 * Builds the menus as trees of titles, keys and commands; nothing is bound or run here. Small
 * helpers make the single entries and the submenus, and the entries that several menus share come
 * from one function each, so their wording and command stay the same. MenuCommands later decides
 * whether an item may run and carries out its command.
 */
#include "Window/Menus/MainMenu.h"

#include "Model/QuickAction.h"

namespace Pondwick {

namespace {

using M = GlobalShortcut::Modifiers;
using C = MenuCommand;

MenuItem item(const QString &title, C command, const QString &key = {}, M modifiers = M::command)
{
    // Without a key the modifiers are emptied too, so the default command modifier never stands
    // alone.
    return MenuItem{title, key, key.isEmpty() ? M() : modifiers, {}, command, {}};
}

MenuItem submenu(const QString &title, MenuTree children)
{
    // The command None keeps the submenu's own entry from being bound or performed; only its
    // children act.
    return MenuItem{title, {}, {}, std::move(children), C::None, {}};
}

// The caller chooses the key: "," in the main menu and the tray's, none in the desktop entry's.
MenuItem settingsItem(const QString &key)
{
    return item(QStringLiteral("Settings…"), C::OpenSettings, key);
}

MenuItem aboutItem()
{
    return item(QStringLiteral("About Pondwick"), C::ShowAbout);
}

MenuItem quitItem()
{
    return item(QStringLiteral("Quit Pondwick"), C::Quit, QStringLiteral("q"));
}

// "Hide Others" and "Show All" have no counterpart on this desktop.
MenuTree applicationMenu()
{
    return {aboutItem(),
            MenuItem::separator(),
            settingsItem(QStringLiteral(",")),
            MenuItem::separator(),
            item(QStringLiteral("Hide Pondwick"), C::Hide, QStringLiteral("h")),
            MenuItem::separator(),
            quitItem()};
}

MenuTree fileMenu()
{
    MenuTree menu;
    const auto &actions = QuickAction::all();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // Digits follow the list's order: the first action gets command and 1, the second command
        // and 2. Reordering the list therefore moves the keys.
        MenuItem entry = item(actions.at(i).title, C::RunQuickAction, QString::number(i + 1));
        // All quick actions share one command; this id tells MenuCommands which of them to run.
        entry.representedID = actions.at(i).id;
        menu.append(entry);
    }
    menu.append(MenuItem::separator());
    menu.append(item(QStringLiteral("Download Selected File"), C::DownloadSelection, QStringLiteral("\r")));
    // Shares Return with the download above; the added Shift tells them apart.
    menu.append(item(QStringLiteral("Continue Google Drive Search in Browser"), C::ContinueInBrowser,
                     QStringLiteral("\r"), M::shift | M::command));
    return menu;
}

MenuTree editMenu()
{
    // Redo shares "z" with Undo, and Copy Link shares "c" with Copy; Shift separates each pair.
    return {item(QStringLiteral("Undo"), C::Undo, QStringLiteral("z")),
            item(QStringLiteral("Redo"), C::Redo, QStringLiteral("z"), M::shift | M::command),
            MenuItem::separator(),
            item(QStringLiteral("Cut"), C::Cut, QStringLiteral("x")),
            item(QStringLiteral("Copy"), C::Copy, QStringLiteral("c")),
            item(QStringLiteral("Copy Link"), C::CopyLink, QStringLiteral("c"), M::shift | M::command),
            item(QStringLiteral("Paste"), C::Paste, QStringLiteral("v")),
            item(QStringLiteral("Select All"), C::SelectAll, QStringLiteral("a"))};
}

MenuTree viewMenu()
{
    const QString key = MainMenu::largeViewKey().toString(QKeySequence::PortableText);
    // The empty modifiers replace the default command modifier, so the key works alone. Taking it
    // from largeViewKey() keeps the menu in step with the help tag that names it.
    return {item(QStringLiteral("Large View"), C::ToggleLargeView, key, M())};
}

MenuTree helpMenu()
{
    return {item(QStringLiteral("Pondwick Website"), C::OpenWebsite),
            item(QStringLiteral("Privacy Policy"), C::OpenPrivacyPolicy)};
}

MenuTree accountMenu()
{
    return {item(QStringLiteral("Connect Google Account"), C::ConnectAccount),
            item(QStringLiteral("Disconnect Account"), C::DisconnectAccount)};
}

} // namespace

MenuTree MainMenu::make()
{
    return {submenu(QStringLiteral("Pondwick"), applicationMenu()),
            submenu(QStringLiteral("File"), fileMenu()),
            submenu(QStringLiteral("Edit"), editMenu()),
            submenu(QStringLiteral("View"), viewMenu()),
            submenu(QStringLiteral("Help"), helpMenu()),
            submenu(QStringLiteral("Account"), accountMenu())};
}

MenuTree MainMenu::statusMenu(const std::optional<GlobalShortcut> &shortcut)
{
    MenuItem search = item(QStringLiteral("Search Google Drive"), C::ShowSearch);
    // With no shortcut, or one that gives no key for a menu, the item keeps the empty key and
    // modifiers from item().
    if (const auto key = shortcut ? shortcut->menuKeyEquivalent() : std::nullopt) {
        search.key = *key;
        // The global shortcut's own keys as this desktop binds them (Control-Option-G is Ctrl+Alt+G).
        search.modifiers = MenuItem::modifiersBoundAs(shortcut->modifiers.toQt());
    }
    return {search,    MenuItem::separator(), aboutItem(), settingsItem(QStringLiteral(",")), MenuItem::separator(),
            quitItem()};
}

MenuTree MainMenu::dockMenu()
{
    // The empty key also leaves the item without modifiers.
    return {settingsItem({})};
}

} // namespace Pondwick
