#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace Pondwick {

// An item drawn with QPainter into its own image, shown through an image node: Qt's painted item
// fills, copies and paints a pixmap the size of the item at every paint under the software
// renderer. It paints only while it is shown: a hidden one (itself or any item above it) keeps its
// last picture and paints once it shows again, as Qt Quick asks every item for its picture, shown
// or not, and the views keep many hidden items whose pictures are the size of the window.
// Derive as `public Pondwick::ShownPaintedItem`: QML's tools know a base class only by its full name.
class ShownPaintedItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShownPaintedItem(QQuickItem *parent = nullptr);

    // Draws the item in its own coordinates (points; the painter scales to device pixels), on a
    // transparent image, antialiased when the item's antialiasing is on.
    virtual void paint(QPainter *painter) = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool m_paintsWhenShown = false;
};

} // namespace Pondwick
