#pragma once

#include "Window/Kit/ScaledDrawing.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// An item that draws its picture only while it is shown: a hidden one (itself or any item above it)
// keeps its last picture and draws once it shows again, as Qt Quick asks every item for its
// picture, shown or not, and the views keep many hidden items whose pictures are the size of the
// window. A new size or screen scale asks for the picture again.
// Derive as `public Pondwick::ShownItem`: QML's tools know a base class only by its full name.
class ShownItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShownItem(QQuickItem *parent = nullptr);

protected:
    // The item's scene graph node, as updatePaintNode; asked only while the item is shown.
    virtual QSGNode *updateShownNode(QSGNode *old) = 0;
    // Starts making the picture for the present size at `scale` ahead of the frame, on other
    // threads, where the item can (see ImageCache::prepare); asked when the item shows, and when
    // its size or screen scale changes while it is shown.
    virtual void prepareShown(qreal scale) { Q_UNUSED(scale); }
    // For a change of what the picture shows: prepareShown, if the item is shown.
    void prepareIfShown();
    // For a value the picture is made from: keeps `value` and, when it is new, asks for the picture
    // again (made ahead if the item is shown). True when it is new, for the caller's signal.
    template<typename T> bool setPictureValue(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        prepareIfShown();
        update();
        return true;
    }
    // For a picture drawn in pieces: asked for again at each step of its window's content's scale
    // (ScaledDrawing); while there is one, scaledTransform is the item's transform to the window.
    void followScaledDrawing();
    std::optional<QTransform> scaledTransform() const;

    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) final;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchScaledDrawing(QQuickWindow *window);

    // Hidden when asked for its picture: drawn once it shows.
    bool m_drawsWhenShown = false;
    bool m_followsScaledDrawing = false;
    QPointer<ScaledDrawing> m_scaledDrawing;
};

} // namespace Pondwick
