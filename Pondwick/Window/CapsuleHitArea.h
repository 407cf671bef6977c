#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The capsule inscribed in the item's rectangle (round ends of half the shorter side): as a chip's
// containmentMask, sized like the chip, it keeps the corners outside the capsule from taking clicks.
class CapsuleHitArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CapsuleHitArea(QQuickItem *parent = nullptr);

    static bool inCapsule(const QSizeF &size, const QPointF &point);
    bool contains(const QPointF &point) const override;
};

} // namespace Pondwick
