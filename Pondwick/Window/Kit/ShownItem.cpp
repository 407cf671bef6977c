/*
 * Holds back an item's painting while it is hidden and catches up when it shows. Qt's request for
 * a picture lands in updatePaintNode, which either passes it to the derived class or notes it in
 * m_drawsWhenShown; itemChange reads that note later and asks again. Changes of size, pixel ratio
 * and window also start the picture ahead through prepareIfShown, before the frame wants it.
 */
#include "Window/Kit/ShownItem.h"

#include <QQuickWindow>

namespace Pondwick {

ShownItem::ShownItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QSGNode *ShownItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Written at every request, so one answered while shown clears the note, and a later hide and
    // show alone repaints nothing.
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

void ShownItem::followScaledDrawing()
{
    m_followsScaledDrawing = true;
    // An item still without a window attaches to nothing here; the flag lets itemChange attach it
    // once it enters one.
    watchScaledDrawing(window());
}

void ShownItem::watchScaledDrawing(QQuickWindow *window)
{
    // Without this the item would go on repainting for a window it has left.
    if (m_scaledDrawing)
        disconnect(m_scaledDrawing, nullptr, this, nullptr);
    m_scaledDrawing = window ? &ScaledDrawing::of(*window) : nullptr;
    if (m_scaledDrawing)
        // A hidden window draws nothing; the first step after it shows places the edges again.
        connect(m_scaledDrawing, &ScaledDrawing::scaleChanged, this, [this] {
            if (this->window() && this->window()->isVisible())
                update();
        });
}

std::optional<QTransform> ShownItem::scaledTransform() const
{
    if (!m_scaledDrawing || !m_scaledDrawing->isScaled())
        return std::nullopt;
    bool ok = false;
    const QTransform transform = itemTransform(nullptr, &ok);
    return ok ? std::optional(transform) : std::nullopt;
}

void ShownItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && m_followsScaledDrawing)
        watchScaledDrawing(value.window);
    if ((change == ItemVisibleHasChanged && value.boolValue) || change == ItemDevicePixelRatioHasChanged ||
        (change == ItemSceneChange && value.window))
        prepareIfShown();
    if ((change == ItemVisibleHasChanged && value.boolValue && m_drawsWhenShown) ||
        change == ItemDevicePixelRatioHasChanged)
        update();
}

} // namespace Pondwick
