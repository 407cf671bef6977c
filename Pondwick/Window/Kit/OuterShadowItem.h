#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// A drop shadow drawn only outside a rounded shape, so glass over the shape is not darkened. The shape
// is the item less `margin` on every side; the shadow falls into that margin.
class OuterShadowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Corner radius of the shape; half its height or more gives a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Space around the shape that the shadow may use.
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit OuterShadowItem(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    void paint(QPainter *painter) override;

    // The shadow of a shape of `radius` inset `margin` into a `size` area, at `scale` device pixels per point.
    static QImage render(const QSizeF &size, qreal radius, qreal margin, qreal scale);

signals:
    void radiusChanged();
    void marginChanged();

private:
    qreal m_radius = 0;
    qreal m_margin = 64;
    QImage m_cache;
    qreal m_cachedRadius = -1;
    qreal m_cachedMargin = -1;
};

} // namespace Pondwick
