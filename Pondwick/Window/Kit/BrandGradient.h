#pragma once

#include <QLinearGradient>
#include <QRectF>

class QPainter;

namespace Pondwick::BrandGradient {

// The brand colours (blue, red, yellow, green) spread evenly from `left` to `right`.
QLinearGradient horizontal(qreal left, qreal right);
// The outline of a rounded shape, 1 point wide just inside its edge, in the brand gradient across the
// shape, at `opacity`.
void strokeInside(QPainter *painter, const QRectF &rect, qreal radius, qreal opacity);

} // namespace Pondwick::BrandGradient
