/*
 * Runs the life of the search window: showing, hiding, placing and sizing it, with the backdrop
 * and the model kept in step. Requests come in through the public methods, the callbacks set on
 * the window and the signals of the search field and the model. Delayed work goes through the
 * desktop's scheduler and checks on arrival whether it still applies; for closing and focus loss,
 * a generation number raised by shows and hides decides that. Heights reported by the content are
 * collected and applied together, and the resulting frame in turn limits the height of the result
 * list.
 */
#include "Window/Panel/SearchPanelController.h"

#include "Model/AppModel.h"

#include <QPointer>

#include <cmath>

namespace Pondwick {

using namespace std::chrono_literals;
namespace Placement = PanelPlacement;

namespace {

// A dialog that fails, or that there is none of, counts as cancelled.
template<typename T, typename Dialog, typename... Args> QCoro::Task<T> answerOrNothing(Dialog dialog, Args... args)
{
    // The empty value is what a caller sees for a cancelled dialog: no file name for a save, an
    // empty list for an upload.
    if (!dialog)
        co_return T{};
    try {
        // Awaited here instead of handing the dialog's task on, so that an exception thrown after
        // the dialog has been open for a while still lands in the catch below.
        co_return co_await dialog(std::move(args)...);
    } catch (...) {
        co_return T{};
    }
}

} // namespace

// Members are initialised in the order the header declares them: the layout must come before the
// panel presenter, and the app presenter before the home presenter, which takes its recent file.
SearchPanelController::SearchPanelController(AppModel *model, Platform platform, QObject *parent)
    : QObject(parent), m_model(model), m_layout(new PanelLayout(this)), m_app(new AppModelPresenter(model, this)),
      m_panel(new SearchPanelPresenter(model, m_layout, platform.preferences, this)),
      m_searchField(new SearchFieldPresenter(model, this)), m_resultsArea(new ResultsAreaPresenter(model, this)),
      m_home(new HomeViewPresenter(model, m_app->recentFile(), this)), m_footer(new FooterPresenter(model, this)),
      m_window(std::move(platform.window)), m_desktop(std::move(platform.desktop)), m_store(std::move(platform.store)),
      m_makeBackdrop(std::move(platform.makeBackdrop)), m_dialogs(std::move(platform.dialogs))
{
    // The signal connected next reports only later changes, so the starting value is handed over
    // once by hand.
    m_resultsArea->setMaxListHeight(m_layout->maxListHeight());
    connect(m_layout, &PanelLayout::maxListHeightChanged, this,
            [this] { m_resultsArea->setMaxListHeight(m_layout->maxListHeight()); });
    connect(m_searchField, &SearchFieldPresenter::dismissRequested, this, &SearchPanelController::handleEscape);
    // On the next turn: the views follow the account first and report their new height.
    connect(m_model, &AppModel::accountChanged, this, [this] {
        // Matters only while a first show is waiting. By the time the scheduled call runs, show()
        // may have ended that wait, so showIfDue() tests it again.
        if (m_firstShowAsked)
            m_desktop->schedule(0ms, [self = QPointer(this)] {
                if (self)
                    self->showIfDue();
            });
    });

    // A QPointer becomes null when the controller is destroyed, so callbacks that outlast it do
    // nothing.
    QPointer self(this);
    m_window->onResignKey = [self] {
        if (self)
            self->windowDidResignKey();
    };
    m_window->onMove = [self] {
        if (self)
            self->windowDidMove();
    };
    m_window->onCancel = [self] {
        if (self)
            self->handleEscape();
    };
    m_window->onContextMenu = [self](QPoint at) {
        if (self && self->onMenuRequest)
            self->onMenuRequest(at);
    };
}

SearchPanelController::~SearchPanelController()
{
    stopWaitingForMouseUp();
    if (m_firstShowTimer != 0)
        m_desktop->cancel(m_firstShowTimer);
    // The QPointer in these callbacks is cleared only in QObject's destructor, after the members
    // are gone. Without the resets, a callback fired while the window is being destroyed would
    // reach a half-destroyed controller.
    m_window->onResignKey = nullptr;
    m_window->onMove = nullptr;
    m_window->onCancel = nullptr;
    m_window->onContextMenu = nullptr;
}

bool SearchPanelController::animates() const
{
    return m_model->settings()->animatesPanel();
}

bool SearchPanelController::isFirstShowDue(AppModel::Account account, Clock waited)
{
    // While the account is Checking, 40 ms of waiting gives false and 100 ms gives true; with any
    // other account state the answer is true at once.
    return account != AppModel::Account::Checking || waited >= firstShowWait;
}

void SearchPanelController::showWhenDue()
{
    if (isOnScreen())
        return;
    m_firstShowAsked = m_desktop->monotonicNow();
    // Scheduled before the check below: if the show is already due, show() finds this timer and
    // cancels it.
    m_firstShowTimer = m_desktop->schedule(firstShowWait, [self = QPointer(this)] {
        if (self && self->m_firstShowAsked) {
            // The timer has fired, so its number is cleared before show() would try to cancel it.
            self->m_firstShowTimer = 0;
            self->show();
        }
    });
    showIfDue();
}

void SearchPanelController::showIfDue()
{
    if (m_firstShowAsked && isFirstShowDue(m_model->account(), m_desktop->monotonicNow() - *m_firstShowAsked))
        show();
}

void SearchPanelController::show()
{
    // Voids the end of a hide() still playing its animation, and a focus-loss check still pending.
    ++m_hideGeneration;
    m_isClosing = false;
    m_firstShowAsked.reset();
    if (m_firstShowTimer != 0)
        m_desktop->cancel(std::exchange(m_firstShowTimer, 0));
    // A window in its closing animation still counts as on screen: it keeps its place and is only
    // brought forward again.
    if (!isOnScreen()) {
        // The pointer is asked once: each time is a round trip to the display server.
        const auto pointerScreen = screenUnderPointer();
        // The layout comes first, as its width and list height shape the content that
        // settleContent() then measures. Placing comes last, so that it can use a height reported
        // on the way.
        updateLayout(pointerScreen, pointerScreen);
        // Shown at the height of what it shows, not first at the last one.
        m_window->settleContent();
        placeOnScreen(pointerScreen);
        // Takes the height now instead of on the next turn. The turn already scheduled then finds
        // no height pending and only works out the list's limit again.
        if (m_pendingHeight)
            applyPendingReports();
        // With animation the content starts out hidden and the scheduled call below presents it;
        // without, it is presented from the start.
        m_model->setPanelPresented(!animates());
    }
    // Must come before updateBackdrop(), which shows the backdrop only for a window that is on
    // screen.
    m_window->orderFrontAndActivate();
    updateBackdrop();
    m_model->panelDidShow();
    // On the next turn, so that the content plays its opening animation from the hidden state.
    m_desktop->schedule(0ms, [model = QPointer(m_model), self = QPointer(this)] {
        if (!model)
            return;
        model->setPanelPresented(true);
        if (self && !model->query().isEmpty())
            self->m_window->selectAllInFocusedField();
    });
}

void SearchPanelController::hide()
{
    if (!isOnScreen())
        return;
    m_model->setPanelPresented(false);
    // If this hide gets number 5 and a show() raises it to 6 before the animation ends, the call
    // scheduled for 5 does nothing and the window stays.
    const qint64 generation = ++m_hideGeneration;
    m_isClosing = true;
    if (m_backdrop)
        m_backdrop->hide(animates(), closeDuration);
    if (!animates()) {
        finishHide();
        return;
    }
    m_desktop->schedule(closeDuration, [self = QPointer(this), generation] {
        if (self && self->m_hideGeneration == generation)
            self->finishHide();
    });
}

void SearchPanelController::finishHide()
{
    orderOut();
    m_model->panelDidHide();
    // Focus goes back to the window the desktop chooses; there is no application to hide.
}

void SearchPanelController::orderOut()
{
    m_isClosing = false;
    stopWaitingForMouseUp();
    // Covers a focus loss reported during the call itself; one reported later finds the window off
    // screen and is ignored for that reason.
    m_isHidingOnPurpose = true;
    m_window->orderOut();
    m_isHidingOnPurpose = false;
    removeBackdrop();
}

void SearchPanelController::toggle()
{
    // On screen but not presented, as during the closing animation, falls through to show(), so a
    // toggle then brings the window back.
    if (isOnScreen() && m_model->panelPresented()) {
        hide();
        return;
    }
    // A focus loss 120 ms ago is within the 300 ms guard, so this toggle is swallowed. The reset
    // lets the next one show the window, even inside the same 300 ms.
    if (!isOnScreen() && m_lastFocusLoss && m_desktop->monotonicNow() - *m_lastFocusLoss < focusLossGuard) {
        // The click on the launcher that toggles is what took the window away just now.
        m_lastFocusLoss.reset();
        return;
    }
    show();
}

void SearchPanelController::handleShortcut()
{
    // A visible window without the focus is brought forward, not hidden.
    if (isOnScreen() && m_window->isKey() && m_model->panelPresented())
        hide();
    else
        show();
}

void SearchPanelController::applyLargeViewSetting()
{
    const auto pointerScreen = screenUnderPointer();
    // A visible window is laid out for the screen it stands on; a hidden one for the screen under
    // the pointer.
    std::optional<ScreenArea> screen = isOnScreen() ? m_window->screenArea() : std::nullopt;
    if (!screen)
        screen = pointerScreen;
    updateLayout(screen, pointerScreen);
    if (isOnScreen()) {
        placeOnScreen(pointerScreen);
        updateBackdrop();
    }
}

void SearchPanelController::handleEscape()
{
    const Clock now = m_desktop->monotonicNow();
    // The search field and the window can both report Escape, and without this one press could
    // clear the query and then hide the window. Only accepted presses are remembered: of presses
    // at 0, 60 and 120 ms, the second is dropped and the third counts, being 120 ms after the
    // first.
    if (m_lastEscape && now - *m_lastEscape <= escapeDebounce)
        return;
    m_lastEscape = now;
    if (!m_model->query().isEmpty())
        m_model->setQuery(QString());
    else
        hide();
}

void SearchPanelController::startMove()
{
    if (isOnScreen())
        m_window->startMove();
}

void SearchPanelController::showMenu()
{
    if (onMenuRequest)
        onMenuRequest(m_desktop->pointer().toPoint());
}

void SearchPanelController::windowDidResignKey()
{
    // X reports the focus leaving a window later than we take it away: that is no focus loss.
    if (!isOnScreen() || m_isHidingOnPurpose || m_isClosing)
        return;
    // With the button down, the user may be dragging something, so the decision waits until it is
    // released.
    if (m_desktop->primaryButtonHeld())
        waitForMouseUp();
    else
        hideAfterFocusLoss();
}

void SearchPanelController::waitForMouseUp()
{
    stopWaitingForMouseUp();
    // Read once and passed on unchanged through each poll, so a drag that starts at any time
    // before the release shows as a different mark.
    const quint64 dragMark = m_desktop->dragMark();
    m_mouseUpTimer = m_desktop->schedule(mouseUpPoll, [self = QPointer(this), dragMark] {
        if (self)
            self->checkMouseUp(dragMark);
    });
}

void SearchPanelController::checkMouseUp(quint64 dragMark)
{
    if (m_desktop->primaryButtonHeld()) {
        m_mouseUpTimer = m_desktop->schedule(mouseUpPoll, [self = QPointer(this), dragMark] {
            if (self)
                self->checkMouseUp(dragMark);
        });
        return;
    }
    m_mouseUpTimer = 0;
    // A drag that began may end on our own window, which then takes the focus back.
    const auto delay = m_desktop->dragMark() == dragMark ? 0ms : afterDragDelay;
    // The delayed check below cannot be cancelled by number. It gives up if a show or hide raised
    // the generation, or if the window has the focus again.
    const qint64 generation = m_hideGeneration;
    m_desktop->schedule(delay, [self = QPointer(this), generation] {
        if (self && self->m_hideGeneration == generation && self->isOnScreen() && !self->m_window->isKey())
            self->hideAfterFocusLoss();
    });
}

void SearchPanelController::stopWaitingForMouseUp()
{
    if (m_mouseUpTimer != 0)
        m_desktop->cancel(m_mouseUpTimer);
    m_mouseUpTimer = 0;
}

void SearchPanelController::hideAfterFocusLoss()
{
    // Read by toggle() to recognise the click that caused this loss.
    m_lastFocusLoss = m_desktop->monotonicNow();
    ++m_hideGeneration;
    orderOut();
    m_model->panelDidHide();
}

bool SearchPanelController::stepAside()
{
    if (!isOnScreen())
        return false;
    // Voids a hide() still closing, whose finishHide() would otherwise run while the dialog is
    // open.
    ++m_hideGeneration;
    orderOut();
    return true;
}

void SearchPanelController::removeBackdrop()
{
    // Whatever the backdrop believes of itself: a screen-covering window must never outlive the panel.
    if (m_backdrop)
        m_backdrop->remove();
}

void SearchPanelController::windowDidMove()
{
    // The large view's place is worked out from the screen, so only moves of the compact window
    // are saved.
    if (!isOnScreen() || m_isPlacing || m_layout->isLarge())
        return;
    const QPointF topLeft = m_window->frame().topLeft();
    // Our own frame changes are reported after the call returned: only a move elsewhere is the user's.
    if (m_lastPlacedTopLeft && std::abs(topLeft.x() - m_lastPlacedTopLeft->x()) < 1 &&
        std::abs(topLeft.y() - m_lastPlacedTopLeft->y()) < 1)
        return;
    // Forgotten once the user has moved the window, so that dragging it back to that same spot is
    // saved too.
    m_lastPlacedTopLeft.reset();
    m_store->setValue(panelTopLeftKey, Placement::pointText(topLeft));
    m_layout->setMaxListHeight(listHeightFor(m_window->frame()));
}

void SearchPanelController::updateLayout(const std::optional<ScreenArea> &screen,
                                         const std::optional<ScreenArea> &pointerScreen)
{
    const bool large = m_model->settings()->usesLargeView();
    const auto sizes = Placement::sizes(large, screen ? std::optional(screen->visibleFrame) : std::nullopt);
    // Set before listHeightFor() below, which starts from this height.
    m_baseListHeight = sizes.maxListHeight;
    m_layout->setContentWidth(sizes.contentWidth);
    // Works out the frame the window is about to get, so the list is limited for the new place and
    // not the old one. The view is passed as an argument because the layout still holds the
    // previous one until the last line.
    const auto frame = placement(large, sizes.contentWidth + 2 * Placement::margin, pointerScreen);
    m_layout->setMaxListHeight(listHeightFor(frame.value_or(m_window->frame())));
    m_layout->setIsLarge(large);
}

void SearchPanelController::placeOnScreen(const std::optional<ScreenArea> &pointerScreen)
{
    if (const auto frame =
            placement(m_layout->isLarge(), m_layout->contentWidth() + 2 * Placement::margin, pointerScreen))
        setFrame(*frame);
}

std::optional<QRectF> SearchPanelController::placement(bool large, double width,
                                                       const std::optional<ScreenArea> &pointerScreen) const
{
    // A height the content reported and the window has not taken yet is the one to place.
    const double height = m_pendingHeight.value_or(m_window->frame().height());
    if (large) {
        std::optional<ScreenArea> screen = isOnScreen() ? m_window->screenArea() : std::nullopt;
        if (!screen)
            screen = pointerScreen;
        // Without a screen, the large view falls through to the saved corner.
        if (screen)
            return Placement::largeFrame(screen->visibleFrame, width, height);
    }
    // A usable saved corner wins over the screen under the pointer.
    if (const auto topLeft = savedTopLeft())
        return QRectF(*topLeft, QSizeF(width, height));
    if (pointerScreen)
        return Placement::compactFrame(pointerScreen->visibleFrame, width, height);
    return std::nullopt;
}

std::optional<ScreenArea> SearchPanelController::screenUnderPointer() const
{
    return Placement::screenUnderPointer(m_desktop->screens(), m_desktop->pointer(), m_desktop->primaryScreen());
}

std::optional<QPointF> SearchPanelController::savedTopLeft() const
{
    const auto point = Placement::parsePoint(m_store->value(panelTopLeftKey));
    // A corner that does not suit the present screens is passed over but stays in the store, so it
    // can serve again when the screens change.
    if (!point || !Placement::isUsable(*point, m_desktop->screens()))
        return std::nullopt;
    return point;
}

void SearchPanelController::setFrame(const QRectF &frame)
{
    m_isPlacing = true;
    // The flag covers moves reported during the call, the remembered corner those reported after
    // it; both must be set before the window is touched.
    m_lastPlacedTopLeft = frame.topLeft();
    m_window->setFrame(frame);
    m_isPlacing = false;
}

void SearchPanelController::setHeight(double height)
{
    // Written as a negation so that NaN, for which each comparison is false, is turned away too.
    if (!(height > 0))
        return;
    m_pendingHeight = height;
    scheduleReports();
}

void SearchPanelController::setListHeight(double height)
{
    if (!(height >= 0) || !std::isfinite(height))
        return;
    m_reportedListHeight = height;
    scheduleReports();
}

void SearchPanelController::scheduleReports()
{
    // A burst of reports within one turn gives one resize, to the last height.
    if (m_reportsScheduled)
        return;
    m_reportsScheduled = true;
    m_desktop->schedule(0ms, [self = QPointer(this)] {
        if (self)
            self->applyPendingReports();
    });
}

void SearchPanelController::applyPendingReports()
{
    // Cleared first, so that a report caused by the resize below gets a turn of its own.
    m_reportsScheduled = false;
    if (m_pendingHeight) {
        // Taken out before the resize, so that a height reported during it is kept for the next
        // turn.
        const double height = *std::exchange(m_pendingHeight, std::nullopt);
        m_reportedHeight = height;
        const QRectF frame = m_window->frame();
        const double width = m_layout->contentWidth() + 2 * Placement::margin;
        if (std::abs(frame.height() - height) > Placement::tolerance ||
            std::abs(frame.width() - width) > Placement::tolerance)
            setFrame(QRectF(frame.left(), frame.top(), width, height));
    }
    // Needed without a new height as well: a changed list height alone changes how much room the
    // rest of the content takes.
    m_layout->setMaxListHeight(listHeightFor(m_window->frame()));
}

double SearchPanelController::listHeightFor(const QRectF &frame) const
{
    // Until the content has reported its height, the room taken by everything but the list is
    // unknown.
    if (!m_reportedHeight)
        return m_baseListHeight;
    const QPointF contentTop(frame.center().x(), frame.top() + Placement::margin);
    for (const auto &screen : m_desktop->screens()) {
        if (Placement::contains(screen.frame, contentTop)) {
            // What the content needs besides the list: with a reported height of 700, margins of
            // 40 in all and a list of 400, that is 260. The two heights are reported separately
            // and may not match for a moment, hence the floor of zero.
            const double chrome = std::max(0.0, *m_reportedHeight - 2 * Placement::margin - m_reportedListHeight);
            return Placement::listHeightCap(m_baseListHeight, frame, screen.visibleFrame, chrome);
        }
    }
    return m_baseListHeight;
}

LargeViewBackdrop &SearchPanelController::ensureBackdrop()
{
    // Made once and then kept, with the controller as its parent; its callback hides the whole
    // panel.
    if (!m_backdrop) {
        m_backdrop = new LargeViewBackdrop(
            m_makeBackdrop(),
            [self = QPointer(this)] {
                if (self)
                    self->hide();
            },
            this);
    }
    return *m_backdrop;
}

void SearchPanelController::updateBackdrop()
{
    auto &backdrop = ensureBackdrop();
    if (m_layout->isLarge() && isOnScreen()) {
        std::optional<ScreenArea> screen = m_window->screenArea();
        if (!screen)
            screen = screenUnderPointer();
        if (screen) {
            backdrop.show(*screen, animates());
            return;
        }
    }
    // Reached by the compact view too, so that leaving the large view takes its backdrop away.
    backdrop.hide(animates(), backdropHideDuration);
}

QCoro::Task<std::optional<QString>> SearchPanelController::askWhereToSave(QString suggestedName, std::stop_token token)
{
    // The controller may be destroyed while the dialog is open; after the wait, its members are
    // reached only through this pointer.
    QPointer self(this);
    const bool wasShown = stepAside();
    // This frame keeps the dialog's function while the dialog is open.
    auto chosen =
        co_await answerOrNothing<std::optional<QString>>(m_dialogs.save, std::move(suggestedName), std::move(token));
    // A window that was hidden when the dialog opened stays hidden.
    if (self && wasShown)
        self->show();
    co_return chosen;
}

QCoro::Task<QStringList> SearchPanelController::chooseFilesToUpload(std::stop_token token)
{
    QPointer self(this);
    const bool wasShown = stepAside();
    auto chosen = co_await answerOrNothing<QStringList>(m_dialogs.open, std::move(token));
    if (self && wasShown)
        self->show();
    co_return chosen;
}

} // namespace Pondwick
