#pragma once

#include "Platform/DesktopPortal.h"
#include "Platform/GlobalShortcutMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class QDBusServiceWatcher;

namespace Pondwick {

// The global shortcut through the desktop portal's GlobalShortcuts interface: one session with one
// shortcut, bound with the user's keys as its preferred trigger. The desktop may assign other keys
// (or the user may change them in the desktop's settings); `status()` names the ones it assigned.
// Each registration opens a new session, since a session binds its shortcuts only once.
//
// The program first tells the portal its application id (the name of its desktop entry), which a
// program outside a sandbox must do before any other call, so that the desktop files the shortcut
// under it. Whether the portal is there is asked at once and again whenever its owner changes;
// `isAvailable()` answers, and `onAvailabilityChange` tells the owner, who falls back to another
// monitor while it is false.
class PortalGlobalShortcutMonitor : public QObject, public GlobalShortcutMonitor {
    Q_OBJECT

public:
    static inline const QString &portalService = DesktopPortal::service;
    static inline const QString &portalPath = DesktopPortal::path;
    static inline const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    static inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
    static inline const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
    // The one shortcut's id and what the desktop shows for it.
    static inline const QString shortcutId = QStringLiteral("toggle-search-window");
    static inline const QString shortcutDescription = QStringLiteral("Show or hide the search window");

    enum class Availability { Unknown, Available, Missing };

    // `service` is the portal's name on the bus of `connection`, which no other portal call may have
    // used before (the application id is told first); `appId` names the desktop entry.
    PortalGlobalShortcutMonitor(QDBusConnection connection, const QString &service, const QString &appId,
                                QObject *parent = nullptr);
    ~PortalGlobalShortcutMonitor() override;

    // Always true: the portal answers later, through `status()`.
    bool registerShortcut(const GlobalShortcut &shortcut) override;
    void unregister() override;
    Status status() const override { return m_status; }

    Availability availability() const { return m_availability; }
    // Run after `availability()` changed.
    std::function<void()> onAvailabilityChange;
    // Run with the activation token of a press, before the action, so that the window shown next
    // may take the focus.
    std::function<void(const QString &token)> useActivationToken;

    // The shortcut in the portal's trigger format ("CTRL+ALT+g"): its modifiers, then the XKB name
    // of what the key types on the current layout. None when the key has no name.
    static std::optional<QString> trigger(const GlobalShortcut &shortcut);

private slots:
    void activated(const QDBusMessage &message);
    void shortcutsChanged(const QDBusMessage &message);
    void sessionClosed(const QDBusMessage &message);

private:
    class Request;

    void probe();
    void setAvailability(Availability availability);
    void setStatus(Status status);
    void openSession();
    void bind(const QString &sessionHandle);
    void closeSession();
    // Sends a call whose answer comes as the Response signal of a request object: the signal is
    // subscribed to at the path the portal will use before the call goes out.
    void call(const QString &method, const QVariantList &arguments, QVariantMap options,
              std::function<void(uint response, const QVariantMap &results)> done);
    QString newToken(const QString &kind);
    QString requestPath(const QString &token) const;
    void applyShortcuts(const QVariant &list);

    QDBusConnection m_connection;
    QString m_service;
    QString m_appId;
    QDBusServiceWatcher *m_watcher = nullptr;
    Availability m_availability = Availability::Unknown;
    Status m_status;
    std::optional<GlobalShortcut> m_wanted;
    QString m_session;
    // Raised by each registration and unregistration: a late answer for an older one is dropped.
    quint64 m_generation = 0;
    quint64 m_tokens = 0;
    // The registration a session was last asked for.
    quint64 m_openedFor = 0;
};

} // namespace Pondwick
