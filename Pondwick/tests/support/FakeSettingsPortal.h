#pragma once

#include "Platform/SettingsPortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QPair>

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

} // namespace Pondwick
