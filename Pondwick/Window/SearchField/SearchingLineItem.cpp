/*
 * Paints a rounded segment of a line at a phase set from outside. A changed phase is stored,
 * signalled and followed by a repaint, which takes the segment's place from SearchingLineGeometry.
 */
#include "Window/SearchField/SearchingLineItem.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/RoundedShape.h"
#include "Window/SearchField/SearchingLineGeometry.h"

#include <QPainter>

namespace Pondwick {

SearchingLineItem::SearchingLineItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SearchingLineItem::setPhase(qreal phase)
{
    // The comparison is relative, so from 0 every other phase counts as a change.
    if (qFuzzyCompare(m_phase, phase))
        return;
    m_phase = phase;
    emit phaseChanged();
    update();
}

void SearchingLineItem::paint(QPainter *painter)
{
    const QRectF line(0, 0, width(), height());
    if (line.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Near both ends of a sweep the segment reaches past the line; the clip cuts it off along the
    // capsule.
    painter->setClipPath(RoundedShape::path(line, height() / 2));
    const QRectF segment(SearchingLineGeometry::segmentOffset(width(), m_phase), 0,
                         SearchingLineGeometry::segmentLength(width()), height());
    // The gradient spans the whole line, not the segment, so the colours stay put while the
    // segment passes over them.
    painter->fillPath(RoundedShape::path(segment, height() / 2), BrandGradient::horizontal(0, width()));
}

} // namespace Pondwick
