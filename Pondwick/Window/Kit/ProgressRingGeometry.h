#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Pondwick {

// Where the progress ring's parts lie in the rectangle it is offered.
struct ProgressRingGeometry {
    // Centre of the offered rectangle, where the ring and the stop square are centred.
    QPointF centre;
    // The smaller of the offered width and height: the ring's square.
    qreal side = 0;
    // Width of the track and the arc: at least 2, else an eighth of the side.
    qreal lineWidth = 2;
    // The stop square: 0.35 of the side, corners 0.075 of the side.
    QRectF stopSquare;
    qreal stopCornerRadius = 0;

    // The circle the track and the arc are stroked along (the square inscribed in the offered rectangle).
    QRectF circle() const { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

    static ProgressRingGeometry within(const QRectF &offered);
    // The share of the circle the arc covers: the fraction, at least 0.02 so that a start shows, at most 1.
    static qreal arcSpan(qreal fraction);
};

} // namespace Pondwick
