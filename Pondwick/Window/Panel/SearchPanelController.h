#pragma once

#include "Platform/DesktopPreferences.h"
#include "Platform/FileDialogs.h"
#include "Settings/SettingsStore.h"
#include "Model/AppModel.h"
#include "Window/Panel/AppModelPresenter.h"
#include "Window/Panel/BackdropSurface.h"
#include "Window/Panel/FooterPresenter.h"
#include "Window/Panel/LargeViewBackdrop.h"
#include "Window/Panel/PanelDesktop.h"
#include "Window/Panel/PanelLayout.h"
#include "Window/Panel/PanelWindow.h"
#include "Window/Panel/SearchPanelPresenter.h"
#include "Window/Results/ResultsAreaPresenter.h"
#include "Window/SearchField/SearchFieldPresenter.h"
#include "Window/Start/HomeViewPresenter.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Pondwick {

class AppModel;

// The settings key of the compact window's top-left corner, "{x, y}".
inline const QString panelTopLeftKey = QStringLiteral("panelTopLeft");

// What the controller drives and reads; the program's own in the running application, fakes in tests.
struct SearchPanelPlatform {
    std::unique_ptr<PanelWindow> window;
    std::shared_ptr<PanelDesktop> desktop;
    // Where "panelTopLeft" lives.
    std::shared_ptr<SettingsStore> store;
    // Makes the large view's backdrop window, on first use.
    std::function<std::unique_ptr<BackdropSurface>()> makeBackdrop;
    // The save and open dialogs; the window steps aside while one is open.
    FileDialogs dialogs;
    // The desktop's wish for less motion; none: the full effect. Not owned; it outlives the controller.
    DesktopPreferences *preferences = nullptr;
};

// Owns the one search window for the life of the process: shows, hides and places it, sizes it
// to the height its content reports, follows the large-view setting, shows the backdrop of the
// large view and asks for save locations and files to upload. Tells the model when the window
// comes and goes. Main thread only; every callback it hands out does nothing once it is gone.
// It builds the presenters of the window's views over the model; the root view reads them here.
class SearchPanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Pondwick::PanelLayout *layout READ layout CONSTANT)
    // The model as the views read it, with its result and upload lists.
    Q_PROPERTY(Pondwick::AppModelPresenter *app READ app CONSTANT)
    Q_PROPERTY(Pondwick::SearchPanelPresenter *panel READ panel CONSTANT)
    Q_PROPERTY(Pondwick::SearchFieldPresenter *searchField READ searchField CONSTANT)
    Q_PROPERTY(Pondwick::ResultsAreaPresenter *resultsArea READ resultsArea CONSTANT)
    Q_PROPERTY(Pondwick::HomeViewPresenter *home READ home CONSTANT)
    Q_PROPERTY(Pondwick::FooterPresenter *footer READ footer CONSTANT)

public:
    using Platform = SearchPanelPlatform;
    using Clock = std::chrono::nanoseconds;

    static constexpr std::chrono::milliseconds closeDuration{130};
    static constexpr std::chrono::milliseconds backdropHideDuration{180};
    static constexpr std::chrono::milliseconds focusLossGuard{300};
    static constexpr std::chrono::milliseconds escapeDebounce{100};
    static constexpr std::chrono::milliseconds mouseUpPoll{50};
    static constexpr std::chrono::milliseconds afterDragDelay{400};
    // The longest the first show waits for the account to be known.
    static constexpr std::chrono::milliseconds firstShowWait{100};

    // The first show is due once the account is known (the content has its height then), or once
    // it has waited `firstShowWait`.
    static bool isFirstShowDue(AppModel::Account account, Clock waited);

    // Builds nothing on screen. The model outlives the controller.
    SearchPanelController(AppModel *model, Platform platform, QObject *parent = nullptr);
    ~SearchPanelController() override;

    PanelLayout *layout() const { return m_layout; }
    AppModelPresenter *app() const { return m_app; }
    SearchPanelPresenter *panel() const { return m_panel; }
    SearchFieldPresenter *searchField() const { return m_searchField; }
    ResultsAreaPresenter *resultsArea() const { return m_resultsArea; }
    HomeViewPresenter *home() const { return m_home; }
    FooterPresenter *footer() const { return m_footer; }
    PanelWindow &window() const { return *m_window; }
    // None until first shown.
    LargeViewBackdrop *backdrop() const { return m_backdrop; }

    // Brings the window on screen, in front, with the keyboard focus; placed anew when it was hidden.
    void show();
    // The first show at launch: shows once it is due, so that the first frame has the height of
    // what it shows. A show meanwhile ends the wait.
    void showWhenDue();
    // Plays the closing animation, then takes the window away.
    void hide();
    // The taskbar launcher and a second launch: hide or show, ignoring a toggle right after a
    // focus loss took the window away (the click that caused it).
    void toggle();
    // The global shortcut: hide the window when it has the focus, else show it.
    void handleShortcut();
    // The large-view setting changed.
    void applyLargeViewSetting();

    // Escape: clears the query, or hides the window when it is empty.
    Q_INVOKABLE void handleEscape();
    // The content's full height, margins included; applied on the next turn, top edge fixed.
    Q_INVOKABLE void setHeight(double height);
    // The part of that height the result list takes (0 without a list), so that the list can be
    // capped to keep the window's bottom on the screen.
    Q_INVOKABLE void setListHeight(double height);
    // A press on an empty area: the user moves the window.
    Q_INVOKABLE void startMove();
    // Opens the program's menu at the pointer, for an item that takes right-clicks itself.
    Q_INVOKABLE void showMenu();

    // Opens the program's menu at a point of the desktop; installed by the application. The window
    // asks for it on a right-click that no item takes and on the Menu key.
    std::function<void(QPoint at)> onMenuRequest;

    // The save dialog of a download; the window steps aside while it is open.
    QCoro::Task<std::optional<QString>> askWhereToSave(QString suggestedName, std::stop_token token);
    // The open dialog of uploads.
    QCoro::Task<QStringList> chooseFilesToUpload(std::stop_token token);

    // The state the rules run on, read by tests.
    qint64 hideGeneration() const { return m_hideGeneration; }
    std::optional<Clock> lastFocusLoss() const { return m_lastFocusLoss; }
    std::optional<Clock> lastEscape() const { return m_lastEscape; }
    bool isWaitingForMouseUp() const { return m_mouseUpTimer != 0; }

private:
    bool isOnScreen() const { return m_window->isOnScreen(); }
    bool animates() const;
    void finishHide();
    // Takes the window and the backdrop away at once; the focus-out that follows is ours.
    void orderOut();
    void hideAfterFocusLoss();
    // Takes the window away without animation and without telling the model; true when it was shown.
    bool stepAside();
    void removeBackdrop();
    void windowDidResignKey();
    void waitForMouseUp();
    void checkMouseUp(quint64 dragMark);
    void stopWaitingForMouseUp();
    void windowDidMove();

    // `pointerScreen` is the screen under the pointer (none when there is no screen).
    void updateLayout(const std::optional<ScreenArea> &screen, const std::optional<ScreenArea> &pointerScreen);
    void placeOnScreen(const std::optional<ScreenArea> &pointerScreen);
    // The frame `placeOnScreen()` gives for a layout; none without any screen.
    std::optional<QRectF> placement(bool large, double width, const std::optional<ScreenArea> &pointerScreen) const;
    std::optional<ScreenArea> screenUnderPointer() const;
    std::optional<QPointF> savedTopLeft() const;
    void setFrame(const QRectF &frame);
    void scheduleReports();
    void applyPendingReports();
    void showIfDue();
    // The largest list that keeps the content's bottom on the screen the frame stands on.
    double listHeightFor(const QRectF &frame) const;
    void updateBackdrop();
    LargeViewBackdrop &ensureBackdrop();

    AppModel *m_model;
    PanelLayout *m_layout;
    AppModelPresenter *m_app;
    SearchPanelPresenter *m_panel;
    SearchFieldPresenter *m_searchField;
    ResultsAreaPresenter *m_resultsArea;
    HomeViewPresenter *m_home;
    FooterPresenter *m_footer;
    std::unique_ptr<PanelWindow> m_window;
    std::shared_ptr<PanelDesktop> m_desktop;
    std::shared_ptr<SettingsStore> m_store;
    std::function<std::unique_ptr<BackdropSurface>()> m_makeBackdrop;
    FileDialogs m_dialogs;
    LargeViewBackdrop *m_backdrop = nullptr;

    bool m_isPlacing = false;
    bool m_isHidingOnPurpose = false;
    // A hide() waits for its closing animation to end.
    bool m_isClosing = false;
    std::optional<Clock> m_lastFocusLoss;
    std::optional<Clock> m_lastEscape;
    std::optional<double> m_pendingHeight;
    bool m_reportsScheduled = false;
    // Since when the first show waits, and its timer.
    std::optional<Clock> m_firstShowAsked;
    quint64 m_firstShowTimer = 0;
    qint64 m_hideGeneration = 0;
    quint64 m_mouseUpTimer = 0;
    // The last top-left corner the controller gave the window: a move to it is never the user's.
    std::optional<QPointF> m_lastPlacedTopLeft;
    // The list's most height by the layout alone, and the last sizes the content reported.
    double m_baseListHeight = PanelPlacement::compactListHeight;
    std::optional<double> m_reportedHeight;
    double m_reportedListHeight = 0;
};

} // namespace Pondwick
