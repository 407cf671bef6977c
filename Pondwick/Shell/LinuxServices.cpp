#include "Shell/LinuxServices.h"

#include "Platform/KeychainCredentialStore.h"
#include "Platform/QtFileDialogs.h"
#include "Platform/QtFolderDialog.h"
#include "Platform/QtNetworkReachability.h"
#include "Platform/QtTrayIcon.h"
#include "Platform/X11GlobalShortcutMonitor.h"
#include "Platform/XdgAutostartLoginItem.h"

namespace Pondwick {

LinuxServices LinuxServices::build()
{
    LinuxServices services;
    services.environment.credentialStore = [] {
        return std::make_shared<KeychainCredentialStore>(KeychainCredentialStore::forApplication());
    };
    services.settings.monitor = std::make_unique<X11GlobalShortcutMonitor>();
    services.settings.loginItem = std::make_unique<XdgAutostartLoginItem>();
    services.settings.folderDialog = showFolderDialog;
    services.fileDialogs = qtFileDialogs();
    services.model.reachability = std::make_shared<QtNetworkReachability>();
    services.trayIcons.make = [](const QIcon &icon, const QString &toolTip) -> std::unique_ptr<TrayIcon> {
        return std::make_unique<QtTrayIcon>(icon, toolTip);
    };
    services.trayIcons.isAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return services;
}

} // namespace Pondwick
