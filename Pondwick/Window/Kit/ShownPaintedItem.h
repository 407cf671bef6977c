#pragma once

#include "Window/Kit/ShownItem.h"

#include <QtQml/qqmlregistration.h>

class QPainter;

namespace Pondwick {

// An item drawn with QPainter into its own image, shown through an image node: Qt's painted item
// fills, copies and paints a pixmap the size of the item at every paint under the software
// renderer. Like every ShownItem it paints only while it is shown.
// Derive as `public Pondwick::ShownPaintedItem`: QML's tools know a base class only by its full name.
class ShownPaintedItem : public Pondwick::ShownItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShownPaintedItem(QQuickItem *parent = nullptr);

    // Draws the item in its own coordinates (points; the painter scales to device pixels), on a
    // transparent image, antialiased when the item's antialiasing is on.
    virtual void paint(QPainter *painter) = 0;

protected:
    QSGNode *updateShownNode(QSGNode *old) override;
};

} // namespace Pondwick
