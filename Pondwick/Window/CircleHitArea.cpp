/*
 * Decides whether a point lies in the circle centred in an item, by comparing squared distances.
 */
#include "Window/CircleHitArea.h"

#include <algorithm>

namespace Pondwick {

CircleHitArea::CircleHitArea(QQuickItem *parent) : QQuickItem(parent)
{
}

bool CircleHitArea::inCircle(const QSizeF &size, const QPointF &point)
{
    const qreal radius = std::min(size.width(), size.height()) / 2;
    const QPointF offset = point - QPointF(size.width() / 2, size.height() / 2);
    // The rim counts as inside. An empty item takes no point, not even its centre.
    return radius > 0 && QPointF::dotProduct(offset, offset) <= radius * radius;
}

bool CircleHitArea::contains(const QPointF &point) const
{
    return inCircle(size(), point);
}

} // namespace Pondwick
