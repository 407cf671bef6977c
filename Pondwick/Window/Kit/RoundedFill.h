#pragma once

#include "Window/Kit/ShownItem.h"
#include "Window/Kit/StretchedImage.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// A rounded shape filled with one colour: the window's glass. Painted small, its middle row and
// column stretched, and drawn in pieces that meet on whole pixels under the window's opening scale,
// where Qt's own rounded rectangle shows seams between its corners and sides.
class RoundedFill : public Pondwick::ShownItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Corner radius of the shape (the item's rectangle); half its height or more gives a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit RoundedFill(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The shape of `size` points at `scale` device pixels a point, as pieces; and painted out in full.
    static StretchedImage pieces(const QSizeF &size, qreal radius, const QColor &color, qreal scale);
    static QImage render(const QSizeF &size, qreal radius, const QColor &color, qreal scale);

signals:
    void colorChanged();
    void radiusChanged();

protected:
    QSGNode *updateShownNode(QSGNode *old) override;
    void prepareShown(qreal scale) override;

private:
    QColor m_color = Qt::transparent;
    qreal m_radius = 0;
};

} // namespace Pondwick
