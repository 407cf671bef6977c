#include "Window/Kit/ShownItem.h"

#include <QQuickWindow>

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
    if (newGeometry.size() != oldGeometry.size()) {
        prepareIfShown();
        update();
    }
}

void ShownItem::prepareIfShown()
{
    if (window() && isVisible() && width() > 0 && height() > 0)
        prepareShown(window()->effectiveDevicePixelRatio());
}

void ShownItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if ((change == ItemVisibleHasChanged && value.boolValue) || change == ItemDevicePixelRatioHasChanged ||
        (change == ItemSceneChange && value.window))
        prepareIfShown();
    if ((change == ItemVisibleHasChanged && value.boolValue && m_drawsWhenShown) ||
        change == ItemDevicePixelRatioHasChanged)
        update();
}

} // namespace Pondwick
