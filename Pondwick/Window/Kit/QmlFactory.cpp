#include "Window/Kit/QmlFactory.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace Pondwick::QmlFactory {

namespace {

Q_LOGGING_CATEGORY(windowLog, "pondwick.window")

} // namespace

QObject *make(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(&engine, url);
    QObject *made = component.createWithInitialProperties(properties);
    if (!made) {
        for (const auto &error : component.errors())
            qCCritical(windowLog) << error.toString();
    }
    return made;
}

QQuickItem *makeItem(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties)
{
    QObject *made = make(engine, url, properties);
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        if (made)
            qCCritical(windowLog) << url.toString() << "has no item at its root";
        delete made;
    }
    return item;
}

} // namespace Pondwick::QmlFactory
