#pragma once

#include "Window/Kit/ShownItem.h"
#include "Window/Kit/StretchedImage.h"

#include <QImage>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// A drop shadow drawn only outside a rounded shape, so glass over the shape is not darkened. The shape
// is the item less `margin` on every side; the shadow falls into that margin.
//
// Drawn as nine pieces of one small image, its middle row and column stretched: a new size only moves
// the pieces, and the blur runs again only when the ends of the shadow change.
class OuterShadowItem : public Pondwick::ShownItem {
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

    // The shadow of a shape of `radius` inset `margin` into a `size` area, at `scale` device pixels per
    // point, as pieces; and the same drawn out in full.
    static StretchedImage pieces(const QSizeF &size, qreal radius, qreal margin, qreal scale);
    static QImage render(const QSizeF &size, qreal radius, qreal margin, qreal scale);

signals:
    void radiusChanged();
    void marginChanged();

protected:
    QSGNode *updateShownNode(QSGNode *old) override;
    void prepareShown(qreal scale) override;

private:
    qreal m_radius = 0;
    qreal m_margin = 64;
};

} // namespace Pondwick
