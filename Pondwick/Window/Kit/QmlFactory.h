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

// The views reach no network: what they show is in the program or on disk, so a remote address
// (an image named in outside text, say) is refused rather than fetched. Set before any view is made.
void keepOffline(QQmlEngine &engine);

} // namespace Pondwick::QmlFactory
