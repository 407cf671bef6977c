#include "Window/Kit/PanelTint.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/RoundedShape.h"

#include <QLinearGradient>
#include <QPainter>

namespace Pondwick {

PanelTint::PanelTint(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
}

void PanelTint::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void PanelTint::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.4f));
    fill.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.06f));
    painter->fillPath(RoundedShape::path(rect, m_radius), fill);
    BrandGradient::strokeInside(painter, rect, m_radius, 0.22);
}

} // namespace Pondwick
