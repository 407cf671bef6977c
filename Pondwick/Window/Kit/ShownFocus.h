#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace Pondwick {

// Keyboard focus only for what is shown: an item that is hidden (itself or through a parent) would
// otherwise take the keys of the view that is shown in its place.
class ShownFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Gives the item the active focus now when it is shown, else as soon as it is; a later request
    // for the same item replaces the waiting one.
    Q_INVOKABLE static void request(QQuickItem *item);
};

} // namespace Pondwick
