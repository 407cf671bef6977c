#include "Window/Kit/ShownItem.h"

namespace Pondwick {

ShownItem::ShownItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QSGNode *ShownItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    m_drawsWhenShown = !isVisible();
    if (m_drawsWhenShown)
        return old;
    return updateShownNode(old);
}

void ShownItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void ShownItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if ((change == ItemVisibleHasChanged && value.boolValue && m_drawsWhenShown) ||
        change == ItemDevicePixelRatioHasChanged)
        update();
}

} // namespace Pondwick
