#pragma once

#include <QUrl>
#include <QVariantMap>

class QObject;
class QQmlEngine;
class QQuickItem;

namespace Pondwick::QmlFactory {

// An object of one of the program's QML files, made with its required properties and owned by the
// caller; null, with the errors logged, when it cannot be made.
QObject *make(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties);
// The same for a file whose root is an item; null also when it is not one.
QQuickItem *makeItem(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties);

} // namespace Pondwick::QmlFactory
