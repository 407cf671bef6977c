/*
 * Decides whether a key combination can serve as the global shortcut, and words the refusal if
 * not. The checks run from the modifiers through the desktop's shortcuts to the program's own
 * menus, and the first that fails supplies the message.
 */
#include "Settings/ShortcutProblem.h"

#include "Settings/SettingsTexts.h"
#include "Texts/PlatformTexts.h"

namespace Pondwick {

namespace {

const MenuItem *findItem(const QList<MenuItem> &menu, const QString &key, Qt::KeyboardModifiers bound)
{
    for (const auto &item : menu) {
        if (const auto *inSubmenu = findItem(item.children, key, bound))
            return inSubmenu;
        // Only the item's key is lower-cased, so `key` must arrive in lower case. The case is not
        // lost: an item "Z" with `command` matches "z" only when `bound` holds Ctrl and Shift.
        if (!item.key.isEmpty() && item.key.toLower() == key && item.boundModifiers() == bound)
            return &item;
    }
    return nullptr;
}

} // namespace

const MenuItem *menuItemUsing(const GlobalShortcut &shortcut, const MenuTree *menu)
{
    if (!menu)
        return nullptr;
    const auto key = shortcut.menuKeyEquivalent();
    if (!key)
        return nullptr;
    // Compared as bound: the menus' Command-Q and the global shortcut's Control-Q are both Ctrl+Q here.
    return findItem(*menu, *key, shortcut.modifiers.toQt());
}

std::optional<QString> shortcutProblem(const GlobalShortcut &shortcut, const MenuTree *menu,
                                       const SystemShortcuts &system)
{
    using M = GlobalShortcut::Modifiers;
    // Option or Shift alone, or both together, do not suffice.
    if (!shortcut.modifiers.contains(M::command) && !shortcut.modifiers.contains(M::control))
        return PlatformTexts::includeControlOrMeta();
    if (shortcut.isUsedBySystem(system))
        return PlatformTexts::desktopAlreadyUses(shortcut.displayText());
    if (const auto *item = menuItemUsing(shortcut, menu))
        return SettingsTexts::appAlreadyUses(shortcut.displayText(), item->title);
    return std::nullopt;
}

} // namespace Pondwick
