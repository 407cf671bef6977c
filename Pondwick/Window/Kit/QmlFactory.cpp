#include "Window/Kit/QmlFactory.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>

namespace Pondwick::QmlFactory {

namespace {

Q_LOGGING_CATEGORY(windowLog, "pondwick.window")

// Every request fails at once as one of an unknown protocol; nothing leaves the computer.
class OfflineAccess : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *) override
    {
        qCWarning(windowLog) << "a view asked for" << request.url().scheme() << "content; refused";
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("offline:"))));
    }
};

class OfflineAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override { return new OfflineAccess(parent); }
};

} // namespace

QObject *make(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties, const std::function<void()> &loaded)
{
    QQmlComponent component(&engine, url);
    // Qt 6.4 dereferences a component that did not load when it is asked to make it.
    QObject *made = nullptr;
    if (component.isReady()) {
        if (loaded)
            loaded();
        made = component.createWithInitialProperties(properties);
    }
    if (!made) {
        for (const auto &error : component.errors())
            qCCritical(windowLog) << error.toString();
    }
    return made;
}

QQuickItem *makeItem(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties,
                     const std::function<void()> &loaded)
{
    QObject *made = make(engine, url, properties, loaded);
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        if (made)
            qCCritical(windowLog) << url.toString() << "has no item at its root";
        delete made;
    }
    return item;
}

void keepOffline(QQmlEngine &engine)
{
    // The engine does not own its factory; one serves every engine.
    static OfflineAccessFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace Pondwick::QmlFactory
