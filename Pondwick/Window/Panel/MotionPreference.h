#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace Pondwick {

// Whether the desktop asks for less motion: its animation preference (org.gnome.desktop.interface
// enable-animations) as the settings portal gives it, followed as it changes. Off until the portal
// says otherwise, and off for good where nothing answers.
class MotionPreference : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString desktopNamespace = QStringLiteral("org.gnome.desktop.interface");
    static inline const QString animationsKey = QStringLiteral("enable-animations");

    using QObject::QObject;
    // Waits (briefly) for a question still under way, so that nothing of it outlives the object.
    ~MotionPreference() override;

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    // Asks the portal on `connection` (the session bus in the program; `service` empty on a
    // connection to the portal itself) and follows its change signal. Returns at once.
    void watchPortal(QDBusConnection connection, const QString &service = portalService);
    // The same on a session-bus connection of its own, which it closes when it goes.
    void watchSessionPortal();

signals:
    void reduceMotionChanged();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(QDBusConnection connection, const QString &service, const QString &method);
    void apply(const QVariant &value);
    bool m_reduceMotion = false;
    QDBusPendingCallWatcher *m_pending = nullptr;
    QString m_ownConnection;
};

} // namespace Pondwick
