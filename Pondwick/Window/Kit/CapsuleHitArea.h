#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The capsule inscribed in the item's rectangle (round ends of half the shorter side): as a containmentMask
// sized like its item it keeps the corners outside the capsule from taking clicks. A square item's capsule
// is its inscribed circle, so round buttons use it too.
class CapsuleHitArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CapsuleHitArea(QQuickItem *parent = nullptr);

    // The point lies in the capsule of the given size, its top left corner at the origin.
    static bool inCapsule(const QSizeF &size, const QPointF &point);
    bool contains(const QPointF &point) const override;
};

} // namespace Pondwick
