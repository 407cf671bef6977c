#pragma once

#include "Platform/DesktopPreferences.h"
#include "Platform/TrayAvailability.h"
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Pondwick::Test {
class ModelHarness;
}

namespace Pondwick::Gallery {

// The settings window's content over real settings and a model among fakes, arranged in the
// states the gallery shows.
class SettingsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Pondwick::SettingsWindowController *controller READ controller CONSTANT)

public:
    explicit SettingsFixture(QObject *parent = nullptr);
    ~SettingsFixture() override;

    SettingsWindowController *controller() const { return m_controller.get(); }

    // One of: "general", "recordingHeld", "refused", "folderMissing", "bothIconsOff", "trayOn",
    // "noTray", "signedIn", "signedOut", and the shortcut bound by the desktop's portal
    // ("portalBound") or grabbed from X on a Wayland session ("onlyInX11Apps"); each also with
    // "Dark" after it, in the dark colours.
    Q_INVOKABLE void arrange(const QString &name);

private:
    QString m_folder;
    DesktopPreferences m_preferences;
    bool m_trayAvailable = true;
    TrayAvailability m_tray{[this] { return m_trayAvailable; }};
    std::unique_ptr<Test::ModelHarness> m_harness;
    std::unique_ptr<SettingsWindowController> m_controller;
};

} // namespace Pondwick::Gallery
