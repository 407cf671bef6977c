#include "Window/Kit/CapsuleHitArea.h"

#include <algorithm>

namespace Pondwick {

CapsuleHitArea::CapsuleHitArea(QQuickItem *parent) : QQuickItem(parent)
{
}

bool CapsuleHitArea::inCapsule(const QSizeF &size, const QPointF &point)
{
    const qreal radius = std::min(size.width(), size.height()) / 2;
    if (radius <= 0 || point.x() < 0 || point.y() < 0 || point.x() > size.width() || point.y() > size.height())
        return false;
    // The nearest point of the capsule's spine, a segment between the centres of the two ends.
    const QPointF nearest(std::clamp(point.x(), radius, size.width() - radius),
                          std::clamp(point.y(), radius, size.height() - radius));
    const QPointF offset = point - nearest;
    return QPointF::dotProduct(offset, offset) <= radius * radius;
}

bool CapsuleHitArea::contains(const QPointF &point) const
{
    return inCapsule(size(), point);
}

} // namespace Pondwick
