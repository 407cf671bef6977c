#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The progress ring's drawing: track, arc from the top and stop square. The ring fills the item less
// `margin` on every side, which leaves room for the half of the stroke that lies outside the circle.
class ProgressRingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Part done, 0 to 1; below 0.02 a short arc still shows.
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    // The pointer is over the button that holds the ring: the stop square is brighter.
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    // Space on every side of the offered rectangle that only the stroke's outer half may use.
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit ProgressRingItem(QQuickItem *parent = nullptr);

    qreal fraction() const { return m_fraction; }
    void setFraction(qreal fraction);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    void paint(QPainter *painter) override;

signals:
    void fractionChanged();
    void hoveredChanged();
    void marginChanged();

private:
    qreal m_fraction = 0;
    bool m_hovered = false;
    qreal m_margin = 0;
};

} // namespace Pondwick
