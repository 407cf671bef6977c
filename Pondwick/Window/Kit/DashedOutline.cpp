/*
 * Draws a dashed outline from the item's properties. A setter that brings a new value emits the
 * one shared signal and schedules a repaint, in which paint() reads the fields afresh.
 */
#include "Window/Kit/DashedOutline.h"

#include "Window/Kit/RoundedShape.h"

#include <QPainter>

namespace Pondwick {

DashedOutline::DashedOutline(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedOutline::change(qreal &field, qreal value)
{
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    emit outlineChanged();
    update();
}

void DashedOutline::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit outlineChanged();
    update();
}

void DashedOutline::paint(QPainter *painter)
{
    // Also keeps the dash pattern below from dividing by zero.
    if (m_lineWidth <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // At the default width of 1.5, a dash of 7 and a gap of 6 become about 4.67 and 4. Flat caps
    // add nothing to a dash's length.
    QPen pen(m_color, m_lineWidth, Qt::CustomDashLine, Qt::FlatCap);
    // Qt measures dash patterns in line widths.
    pen.setDashPattern({std::max<qreal>(m_dash, 0.01) / m_lineWidth, std::max<qreal>(m_gap, 0.01) / m_lineWidth});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(RoundedShape::insetPath(QRectF(0, 0, width(), height()), m_radius, m_lineWidth / 2));
}

} // namespace Pondwick
