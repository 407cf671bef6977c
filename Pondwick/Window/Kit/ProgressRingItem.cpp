/*
 * Draws a progress ring with a stop square in its middle. Each setter drops an unchanged value,
 * else stores it, emits its signal and calls update, which has Qt schedule a paint. paint keeps
 * nothing between calls: it works out the geometry from the current size and margin, then draws
 * the track, the arc over it and the square.
 */
#include "Window/Kit/ProgressRingItem.h"

#include "Window/Kit/ProgressRingGeometry.h"

#include <QPainter>

namespace Pondwick {

ProgressRingItem::ProgressRingItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProgressRingItem::setFraction(qreal fraction)
{
    // The comparison is relative, so any step away from 0, however small, counts as a change.
    if (qFuzzyCompare(m_fraction, fraction))
        return;
    m_fraction = fraction;
    emit fractionChanged();
    update();
}

void ProgressRingItem::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
    update();
}

void ProgressRingItem::setMargin(qreal margin)
{
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    emit marginChanged();
    update();
}

void ProgressRingItem::paint(QPainter *painter)
{
    const auto geometry = ProgressRingGeometry::within(
        QRectF(0, 0, width(), height()).adjusted(m_margin, m_margin, -m_margin, -m_margin));
    // The line is at least 2 wide even when the side is 0, so without this return an item with no
    // room would still get a dot.
    if (geometry.side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);

    QPen track(QColor::fromRgbF(1, 1, 1, 0.22f), geometry.lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(track);
    painter->drawEllipse(geometry.circle());

    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    QPen arc(Qt::white, geometry.lineWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arc);
    // A quarter done gives 0.25 * 5760 = 1440. The arc starts at 90 degrees, the top, and the
    // minus sign below makes it run clockwise.
    const int span = qRound(ProgressRingGeometry::arcSpan(m_fraction) * 360 * 16);
    painter->drawArc(geometry.circle(), 90 * 16, -span);

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgbF(1, 1, 1, m_hovered ? 1.0f : 0.7f));
    painter->drawRoundedRect(geometry.stopSquare, geometry.stopCornerRadius, geometry.stopCornerRadius);
}

} // namespace Pondwick
