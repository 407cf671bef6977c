#pragma once

#include "Model/AppEnvironment.h"
#include "Model/AppModel.h"
#include "Platform/DesktopPreferences.h"
#include "Platform/SettingsPortal.h"
#include "Platform/TrayAvailability.h"
#include "Settings/AppSettings.h"
#include "Settings/MenuTree.h"
#include "Shell/LaunchRequest.h"
#include "Shell/LinuxServices.h"
#include "Shell/StatusItem.h"
#include "Window/About/AboutWindow.h"
#include "Window/Kit/WindowScheme.h"
#include "Window/Menus/MenuCommands.h"
#include "Window/Panel/SearchPanelController.h"
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace Pondwick {

class SearchPanel;

// Owns every long-lived object of the program and connects them: the environment, the settings,
// the app model, the search window's controller, the menus' commands, the tray icon, the About
// window, and the files handed over before launching finished. The settings exist before the event
// loop runs; the model and the window once launching has finished. Every callback it installs holds
// its target weakly and does nothing, or answers empty, once the target is gone.
//
// The settings window is made at its first opening.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The program's: the desktop's services, and the environment live() builds with them.
    explicit AppDelegate(LinuxServices services = LinuxServices::build(), QObject *parent = nullptr);
    // A given environment, with the services for the settings, the model and the tray icon.
    AppDelegate(AppEnvironment environment, LinuxServices &&services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Made on first use, from the environment's settings store.
    AppSettings &settings();
    // Made on first use; its first use is at the end of launching.
    AppModel &model();
    // None until launching has finished.
    SearchPanelController *panelController() const { return m_panelController.get(); }
    // None until the settings window is first opened.
    SettingsWindowController *settingsWindow() const { return m_settingsWindow.get(); }
    MenuCommands *menuCommands() const { return m_commands.get(); }
    StatusItem &statusItem() const { return *m_statusItem; }
    // None until first shown.
    AboutWindow *aboutWindow() const { return m_aboutWindow.get(); }
    // What the desktop prefers for the windows' look, as the settings portal reports it.
    DesktopPreferences &desktopPreferences() const { return *m_preferences; }
    // The search window's context menu while it is open.
    QMenu *contextMenu() const { return m_contextMenu; }

    // Builds the window, installs the callbacks, registers the shortcut and shows the window, then
    // hands over the files that came before. False when the window's content cannot be made.
    bool finishLaunching();
    // Files opened with the program: uploaded to My Drive once the window exists.
    void open(const QStringList &files);
    // The program was launched again without files.
    void reopen();
    void handle(const LaunchRequest &request);
    // The settings: the "Settings…" items, Ctrl+, and the desktop entry's "Settings" action.
    // Asked before launching finished, it waits for the end of launching.
    void openSettings();
    // The About window, made at the first opening and brought to the front at each.
    void showAbout();
    // Takes every window of the program off the screen.
    void hideWindows();
    // After a change of the taskbar or tray icon setting.
    void applyIcons();
    // Makes or removes the tray icon to match its setting.
    void updateStatusItem();
    // Opens the main menu as a context menu at a point of the desktop.
    void showContextMenu(QPoint at);

private:
    // The model's two dialog hooks; each holds the controller weakly.
    static QCoro::Task<std::optional<QString>> askWhereToSave(QPointer<SearchPanelController> controller,
                                                              QString suggestedName, std::stop_token token);
    static QCoro::Task<QStringList> chooseFiles(QPointer<SearchPanelController> controller, std::stop_token token);
    void installCallbacks();
    MenuCommands::Hooks menuHooks(SearchPanel *panel);
    // The windows' icon, once: after the search window's first frame, or before another window
    // shows, whichever comes first.
    void giveWindowsIcon();
    // Starts loading views (paths in the QML module's window folder) on the loader thread.
    void loadViews(std::initializer_list<const char *> views);
    // The views' engine, made on first need.
    QQmlEngine &engine();
    // Whether the desktop shows a tray, watched by the settings; made on first need.
    TrayAvailability &trayAvailability();

    AppEnvironment m_environment;
    LinuxServices m_services; // each part moved out once, when its owner is made
    // Whether the desktop shows a tray: asked first when something shows the answer (the settings).
    std::function<bool()> m_asksTray;
    std::unique_ptr<QQmlEngine> m_engine;
    // The search window's view, loading on QML's loader thread from the start until the window is
    // made: its imports load while the rest of the start runs.
    std::unique_ptr<QQmlComponent> m_viewLoading;
    // Views loading on the loader thread ahead of their first use: the start view while the root
    // view is made, and the results area the first key brings after the first frame. The controls
    // module comes only with the first tooltip or menu.
    std::vector<std::unique_ptr<QQmlComponent>> m_laterViews;
    bool m_launched = false;
    bool m_gaveWindowsIcon = false;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<DesktopPreferences> m_preferences;
    std::unique_ptr<SettingsPortal> m_settingsPortal;
    std::unique_ptr<WindowScheme> m_aboutScheme;
    std::unique_ptr<TrayAvailability> m_trayAvailability;
    std::unique_ptr<SearchPanelController> m_panelController;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<MenuCommands> m_commands;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<AboutWindow> m_aboutWindow;
    QPointer<QMenu> m_contextMenu;
    QStringList m_filesBeforeLaunch;
    bool m_opensSettingsAtLaunch = false;
};

} // namespace Pondwick
