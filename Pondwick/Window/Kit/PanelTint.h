#pragma once

#include "Window/Kit/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The tint over a panel's glass: a dark vertical gradient and a faint brand-coloured edge inside the shape.
class PanelTint : public Pondwick::ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Corner radius of the shape (the item's rectangle); half its height or more gives a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit PanelTint(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void radiusChanged();

private:
    qreal m_radius = 0;
};

} // namespace Pondwick
