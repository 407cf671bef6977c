/*
 * Sizes the progress ring's parts in proportion to the shorter side of one rectangle, and limits
 * the share of the circle that the arc covers.
 */
#include "Window/Kit/ProgressRingGeometry.h"

#include <algorithm>

namespace Pondwick {

ProgressRingGeometry ProgressRingGeometry::within(const QRectF &offered)
{
    ProgressRingGeometry geometry;
    geometry.centre = offered.center();
    geometry.side = std::max<qreal>(0, std::min(offered.width(), offered.height()));
    geometry.lineWidth = std::max<qreal>(2, 0.125 * geometry.side);
    const qreal square = 0.35 * geometry.side;
    geometry.stopSquare = QRectF(geometry.centre.x() - square / 2, geometry.centre.y() - square / 2, square, square);
    geometry.stopCornerRadius = 0.075 * geometry.side;
    return geometry;
}

qreal ProgressRingGeometry::arcSpan(qreal fraction)
{
    constexpr qreal least = 0.02;
    if (!(fraction > least)) // NaN too
        return least;
    return std::min<qreal>(fraction, 1);
}

} // namespace Pondwick
