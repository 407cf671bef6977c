#include "Shell/AppDelegate.h"
#include "Shell/ApplicationSetup.h"

#include "Window/Kit/QmlFactory.h"
#include "Window/Menus/MainMenu.h"
#include "Window/Menus/MenuPopup.h"
#include "Window/Panel/BackdropWindow.h"
#include "Window/Panel/QtPanelDesktop.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QPointer>

namespace Pondwick {

AppDelegate::AppDelegate(LinuxServices services, QObject *parent)
    : AppDelegate(AppEnvironment::live(services.environment), std::move(services), parent)
{
}

AppDelegate::AppDelegate(AppEnvironment environment, LinuxServices &&services, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_services(std::move(services)),
      m_asksTray(m_services.trayIcons.isAvailable), m_preferences(std::make_unique<DesktopPreferences>()),
      m_statusItem(std::make_unique<StatusItem>(std::move(m_services.trayIcons)))
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_viewLoading =
            std::make_unique<QQmlComponent>(&engine(), SearchPanel::rootItemURL, QQmlComponent::Asynchronous);
}

AppDelegate::~AppDelegate()
{
    // The windows and menus first: they refer to the commands and the model, which refers to the settings.
    m_settingsWindow.reset();
    delete m_contextMenu;
    m_statusItem.reset();
    m_aboutWindow.reset();
    m_panelController.reset();
    m_commands.reset();
    m_model.reset();
    m_settings.reset();
}

AppSettings &AppDelegate::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<AppSettings>(m_environment.settingsStore, std::move(m_services.settings));
    return *m_settings;
}

QQmlEngine &AppDelegate::engine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        QmlFactory::keepOffline(*m_engine);
    }
    return *m_engine;
}

TrayAvailability &AppDelegate::trayAvailability()
{
    // Asking waits on the session bus and the X server; only the settings show the answer.
    if (!m_trayAvailability)
        m_trayAvailability = std::make_unique<TrayAvailability>(m_asksTray);
    return *m_trayAvailability;
}

AppModel &AppDelegate::model()
{
    if (!m_model)
        m_model = std::make_unique<AppModel>(m_environment, &settings(), std::move(m_services.model));
    return *m_model;
}

bool AppDelegate::finishLaunching()
{
    MenuTree mainMenu = MainMenu::make();
    AppModel &model = this->model();

    auto window = std::make_unique<SearchPanel>();
    SearchPanel *panel = window.get();
    SearchPanelController::Platform platform;
    platform.window = std::move(window);
    platform.desktop = std::make_shared<QtPanelDesktop>();
    platform.store = m_environment.settingsStore;
    platform.makeBackdrop = [panel] { return std::make_unique<BackdropWindow>(panel); };
    platform.dialogs = m_services.fileDialogs;
    platform.preferences = m_preferences.get();
    m_panelController = std::make_unique<SearchPanelController>(&model, std::move(platform));

    m_settingsPortal = std::make_unique<SettingsPortal>(m_preferences.get());
    m_settingsPortal->watchSessionPortal();

    // The start view follows the saved sign-in's answer, before the first frame: its files load on
    // the loader thread while the root view is made, which needs nothing more of that thread.
    const bool hosted =
        panel->hostRootItem(engine(), {{QStringLiteral("controller"), QVariant::fromValue(m_panelController.get())}},
                            [this] { loadViews({"Start/HomeView.qml"}); });
    m_viewLoading.reset();
    if (!hosted)
        return false;
    m_launched = true;
    // Queued: set while the frame is being swapped, it would go out with that frame's work.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = connect(
        panel, &QQuickWindow::frameSwapped, this,
        [this, firstFrame] {
            disconnect(*firstFrame);
            // Registering the shortcut reads the keyboard's layout from the X server twice (6-9 ms
            // of waiting); the window shows at launch anyway, so that waits for its first frame.
            settings().applyShortcut();
            // So does the tray icon: showing it asks the desktop over the session bus.
            updateStatusItem();
            giveWindowsIcon();
            loadViews({"Results/ResultsArea.qml"});
        },
        Qt::QueuedConnection);
    m_commands = std::make_unique<MenuCommands>(&model, std::move(mainMenu), menuHooks(panel));
    if (!panel->hostMenuShortcuts(*m_engine, m_commands.get()))
        return false;

    installCallbacks();
    m_panelController->showWhenDue();
    if (!m_filesBeforeLaunch.isEmpty()) {
        m_panelController->show();
        model.uploadFiles(std::exchange(m_filesBeforeLaunch, {}), UploadQueue::Destination::myDrive());
    }
    if (std::exchange(m_opensSettingsAtLaunch, false))
        openSettings();
    return true;
}

void AppDelegate::openSettings()
{
    if (!m_panelController) {
        m_opensSettingsAtLaunch = true;
        return;
    }
    if (!m_settingsWindow) {
        const QPointer<SearchPanelController> controller = m_panelController.get();
        AppModel *model = &this->model();
        // The Account pane's Connect: the search window leads the sign-in.
        auto connect = [controller, model] {
            if (controller)
                controller->show();
            model->signIn();
        };
        m_settingsWindow = std::make_unique<SettingsWindowController>(
            &settings(), model, std::move(connect), m_environment.settingsStore, m_engine.get(),
            SettingsWindowController::Desktop{m_preferences.get(), &trayAvailability()});
        // The recorder refuses the keys the menus bind.
        if (m_commands)
            m_settingsWindow->setMenu(&m_commands->mainMenu());
    }
    giveWindowsIcon();
    m_settingsWindow->show();
}

MenuCommands::Hooks AppDelegate::menuHooks(SearchPanel *panel)
{
    // The commands live no longer than the delegate and the window.
    MenuCommands::Hooks hooks;
    hooks.showSearch = [this] {
        if (m_panelController)
            m_panelController->show();
    };
    hooks.openSettings = [this] { openSettings(); };
    hooks.showAbout = [this] { showAbout(); };
    hooks.hide = [this] { hideWindows(); };
    hooks.quit = [cancelDialogs = m_services.fileDialogs.cancelAll] {
        // An open file dialog ends as cancelled, so that the work waiting for it ends too.
        if (cancelDialogs)
            cancelDialogs();
        QCoreApplication::quit();
    };
    hooks.editText = [panel](const char *method) { panel->invokeOnFocusedField(method); };
    hooks.openURL = m_environment.openURL;
    hooks.isDialogOpen = m_services.fileDialogs.isAnyOpen;
    return hooks;
}

void AppDelegate::installCallbacks()
{
    const QPointer<SearchPanelController> controller = m_panelController.get();
    AppModel &model = this->model();
    model.onNeedsWindow = [controller] {
        if (controller)
            controller->show();
    };
    model.chooseSaveLocation = [controller](QString suggestedName, std::stop_token token) {
        return askWhereToSave(controller, std::move(suggestedName), std::move(token));
    };
    model.chooseFiles = [controller](std::stop_token token) { return chooseFiles(controller, std::move(token)); };
    settings().onShortcut = [controller] {
        if (controller)
            controller->handleShortcut();
    };
    settings().onIconsChange = [self = QPointer(this)] {
        if (self)
            self->applyIcons();
    };
    settings().onLargeViewChange = [controller] {
        if (controller)
            controller->applyLargeViewSetting();
    };
    m_panelController->onMenuRequest = [self = QPointer(this)](QPoint at) {
        if (self)
            self->showContextMenu(at);
    };
    m_statusItem->onClick = [controller] {
        if (controller)
            controller->toggle();
    };
    m_statusItem->fillMenu = [self = QPointer(this)](QMenu &menu) {
        if (self)
            MenuPopup::fill(menu, MainMenu::statusMenu(self->settings().shortcut()), *self->m_commands);
    };
}

QCoro::Task<std::optional<QString>> AppDelegate::askWhereToSave(QPointer<SearchPanelController> controller,
                                                                QString suggestedName, std::stop_token token)
{
    if (!controller)
        co_return std::nullopt;
    co_return co_await controller->askWhereToSave(std::move(suggestedName), std::move(token));
}

QCoro::Task<QStringList> AppDelegate::chooseFiles(QPointer<SearchPanelController> controller, std::stop_token token)
{
    if (!controller)
        co_return QStringList();
    co_return co_await controller->chooseFilesToUpload(std::move(token));
}

void AppDelegate::open(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (!m_panelController) {
        m_filesBeforeLaunch.append(files);
        return;
    }
    m_panelController->show();
    model().uploadFiles(files, UploadQueue::Destination::myDrive());
}

void AppDelegate::reopen()
{
    if (m_panelController)
        m_panelController->toggle();
}

void AppDelegate::handle(const LaunchRequest &request)
{
    switch (request.kind) {
    case LaunchRequest::Kind::open:
        open(request.files);
        break;
    case LaunchRequest::Kind::reopen:
        reopen();
        break;
    case LaunchRequest::Kind::settings:
        openSettings();
        break;
    }
}

void AppDelegate::showAbout()
{
    if (!m_launched)
        return;
    giveWindowsIcon();
    if (!m_aboutWindow) {
        m_aboutScheme = std::make_unique<WindowScheme>(m_preferences.get());
        m_aboutWindow = std::make_unique<AboutWindow>(*m_engine, m_aboutScheme.get());
        m_aboutWindow->presenter().openURL = m_environment.openURL;
    }
    if (m_aboutWindow->isReady())
        m_aboutWindow->present();
}

void AppDelegate::giveWindowsIcon()
{
    if (!std::exchange(m_gaveWindowsIcon, true))
        ApplicationSetup::giveWindowsIcon();
}

void AppDelegate::loadViews(std::initializer_list<const char *> views)
{
    for (const char *view : views) {
        const QUrl url = SearchPanel::rootItemURL.resolved(QUrl(QStringLiteral("../") + QLatin1String(view)));
        m_laterViews.push_back(std::make_unique<QQmlComponent>(m_engine.get(), url, QQmlComponent::Asynchronous));
    }
}

void AppDelegate::hideWindows()
{
    if (m_settingsWindow && m_settingsWindow->window())
        m_settingsWindow->window()->hide();
    if (m_panelController)
        m_panelController->hide();
    if (m_aboutWindow)
        m_aboutWindow->hide();
}

void AppDelegate::applyIcons()
{
    // The search window never has a taskbar entry, so only the tray icon follows. (An open settings
    // window, once there is one, comes to the front again here on the next turn.)
    updateStatusItem();
}

void AppDelegate::updateStatusItem()
{
    m_statusItem->update(settings().showsMenuBarIcon());
}

void AppDelegate::showContextMenu(QPoint at)
{
    if (!m_commands || !m_panelController)
        return;
    delete m_contextMenu;
    m_contextMenu = new QMenu;
    m_contextMenu->setAttribute(Qt::WA_DeleteOnClose);
    MenuPopup::fill(*m_contextMenu, m_commands->mainMenu(), *m_commands);
    // A popup of the search window: the window keeps counting as active while it is open.
    if (auto *panel = dynamic_cast<QWindow *>(&m_panelController->window())) {
        m_contextMenu->winId();
        m_contextMenu->windowHandle()->setTransientParent(panel);
    }
    m_contextMenu->popup(at);
}

} // namespace Pondwick
