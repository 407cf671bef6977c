#include "Platform/SettingsPortal.h"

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

SettingsPortal::SettingsPortal(DesktopPreferences *preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
}

SettingsPortal::~SettingsPortal()
{
    if (m_connecting.joinable())
        m_connecting.join();
    for (QDBusPendingCallWatcher *watcher : std::as_const(m_pending)) {
        watcher->disconnect(this);
        watcher->waitForFinished();
    }
    // A connection left open at exit keeps what the bus library holds of it.
    if (!m_ownConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_ownConnection);
}

void SettingsPortal::watchSessionPortal()
{
    m_ownConnection = QStringLiteral("pondwick-settings-portal");
    watchPortalConnecting(
        [name = m_ownConnection] { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name); });
}

void SettingsPortal::watchPortal(QDBusConnection connection, const QString &service)
{
    if (follow(connection, service))
        readAll(connection, service);
}

void SettingsPortal::watchPortalConnecting(std::function<QDBusConnection()> connect, const QString &service)
{
    if (m_connecting.joinable())
        m_connecting.join();
    // The reads are queued to this object, so none runs once it is gone; it waits for the thread.
    m_connecting = std::thread([this, connect = std::move(connect), service] {
        const QDBusConnection connection = connect();
        if (follow(connection, service))
            QMetaObject::invokeMethod(
                this, [this, connection, service] { readAll(connection, service); }, Qt::QueuedConnection);
    });
}

bool SettingsPortal::follow(QDBusConnection connection, const QString &service)
{
    if (!connection.isConnected())
        return false;
    // The slot's argument types are looked up by name, so they must be known before the first call.
    qRegisterMetaType<QDBusVariant>();
    connection.connect(service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QString, QString, QDBusVariant)));
    return true;
}

void SettingsPortal::readAll(const QDBusConnection &connection, const QString &service)
{
    read(connection, service, desktopNamespace, animationsKey, QStringLiteral("ReadOne"));
    read(connection, service, appearanceNamespace, colorSchemeKey, QStringLiteral("ReadOne"));
}

void SettingsPortal::read(QDBusConnection connection, const QString &service, const QString &group, const QString &key,
                          const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, portalPath, settingsInterface, method);
    message << group << key;
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, answerTimeout), this);
    m_pending.append(watcher);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, connection, service, group, key, method](QDBusPendingCallWatcher *) {
                watcher->deleteLater();
                m_pending.removeOne(watcher);
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                if (!reply.isError()) {
                    apply(group, key, QVariant::fromValue(reply.value()));
                    return;
                }
                // Portals before version 2 offer only the older Read.
                if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
                    read(connection, service, group, key, QStringLiteral("Read"));
            });
}

void SettingsPortal::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    apply(group, key, QVariant::fromValue(value));
}

void SettingsPortal::apply(const QString &group, const QString &key, const QVariant &value)
{
    const QVariant plain = unwrapped(value);
    if (group == desktopNamespace && key == animationsKey) {
        if (plain.metaType() == QMetaType::fromType<bool>())
            m_preferences->setReduceMotion(!plain.toBool());
    } else if (group == appearanceNamespace && key == colorSchemeKey) {
        // An unsigned 32-bit number; anything unknown counts as no preference.
        bool ok = false;
        const uint scheme = plain.toUInt(&ok);
        using Scheme = DesktopPreferences::ColorScheme;
        const bool known = ok && plain.metaType() == QMetaType::fromType<uint>() && scheme <= 2;
        m_preferences->setColorScheme(known ? Scheme(scheme) : Scheme::NoPreference);
    }
}

} // namespace Pondwick
