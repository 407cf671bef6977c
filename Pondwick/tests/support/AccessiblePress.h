#pragma once

#include <QAccessible>
#include <QQuickItem>

namespace Pondwick::Test {

// A screen reader's press: the press action of the item's accessibility interface; false when the
// item offers none.
inline bool pressThroughAccessibility(QQuickItem *item)
{
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace Pondwick::Test
