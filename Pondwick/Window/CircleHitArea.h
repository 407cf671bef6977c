#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The circle inscribed in the item's square: as an item's containmentMask (sized like that item) it
// makes only the round button itself take the pointer, not the corners of its frame.
class CircleHitArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CircleHitArea(QQuickItem *parent = nullptr);

    // The point lies in the circle of the item's shorter side, centred in the item.
    static bool inCircle(const QSizeF &size, const QPointF &point);
    bool contains(const QPointF &point) const override;
};

} // namespace Pondwick
