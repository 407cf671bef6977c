/*
 * Fills a QMenu from a menu tree, submenus by recursion. Enabled and checked states are read while
 * filling, so the menu must be filled again to show later ones.
 */
#include "Window/MenuPopup.h"

#include "Window/MenuCommands.h"

#include <QMenu>

namespace Pondwick::MenuPopup {

QString entryText(const MenuItem &item)
{
    QString text = item.title;
    // A single "&" would mark the next letter as a mnemonic.
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The keys are shown, not bound here: the program binds them once, for all its windows.
    if (const QKeySequence keys = item.keySequence(); !keys.isEmpty())
        text += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
    return text;
}

void fill(QMenu &menu, const MenuTree &tree, MenuCommands &commands)
{
    // clear() removes the actions but leaves the submenus, which are this menu's children and
    // would pile up with each filling.
    qDeleteAll(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    menu.clear();
    for (const auto &item : tree) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (!item.children.isEmpty()) {
            QMenu *submenu = menu.addMenu(item.title);
            fill(*submenu, item.children, commands);
            continue;
        }
        QAction *action = menu.addAction(entryText(item));
        const MenuValidation validation = commands.validate(item);
        action->setEnabled(validation.enabled);
        if (validation.checked) {
            action->setCheckable(true);
            action->setChecked(*validation.checked);
        }
        // The item is copied, as the tree may be gone by the time of the click.
        QObject::connect(action, &QAction::triggered, &commands, [&commands, item] { commands.perform(item); });
    }
}

} // namespace Pondwick::MenuPopup
