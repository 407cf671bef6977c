#pragma once

#include "Model/AppModel.h"
#include "Platform/DesktopPreferences.h"
#include "Platform/TrayAvailability.h"
#include "Settings/AppSettings.h"
#include "Settings/MenuTree.h"
#include "Settings/SettingsStore.h"
#include "Window/Kit/WindowScheme.h"
#include "Window/SettingsWindow/AccountPanePresenter.h"
#include "Window/SettingsWindow/AppearancePanePresenter.h"
#include "Window/SettingsWindow/GeneralPanePresenter.h"
#include "Window/SettingsWindow/SettingsPane.h"
#include "Window/SettingsWindow/SettingsWindow.h"
#include "Window/SettingsWindow/ShortcutRecorderState.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;

namespace Pondwick {

// What the settings window follows of the desktop; none: light colours, a tray always there.
struct SettingsWindowDesktop {
    DesktopPreferences *preferences = nullptr;
    TrayAvailability *tray = nullptr;
};

// The settings window with its three panes: built at its first opening and kept for the life of
// the program. It opens on the pane chosen last, fits its height to the selected pane with its top
// edge where it was, and keeps its place in the store. Closing only hides it. A recording of the
// shortcut ends whenever the window hides or leaves the General pane.
class SettingsWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int selectedPane READ selectedPaneIndex NOTIFY selectedPaneChanged)
    // The tabs in order, each {label, symbol}.
    Q_PROPERTY(QVariantList panes READ panes CONSTANT)
    Q_PROPERTY(int contentWidth READ contentWidth CONSTANT)
    Q_PROPERTY(Pondwick::GeneralPanePresenter *general READ general CONSTANT)
    Q_PROPERTY(Pondwick::AppearancePanePresenter *appearance READ appearance CONSTANT)
    Q_PROPERTY(Pondwick::AccountPanePresenter *account READ account CONSTANT)
    // The light or dark colours the desktop asks for.
    Q_PROPERTY(Pondwick::WindowScheme *scheme READ scheme CONSTANT)

public:
    // The window's content is 520 points wide.
    static constexpr int width = 520;
    // The store key of the window's frame.
    static const QString frameKey;
    static const QUrl rootItemURL;

    using Desktop = SettingsWindowDesktop;

    // The settings, the model, the engine and the desktop's parts outlive the controller. `connect`
    // starts connecting a Google account (the Account pane's button).
    SettingsWindowController(AppSettings *settings, AppModel *model, std::function<void()> connect,
                             std::shared_ptr<SettingsStore> store, QQmlEngine *engine, Desktop desktop = {},
                             QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // Builds the window when needed, then brings it to the front with the keyboard focus.
    void show();
    // None until the first `show()`.
    SettingsWindow *window() const { return m_window.get(); }
    QQuickItem *rootItem() const { return m_rootItem; }

    SettingsPane selectedPane() const { return m_selected; }
    int selectedPaneIndex() const { return int(m_selected); }
    // A tab chosen: remembered in the store, and the window fitted to it.
    Q_INVOKABLE void select(int index);
    // A pane's full height (the tab bar included); the window follows the selected pane's.
    Q_INVOKABLE void reportPaneHeight(int index, qreal height);

    static QVariantList panes();
    static int contentWidth() { return width; }
    GeneralPanePresenter *general() const { return m_general.get(); }
    AppearancePanePresenter *appearance() const { return m_appearance.get(); }
    AccountPanePresenter *account() const { return m_account.get(); }
    WindowScheme *scheme() const { return m_scheme.get(); }
    ShortcutRecorderState *recorder() const { return m_recorder.get(); }

    // The menus whose keys the recorder refuses; not owned.
    void setMenu(const MenuTree *menu) { m_recorder->menu = menu; }

signals:
    void selectedPaneChanged();

private:
    bool makeWindow();
    void fitWindow();
    void place();
    void saveFrame();
    void paneAppears(SettingsPane pane);
    void paneDisappears(SettingsPane pane);
    void visibilityChanged(bool visible);

    AppSettings *m_settings;
    AppModel *m_model;
    std::shared_ptr<SettingsStore> m_store;
    QQmlEngine *m_engine;
    std::unique_ptr<WindowScheme> m_scheme;
    std::unique_ptr<ShortcutRecorderState> m_recorder;
    std::unique_ptr<GeneralPanePresenter> m_general;
    std::unique_ptr<AppearancePanePresenter> m_appearance;
    std::unique_ptr<AccountPanePresenter> m_account;
    SettingsPane m_selected = SettingsPane::General;
    std::array<qreal, 3> m_paneHeights{};
    std::unique_ptr<SettingsWindow> m_window;
    QQuickItem *m_rootItem = nullptr;
    bool m_isOnScreen = false;
};

} // namespace Pondwick
