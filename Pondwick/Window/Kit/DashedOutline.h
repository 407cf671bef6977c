#pragma once

#include <QColor>
#include "Window/Kit/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// A dashed outline drawn inside the edge of the item's rounded rectangle, as drop areas show it.
class DashedOutline : public Pondwick::ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Corner radius of the outline's outer edge; half the height or more gives a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY outlineChanged)
    // Width of the line, which lies wholly inside the item.
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY outlineChanged)
    // Length of each dash and of each gap, in points.
    Q_PROPERTY(qreal dash READ dash WRITE setDash NOTIFY outlineChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY outlineChanged)
    // Colour of the dashes, opacity included.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY outlineChanged)

public:
    explicit DashedOutline(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius) { change(m_radius, radius); }
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width) { change(m_lineWidth, width); }
    qreal dash() const { return m_dash; }
    void setDash(qreal dash) { change(m_dash, dash); }
    qreal gap() const { return m_gap; }
    void setGap(qreal gap) { change(m_gap, gap); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void outlineChanged();

private:
    void change(qreal &field, qreal value);

    qreal m_radius = 10;
    qreal m_lineWidth = 1.5;
    qreal m_dash = 7;
    qreal m_gap = 6;
    QColor m_color = QColor::fromRgbF(1, 1, 1, 0.35f);
};

} // namespace Pondwick
