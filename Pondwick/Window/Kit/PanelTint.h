#pragma once

#include "Window/Kit/ShownItem.h"
#include "Window/Kit/StretchedImage.h"

#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The tint over a panel's glass: a dark vertical gradient and a faint brand-coloured edge inside the shape.
//
// Drawn as two stretched layers: the gradient painted narrow, one column of it standing for the width
// between the corners, and the edge painted low, one row standing for the height between them, so a
// window-sized panel paints two small images, and a new height paints one.
class PanelTint : public Pondwick::ShownItem {
    Q_OBJECT
    QML_ELEMENT
    // Corner radius of the shape (the item's rectangle); half its height or more gives a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit PanelTint(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The two layers of a tint of `size` points at `scale` device pixels a point, gradient first; and
    // the whole tint painted out in full, as one image.
    static std::array<StretchedImage, 2> layers(const QSizeF &size, qreal radius, qreal scale);
    static QImage render(const QSizeF &size, qreal radius, qreal scale);

signals:
    void radiusChanged();

protected:
    QSGNode *updateShownNode(QSGNode *old) override;
    void prepareShown(qreal scale) override;

private:
    qreal m_radius = 0;
};

} // namespace Pondwick
