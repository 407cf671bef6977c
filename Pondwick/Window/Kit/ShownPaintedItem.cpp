#include "Window/Kit/ShownPaintedItem.h"

namespace Pondwick {

ShownPaintedItem::ShownPaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent) {}

QSGNode *ShownPaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    if (!isVisible()) {
        m_paintsWhenShown = true;
        return old;
    }
    m_paintsWhenShown = false;
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void ShownPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue && m_paintsWhenShown)
        update();
}

} // namespace Pondwick
