#pragma once

#include "Platform/SettingsPortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServer>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QUuid>

#include <functional>
#include <memory>

namespace Pondwick {

// The settings portal as the desktop offers it, on a connection given by the test: the values it
// holds, the newer ReadOne unless `oldPortal`, the older Read, and the change signal.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    using Key = QPair<QString, QString>;

    bool oldPortal = false;
    QMap<Key, QVariant> values;
    int reads = 0;

    explicit FakeSettingsPortal(QDBusConnection connection) : m_connection(connection)
    {
        m_connection.registerObject(SettingsPortal::portalPath, this, QDBusConnection::ExportAllSlots);
    }
    ~FakeSettingsPortal() override { m_connection.unregisterObject(SettingsPortal::portalPath); }

    // The desktop's setting changes: the value is kept and the change announced.
    void change(const QString &group, const QString &key, const QVariant &value)
    {
        values[{group, key}] = value;
        QDBusMessage signal = QDBusMessage::createSignal(SettingsPortal::portalPath, SettingsPortal::settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_connection.send(signal);
    }

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key, const QDBusMessage &message)
    {
        ++reads;
        if (oldPortal) {
            message.setDelayedReply(true);
            m_connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne")));
            return {};
        }
        return answer(group, key, message);
    }
    // The older call wraps the value in one more variant.
    QDBusVariant Read(const QString &group, const QString &key, const QDBusMessage &message)
    {
        ++reads;
        const QDBusVariant value = answer(group, key, message);
        return QDBusVariant(QVariant::fromValue(value));
    }

private:
    QDBusVariant answer(const QString &group, const QString &key, const QDBusMessage &message)
    {
        const auto found = values.constFind({group, key});
        if (found == values.constEnd()) {
            message.setDelayedReply(true);
            m_connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                       QStringLiteral("no such setting")));
            return {};
        }
        return QDBusVariant(*found);
    }

    QDBusConnection m_connection;
};

// The fake portal at the other end of a private peer connection, never the desktop's own bus:
// `client` reaches it once `portal` is there. Readers of the client go before this. The server
// listens on an abstract socket: a socket file in a temporary folder is unlinked by D-Bus's own
// thread as the server goes, racing the folder's removal, which then left the folder behind.
class PeerSettingsPortal {
public:
    // `setUp` fills the portal as it is made; `name` names the client connection.
    PeerSettingsPortal(const QString &name, std::function<void(FakeSettingsPortal &)> setUp)
        : m_name(name), m_server(QStringLiteral("unix:abstract=pondwick-test-portal-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QObject::connect(&m_server, &QDBusServer::newConnection, &m_server,
                         [this, setUp = std::move(setUp)](const QDBusConnection &connection) {
                             portal = std::make_unique<FakeSettingsPortal>(connection);
                             if (setUp)
                                 setUp(*portal);
                         });
        client = QDBusConnection::connectToPeer(m_server.address(), m_name);
    }
    ~PeerSettingsPortal()
    {
        portal.reset();
        QDBusConnection::disconnectFromPeer(m_name);
    }
    PeerSettingsPortal(const PeerSettingsPortal &) = delete;
    PeerSettingsPortal &operator=(const PeerSettingsPortal &) = delete;

    bool isListening() const { return m_server.isConnected() && client.isConnected(); }

    std::unique_ptr<FakeSettingsPortal> portal;
    QDBusConnection client{QString()};

private:
    QString m_name;
    QDBusServer m_server;
};

} // namespace Pondwick
