#include "Window/Menus/MenuPopup.h"

#include "Window/Menus/MenuCommands.h"

#include <QMenu>

namespace Pondwick::MenuPopup {

void fill(QMenu &menu, const MenuTree &tree, MenuCommands &commands)
{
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
        QAction *action = menu.addAction(QString(item.title).replace(QLatin1Char('&'), QLatin1String("&&")));
        if (const QKeySequence keys = item.keySequence(); !keys.isEmpty()) {
            // Shown beside the entry, also in the menus the desktop draws for the tray icon. The program
            // binds the keys once, for all its windows: here they act only while the menu has the focus.
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcutVisibleInContextMenu(true);
        }
        const MenuValidation validation = commands.validate(item);
        action->setEnabled(validation.enabled);
        if (validation.checked) {
            action->setCheckable(true);
            action->setChecked(*validation.checked);
        }
        QObject::connect(action, &QAction::triggered, &commands, [&commands, item] { commands.perform(item); });
    }
}

} // namespace Pondwick::MenuPopup
