#pragma once

#include <QUrl>
#include <QVariantMap>

#include <functional>

class QObject;
class QQmlEngine;
class QQuickItem;

namespace Pondwick::QmlFactory {

// An object of one of the program's QML files, made with its required properties and owned by the
// caller; null, with the errors logged, when it cannot be made. `loaded`, when given, runs once the
// file and what it uses are loaded, before the object is made: the loader thread is free from then.
QObject *make(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties,
              const std::function<void()> &loaded = {});
// The same for a file whose root is an item; null also when it is not one.
QQuickItem *makeItem(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties,
                     const std::function<void()> &loaded = {});

// The views reach no network: what they show is in the program or on disk, so a remote address
// (an image named in outside text, say) is refused rather than fetched. Set before any view is made.
void keepOffline(QQmlEngine &engine);

} // namespace Pondwick::QmlFactory
