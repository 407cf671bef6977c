/*
 * Chooses the concrete desktop classes behind the interfaces that the settings, model and dialogs
 * use. Some parts are created at once, while the credential store and the tray icons are stored as
 * functions that run when their owner calls them. The session type decides the shortcut: build
 * opens a bus connection for a Wayland session, and shortcutMonitor combines the portal monitor
 * with the X11 one. Both read the same environment snapshot, so they agree on the session.
 */
#include "Shell/LinuxServices.h"

#include "Platform/KeychainCredentialStore.h"
#include "Platform/PortalGlobalShortcutMonitor.h"
#include "Platform/QtFileDialogs.h"
#include "Platform/QtFolderDialog.h"
#include "Platform/QtNetworkReachability.h"
#include "Platform/QtTrayIcon.h"
#include "Platform/SessionGlobalShortcutMonitor.h"
#include "Platform/X11GlobalShortcutMonitor.h"
#include "Platform/X11WindowSupport.h"
#include "Platform/XdgAutostartLoginItem.h"

#include <QGuiApplication>
#include <QWindow>

namespace Pondwick {

LinuxServices LinuxServices::build()
{
    LinuxServices services;
    services.environment.credentialStore = [] {
        return std::make_shared<KeychainCredentialStore>(KeychainCredentialStore::forApplication());
    };
    // On a connection of its own: the program's id must reach the portal before any other call.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Outside Wayland this is an unconnected placeholder, which shortcutMonitor leaves untouched.
    const QDBusConnection bus =
        SessionGlobalShortcutMonitor::isWaylandSession(environment)
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("pondwick-shortcut-portal"))
            : QDBusConnection(QString());
    services.settings.monitor = shortcutMonitor(environment, bus, PortalGlobalShortcutMonitor::portalService);
    services.settings.loginItem = std::make_unique<XdgAutostartLoginItem>();
    services.settings.folderDialog = showFolderDialog;
    services.fileDialogs = qtFileDialogs();
    services.model.reachability = std::make_shared<QtNetworkReachability>();
    services.trayIcons.make = [](const QIcon &icon, const QString &toolTip) -> std::unique_ptr<TrayIcon> {
        return std::make_unique<QtTrayIcon>(icon, toolTip);
    };
    // Asked afresh at each call, so a tray that appears after startup is noticed.
    services.trayIcons.isAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return services;
}

// The X11 monitor is created in either case; the portal pointer stays null outside Wayland.
std::unique_ptr<GlobalShortcutMonitor> LinuxServices::shortcutMonitor(const QProcessEnvironment &environment,
                                                                      const QDBusConnection &bus,
                                                                      const QString &portalService)
{
    const bool wayland = SessionGlobalShortcutMonitor::isWaylandSession(environment);
    std::unique_ptr<PortalGlobalShortcutMonitor> portal;
    if (wayland) {
        // describeApplication sets this name, so it should run before build; the fallback is the
        // same id for when it is still empty.
        const QString appId = QGuiApplication::desktopFileName();
        portal = std::make_unique<PortalGlobalShortcutMonitor>(bus, portalService,
                                                               appId.isEmpty() ? QStringLiteral("pondwick") : appId);
        // The token lets the desktop give the focus to the window the press shows: every window
        // of the program carries it, since the press may show any of them.
        portal->useActivationToken = [](const QString &token) {
            const auto windows = QGuiApplication::topLevelWindows();
            for (QWindow *window : windows) {
                // Calling winId() on a window without a platform handle would create its native
                // window, so those are passed over.
                if (window->handle())
                    X11WindowSupport::setStartupId(quint32(window->winId()), token.toUtf8());
            }
        };
    }
    return std::make_unique<SessionGlobalShortcutMonitor>(std::make_unique<X11GlobalShortcutMonitor>(),
                                                          std::move(portal), wayland);
}

} // namespace Pondwick
