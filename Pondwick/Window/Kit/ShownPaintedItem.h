#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// A painted item that paints only while it is shown: a hidden one (itself or any item above it) keeps
// its last picture and paints once it shows again. Qt Quick asks every item for its picture, shown or
// not, and the views keep many hidden items whose pictures are the size of the window.
// Derive as `public Pondwick::ShownPaintedItem`: QML's tools know a base class only by its full name.
class ShownPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShownPaintedItem(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool m_paintsWhenShown = false;
};

} // namespace Pondwick
