#pragma once

#include "Platform/DesktopPortal.h"
#include "Platform/DesktopPreferences.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <thread>

namespace Pondwick {

// Reads the desktop's preferences from the settings portal into a DesktopPreferences and follows
// their change signal: the animation preference (org.gnome.desktop.interface enable-animations)
// and the light or dark style (org.freedesktop.appearance color-scheme). Where nothing answers,
// the preferences keep their defaults: full motion, no style preference.
class SettingsPortal : public QObject {
    Q_OBJECT

public:
    static inline const QString &portalService = DesktopPortal::service;
    static inline const QString &portalPath = DesktopPortal::path;
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString desktopNamespace = QStringLiteral("org.gnome.desktop.interface");
    static inline const QString animationsKey = QStringLiteral("enable-animations");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    // The preferences outlive the reader.
    explicit SettingsPortal(DesktopPreferences *preferences, QObject *parent = nullptr);
    // Waits (briefly) for questions still under way, so that nothing of them outlives the object.
    ~SettingsPortal() override;

    // Asks the portal on `connection` (the session bus in the program; `service` empty on a
    // connection to the portal itself) and follows its change signal. Returns at once.
    void watchPortal(QDBusConnection connection, const QString &service = portalService);
    // The same on the connection `connect` makes, on a thread of its own: connecting and matching
    // the change signal wait on the bus. The questions are asked from this object's thread.
    void watchPortalConnecting(std::function<QDBusConnection()> connect, const QString &service = portalService);
    // The same on a session-bus connection of its own, which it closes when it goes.
    void watchSessionPortal();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    bool follow(QDBusConnection connection, const QString &service);
    void readAll(const QDBusConnection &connection, const QString &service);
    void read(QDBusConnection connection, const QString &service, const QString &group, const QString &key,
              const QString &method);
    void apply(const QString &group, const QString &key, const QVariant &value);

    DesktopPreferences *m_preferences;
    QList<QDBusPendingCallWatcher *> m_pending;
    QString m_ownConnection;
    std::thread m_connecting;
};

} // namespace Pondwick
