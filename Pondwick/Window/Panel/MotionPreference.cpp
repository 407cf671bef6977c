#include "Window/Panel/MotionPreference.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace Pondwick {

namespace {

// The portal answers from memory; a desktop without one is answered by the bus at once.
constexpr int answerTimeout = 2000;

// The portal wraps values in one or two variants (the older Read in two).
QVariant unwrapped(QVariant value)
{
    for (int depth = 0;
         depth < 4 && value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        // A variant inside a variant that Qt did not unpack.
        QDBusVariant inner;
        value.value<QDBusArgument>() >> inner;
        value = inner.variant();
    }
    return value;
}

} // namespace

MotionPreference::~MotionPreference()
{
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->waitForFinished();
    }
    // A connection left open at exit keeps what the bus library holds of it.
    if (!m_ownConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_ownConnection);
}

void MotionPreference::watchSessionPortal()
{
    m_ownConnection = QStringLiteral("pondwick-motion-preference");
    watchPortal(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_ownConnection));
}

void MotionPreference::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

void MotionPreference::watchPortal(QDBusConnection connection, const QString &service)
{
    if (!connection.isConnected())
        return;
    // The slot's argument types are looked up by name, so they must be known before the first call.
    qRegisterMetaType<QDBusVariant>();
    connection.connect(service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(connection, service, QStringLiteral("ReadOne"));
}

void MotionPreference::read(QDBusConnection connection, const QString &service, const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, portalPath, settingsInterface, method);
    message << desktopNamespace << animationsKey;
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, answerTimeout), this);
    m_pending = watcher;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, connection, service, method](QDBusPendingCallWatcher *) {
                watcher->deleteLater();
                m_pending = nullptr;
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                if (!reply.isError()) {
                    apply(QVariant::fromValue(reply.value()));
                    return;
                }
                // Portals before version 2 offer only the older Read.
                if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
                    read(connection, service, QStringLiteral("Read"));
            });
}

void MotionPreference::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == desktopNamespace && key == animationsKey)
        apply(QVariant::fromValue(value));
}

void MotionPreference::apply(const QVariant &value)
{
    const QVariant plain = unwrapped(value);
    if (plain.metaType() == QMetaType::fromType<bool>())
        setReduceMotion(!plain.toBool());
}

} // namespace Pondwick
