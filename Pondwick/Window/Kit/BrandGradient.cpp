/*
 * Builds the brand gradient as a horizontal brush and strokes rounded outlines with it, leaving
 * the painter's state as it was.
 */
#include "Window/Kit/BrandGradient.h"

#include "Model/GoogleColor.h"
#include "Window/Kit/RoundedShape.h"

#include <QPainter>

namespace Pondwick::BrandGradient {

QLinearGradient horizontal(qreal left, qreal right)
{
    QLinearGradient brand(left, 0, right, 0);
    brand.setStops(GoogleColor::gradient().stops());
    return brand;
}

void strokeInside(QPainter *painter, const QRectF &rect, qreal radius, qreal opacity)
{
    if (opacity <= 0 || rect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Multiplies with the opacity already set: 0.5 on the painter and 0.4 here draw at 0.2.
    painter->setOpacity(painter->opacity() * opacity);
    painter->setPen(QPen(QBrush(horizontal(rect.left(), rect.right())), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(RoundedShape::insetPath(rect, radius, 0.5));
    painter->restore();
}

} // namespace Pondwick::BrandGradient
