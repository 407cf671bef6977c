#pragma once

#include "Model/AppEnvironment.h"
#include "Model/AppModel.h"
#include "Settings/AppSettings.h"
#include "Shell/LaunchRequest.h"
#include "Shell/LinuxServices.h"
#include "Window/SearchPanelController.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <memory>

namespace Pondwick {

// Owns every long-lived object of the program and connects them: the environment, the settings,
// the app model and the search window's controller, and the files handed over before launching
// finished. The settings exist before the event loop runs; the model and the window once launching
// has finished. Every callback it installs holds its target weakly and does nothing, or answers
// empty, once the target is gone.
//
// Later parts join here: the tray icon after the shortcut is applied, the menus before the model
// is made, and the settings window through `openSettings()`, `settings()` and the model.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The program's: the desktop's services, and the environment live() builds with them.
    explicit AppDelegate(LinuxServices services = LinuxServices::build(), QObject *parent = nullptr);
    // A given environment, with the services for the settings and the model.
    AppDelegate(AppEnvironment environment, LinuxServices &&services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Made on first use, from the environment's settings store.
    AppSettings &settings();
    // Made on first use; its first use is at the end of launching.
    AppModel &model();
    // None until launching has finished.
    SearchPanelController *panelController() const { return m_panelController.get(); }

    // Builds the window, installs the callbacks, registers the shortcut and shows the window, then
    // hands over the files that came before. False when the window's content cannot be made.
    bool finishLaunching();
    // Files opened with the program: uploaded to My Drive once the window exists.
    void open(const QStringList &files);
    // The program was launched again without files.
    void reopen();
    void handle(const LaunchRequest &request);

    // The settings: the desktop entry's "Settings" action. Asked before launching finished, it
    // waits for the end of launching.
    void openSettings();

private:
    // The model's two dialog hooks; each holds the controller weakly.
    static QCoro::Task<std::optional<QString>> askWhereToSave(QPointer<SearchPanelController> controller,
                                                              QString suggestedName, std::stop_token token);
    static QCoro::Task<QStringList> chooseFiles(QPointer<SearchPanelController> controller, std::stop_token token);
    void installCallbacks();

    AppEnvironment m_environment;
    LinuxServices m_services; // each part moved out once, when its owner is made
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<SearchPanelController> m_panelController;
    QStringList m_filesBeforeLaunch;
    bool m_opensSettingsAtLaunch = false;
};

} // namespace Pondwick
