#pragma once

#include "Model/AppEnvironment.h"
#include "Model/AppModelPlatform.h"
#include "Platform/FileDialogs.h"
#include "Platform/TrayIcon.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include "Settings/AppSettings.h"

namespace Pondwick {

// The Linux services of the running program, built in this one place and handed down, so that the
// settings and the model see only their interfaces:
//   settings     the global shortcut (the desktop portal on a Wayland session that offers it, else
//                the X11 key grab), the XDG autostart entry, the folder dialog
//   fileDialogs  the search window's save and open dialogs
//   environment  the keyring (Secret Service) that keeps the saved sign-in
//   model        the network reachability of the desktop's network backend
//   trayIcons    the system tray's icons (QSystemTrayIcon, a StatusNotifierItem where hosted)
//
// The application delegate builds them once, after the QApplication exists (the key grab uses its
// X connection), and moves each part into its owner:
//
//     LinuxServices services = LinuxServices::build();
//     AppEnvironment environment = AppEnvironment::live(services.environment);
//     auto settings = std::make_unique<AppSettings>(environment.settingsStore, std::move(services.settings));
//     auto model = std::make_unique<AppModel>(environment, settings.get(), std::move(services.model));
//     auto statusItem = std::make_unique<StatusItem>(std::move(services.trayIcons));
struct LinuxServices {
    AppEnvironment::Sources environment;
    AppSettingsServices settings;
    AppModelPlatform model;
    FileDialogs fileDialogs;
    TrayIcons trayIcons;

    static LinuxServices build();

    // The global shortcut for the session `environment` describes: on a Wayland session, the portal
    // named `portalService` on `bus` where it offers global shortcuts; the X11 grab otherwise.
    static std::unique_ptr<GlobalShortcutMonitor> shortcutMonitor(const QProcessEnvironment &environment,
                                                                  const QDBusConnection &bus,
                                                                  const QString &portalService);
};

} // namespace Pondwick
