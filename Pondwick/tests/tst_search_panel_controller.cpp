/*
 * Drives a SearchPanelController against a harness whose window, desktop, settings and dialogs a
 * test can set and inspect, and checks when the panel shows, hides, moves and changes size. A test
 * acts through the controller or through the window's own callbacks, moves the harness's time with
 * advance() or turn(), then compares recorded frames, activations and model state. Waits therefore
 * have exact edges, such as 129 ms against 130 ms. Dialogs and sign-in checks are recorded calls:
 * a test must wait until the call appears before it resolves it. Each test builds its own objects,
 * so no state passes between tests.
 */
#include "support/PanelHarness.h"

#include "Window/Panel/QtPanelDesktop.h"
#include "Window/Panel/SearchPanelController.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

namespace {

// A 1440 × 900 screen whose bottom 25 points a dock takes.
const ScreenArea laptop{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)};
// A second screen to its right.
const ScreenArea external{QRectF(1440, 0, 1920, 1080), QRectF(1440, 30, 1920, 1050)};

// The controller on the laptop's screen, or on the screens given.
struct Panel : PanelHarness {
    // The pointer starts at (700, 400), inside the laptop's screen, so a show places the window
    // there unless a test moves the pointer or gives other screens.
    explicit Panel(QList<ScreenArea> screens = {laptop}) : PanelHarness(std::move(screens), QPointF(700, 400)) {}
};

// For lengths that come out of a multiplication, such as 80 % of 1024 = 819.2, which binary
// floating point can't hold exactly. Not a number is near nothing, so it fails the check.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, so
// the two names must stay in step, and each QFETCH must name a column with exactly its type. A
// slot without such a partner runs once.
class SearchPanelControllerTest : public QObject {
    Q_OBJECT

private slots:
    void showPresentsOnTheNextTurn_data();
    void showPresentsOnTheNextTurn();
    void showOnScreenKeepsTheFrame();
    void firstShowIsDue_data();
    void firstShowIsDue();
    void firstShowWaitsForTheAccount_data();
    void firstShowWaitsForTheAccount();
    void hideAnimatesThenOrdersOut_data();
    void hideAnimatesThenOrdersOut();
    void toggleAfterFocusLoss_data();
    void toggleAfterFocusLoss();
    void showingAgainDuringTheClosingAnimation_data();
    void showingAgainDuringTheClosingAnimation();
    void shortcut_data();
    void shortcut();
    void escape_data();
    void escape();
    void menuRequests();
    void focusLossWithTheButtonHeld_data();
    void focusLossWithTheButtonHeld();
    void ownHideIsNoFocusLoss_data();
    void ownHideIsNoFocusLoss();
    void unanswerableButtonProbeSaysNotHeld();

    void layoutSizes_data();
    void layoutSizes();
    void layoutTellsOnlyRealChanges();
    void placement_data();
    void placement();
    void screenUnderPointer_data();
    void screenUnderPointer();
    void savedPosition_data();
    void savedPosition();
    void movesSavedOnlyWhenTheUsers_data();
    void movesSavedOnlyWhenTheUsers();
    void largeViewSettingRelaysOut();
    void heightReports_data();
    void heightReports();
    void listCappedAboveTheScreensBottom_data();
    void listCappedAboveTheScreensBottom();

    void dialogsStepAside_data();
    void dialogsStepAside();
    void dialogOfAGoneController();
};

void SearchPanelControllerTest::showPresentsOnTheNextTurn_data()
{
    QTest::addColumn<bool>("animates");
    QTest::newRow("animated") << true;
    QTest::newRow("animations off") << false;
}

// show() works in two steps. The window appears, takes the focus and asks for the field's focus
// within the call; selecting the query's text waits for the next turn, with or without animation.
// Only the presented state depends on the setting.
void SearchPanelControllerTest::showPresentsOnTheNextTurn()
{
    QFETCH(bool, animates);
    Panel panel;
    panel.harness.settings->setAnimatesPanel(animates);
    panel.model().setQuery(QStringLiteral("budget"));
    // Compared as a difference, because the count may already have moved before the show.
    const int focusBefore = panel.model().focusRequest();

    panel.controller->show();
    QVERIFY(panel.window->onScreen);
    QVERIFY(panel.window->key);
    QCOMPARE(panel.window->activations, 1);
    // Animated, the content starts from its hidden state and opens on the next turn.
    QCOMPARE(panel.model().panelPresented(), !animates);
    QCOMPARE(panel.model().focusRequest(), focusBefore + 1);
    // The query set above is text to select, but selecting it is left to the next turn.
    QCOMPARE(panel.window->selectAlls, 0);

    panel.desktop->turn();
    QVERIFY(panel.model().panelPresented());
    QCOMPARE(panel.window->selectAlls, 1);
    // The first show makes the backdrop, which the compact view keeps hidden.
    QVERIFY(panel.surface);
    QVERIFY(!panel.surface->onScreen);
}

// show() on a window already on screen only brings it forward. The pointer has moved meanwhile, so
// placing the window again could shift it under the user's eyes.
void SearchPanelControllerTest::showOnScreenKeepsTheFrame()
{
    Panel panel;
    panel.showSettled();
    const QRectF frame = panel.window->rect;
    panel.window->key = false;
    panel.desktop->pointerAt = QPointF(10, 10);

    panel.controller->show();
    QCOMPARE(panel.window->rect, frame);
    // The one frame is from the first showing; the second show() sets none, not even an equal one.
    QCOMPARE(panel.window->frames.size(), 1);
    QVERIFY(panel.window->key);
    QCOMPARE(panel.window->activations, 2);
}

void SearchPanelControllerTest::hideAnimatesThenOrdersOut_data()
{
    QTest::addColumn<bool>("animates");
    QTest::newRow("animated") << true;
    QTest::newRow("animations off") << false;
}

// With animation the model is told at once and the window leaves the screen 130 ms later; without
// it both happen inside hide(). Such a hide is the program's own act and leaves no focus loss
// behind.
void SearchPanelControllerTest::hideAnimatesThenOrdersOut()
{
    QFETCH(bool, animates);
    Panel panel;
    panel.harness.settings->setAnimatesPanel(animates);
    panel.showSettled();
    // The generation counts hides that took effect: one more for this hide, none for the hide of a
    // window already gone.
    const qint64 generation = panel.controller->hideGeneration();

    panel.controller->hide();
    QVERIFY(!panel.model().panelPresented());
    QCOMPARE(panel.controller->hideGeneration(), generation + 1);
    QCOMPARE(panel.window->onScreen, animates);
    // One millisecond before the end of the closing animation the window must still be there; the
    // next step reaches 130 ms exactly.
    panel.desktop->advance(129ms);
    QCOMPARE(panel.window->onScreen, animates);
    panel.desktop->advance(1ms);
    QVERIFY(!panel.window->onScreen);
    QVERIFY(!panel.controller->lastFocusLoss());

    // A hidden window ignores another hide.
    panel.controller->hide();
    QCOMPARE(panel.controller->hideGeneration(), generation + 1);
}

// The limit is exclusive: a toggle 299 ms after the focus loss is swallowed, one at 300 ms shows
// the window.
void SearchPanelControllerTest::toggleAfterFocusLoss_data()
{
    QTest::addColumn<std::chrono::milliseconds>("after");
    QTest::addColumn<bool>("swallowed");

    QTest::newRow("at once") << 0ms << true;
    QTest::newRow("0.299 s") << 299ms << true;
    QTest::newRow("0.3 s") << 300ms << false;
    QTest::newRow("later") << 2000ms << false;
}

// A focus loss has already hidden the window, so a toggle right after it would bring back what the
// user has just dismissed. The controller notes the time of the loss and ignores one toggle that
// comes soon enough.
void SearchPanelControllerTest::toggleAfterFocusLoss()
{
    QFETCH(std::chrono::milliseconds, after);
    QFETCH(bool, swallowed);
    Panel panel;
    panel.showSettled();
    panel.window->loseFocus();
    QVERIFY(!panel.window->onScreen);
    QCOMPARE(panel.controller->lastFocusLoss(), panel.desktop->now);
    // A focus loss neither plays the closing animation nor takes the presented state.
    QVERIFY(panel.model().panelPresented());

    panel.desktop->advance(after);
    panel.controller->toggle();
    QCOMPARE(panel.window->onScreen, !swallowed);
    // Swallowing uses the note up, which is why the second toggle below works although no time has
    // passed. A toggle that shows the window leaves the note in place.
    QCOMPARE(bool(panel.controller->lastFocusLoss()), !swallowed);

    if (swallowed) {
        // Swallowed once: the next toggle shows the window.
        panel.controller->toggle();
        QVERIFY(panel.window->onScreen);
    }
}

void SearchPanelControllerTest::showingAgainDuringTheClosingAnimation_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("toggle") << false;
    QTest::newRow("shortcut") << true;
}

// At 60 ms the window is still on screen but no longer presented. Toggle and shortcut must go by
// the presented state, since a look at the screen alone would make them hide it again.
void SearchPanelControllerTest::showingAgainDuringTheClosingAnimation()
{
    QFETCH(bool, byShortcut);
    Panel panel;
    panel.showSettled();
    panel.controller->hide();
    panel.desktop->advance(60ms);

    if (byShortcut)
        panel.controller->handleShortcut();
    else
        panel.controller->toggle();
    // Goes well past the 130 ms at which the first hide would have taken the window away. The
    // count of zero below proves that the pending step was dropped, not that the window left and
    // came back.
    panel.desktop->advance(1s);
    QVERIFY(panel.window->onScreen);
    QVERIFY(panel.model().panelPresented());
    QCOMPARE(panel.window->orderOuts, 0);
}

// The shortcut hides only when the window is on screen, has the focus and is presented. If one of
// the three fails, it shows the window and activates it.
void SearchPanelControllerTest::shortcut_data()
{
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("presented");
    QTest::addColumn<bool>("hides");

    QTest::newRow("shown with the focus") << true << true << true << true;
    QTest::newRow("shown, another window active") << true << false << true << false;
    QTest::newRow("closing") << true << true << false << false;
    QTest::newRow("hidden") << false << false << true << false;
}

void SearchPanelControllerTest::shortcut()
{
    QFETCH(bool, onScreen);
    QFETCH(bool, key);
    QFETCH(bool, presented);
    QFETCH(bool, hides);
    Panel panel;
    panel.showSettled();
    // These lines set the states directly, without the controller, so that each condition can be
    // tested apart from the way that leads to it.
    if (!onScreen)
        panel.window->onScreen = false;
    panel.window->key = key;
    panel.model().setPanelPresented(presented);
    const int activations = panel.window->activations;

    panel.controller->handleShortcut();
    // Long enough for a closing animation to end, so a hide is seen as a window off the screen and
    // a show must have lasted.
    panel.desktop->advance(1s);
    QCOMPARE(panel.window->onScreen, !hides);
    QCOMPARE(panel.window->activations, activations + (hides ? 0 : 1));
    if (!hides)
        QVERIFY(panel.window->key);
}

void SearchPanelControllerTest::escape_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::chrono::milliseconds>("secondAfter");
    QTest::addColumn<bool>("clearsQuery");
    QTest::addColumn<bool>("hidden");

    // The first Escape clears a query; a second within 0.1 s counts as the same key.
    QTest::newRow("query, once") << QStringLiteral("plan") << 0ms << true << false;
    // The debounce includes its limit: at exactly 100 ms the second Escape is still the same key,
    // at 101 ms it counts and, the query now being empty, hides the window.
    QTest::newRow("query, again within 0.1 s") << QStringLiteral("plan") << 100ms << true << false;
    QTest::newRow("query, again later") << QStringLiteral("plan") << 101ms << true << true;
    QTest::newRow("empty query") << QString() << 0ms << false << true;
}

// One Escape does one thing: it clears the query if there is one, otherwise it hides the window.
// The first comes through the window and the second through the handler the search field uses, so
// a key that reached both could not clear and hide in one press.
void SearchPanelControllerTest::escape()
{
    QFETCH(QString, query);
    QFETCH(std::chrono::milliseconds, secondAfter);
    QFETCH(bool, clearsQuery);
    QFETCH(bool, hidden);
    Panel panel;
    // Without the animation a hide takes effect within the call, so the window's state can be
    // checked with no further wait that would blur the debounce times.
    panel.harness.settings->setAnimatesPanel(false);
    panel.model().setQuery(query);
    panel.showSettled();

    const auto firstAt = panel.desktop->now;
    panel.window->pressEscape();
    QCOMPARE(panel.model().query().isEmpty(), clearsQuery || query.isEmpty());
    if (secondAfter > 0ms) {
        panel.desktop->advance(secondAfter);
        // The search field's Escape shares the debounce with the window's.
        panel.controller->handleEscape();
    }
    QCOMPARE(!panel.window->onScreen, hidden);
    const bool secondCounted = secondAfter > SearchPanelController::escapeDebounce;
    // An ignored Escape doesn't renew the time. With presses at 0 and 100 ms the last one stays at
    // 0, so a steadily repeating key can't push the end of the debounce ahead of itself for ever.
    QCOMPARE(panel.controller->lastEscape(), secondCounted ? firstAt + secondAfter : firstAt);
}

// A request for the menu goes to whatever handler is set and must be harmless while there is none.
// The window stays on screen through all of it.
void SearchPanelControllerTest::menuRequests()
{
    Panel panel;
    panel.showSettled();
    // Nothing to open yet: nothing happens.
    panel.window->onContextMenu(QPoint(1, 2));
    panel.controller->showMenu();

    QList<QPoint> requests;
    panel.controller->onMenuRequest = [&](QPoint at) { requests.append(at); };
    // The window's right-click or Menu key, where it says; an item's request, at the pointer.
    panel.window->onContextMenu(QPoint(300, 200));
    panel.desktop->pointerAt = QPointF(410, 120);
    panel.controller->showMenu();
    QCOMPARE(requests, (QList<QPoint>{{300, 200}, {410, 120}}));
    QVERIFY(panel.window->onScreen);
}

void SearchPanelControllerTest::focusLossWithTheButtonHeld_data()
{
    QTest::addColumn<std::chrono::milliseconds>("heldFor");
    QTest::addColumn<bool>("dragBegan");
    QTest::addColumn<bool>("focusBack");
    QTest::addColumn<std::chrono::milliseconds>("hiddenAfterRelease"); // -1: stays

    // With no drag the window goes at the poll that sees the release. After a drag it waits
    // another 400 ms, which leaves time for the focus to return.
    QTest::newRow("released, no drag") << 200ms << false << false << 0ms;
    QTest::newRow("released after a drag") << 200ms << true << false << 400ms;
    QTest::newRow("focus back before the release") << 200ms << false << true << -1ms;
    QTest::newRow("focus back during the drag's delay") << 200ms << true << true << -1ms;
}

// A focus loss with the mouse button down may be the start of a drag out of the panel, so the
// window stays and the button is polled. Only after the release does the controller decide, and it
// keeps the window if the focus has come back by then or during the delay after a drag.
void SearchPanelControllerTest::focusLossWithTheButtonHeld()
{
    QFETCH(std::chrono::milliseconds, heldFor);
    QFETCH(bool, dragBegan);
    QFETCH(bool, focusBack);
    QFETCH(std::chrono::milliseconds, hiddenAfterRelease);
    Panel panel;
    panel.showSettled();

    panel.desktop->buttonHeld = true;
    panel.window->loseFocus();
    QVERIFY(panel.controller->isWaitingForMouseUp());
    panel.desktop->advance(heldFor);
    QVERIFY(panel.window->onScreen);
    // A changed mark is how the controller learns that a drag began while the button was held; the
    // mark has to change after the focus loss, or the loss would already have seen the new value.
    if (dragBegan)
        ++panel.desktop->mark;
    // With no drag, the focus must be back before the poll sees the release, since that poll
    // decides at once. In the drag row it comes back only after the poll, to test the second look
    // at the end of the delay.
    if (focusBack && !dragBegan)
        panel.window->key = true;

    panel.desktop->buttonHeld = false;
    panel.desktop->advance(50ms); // the poll that sees the release
    QVERIFY(!panel.controller->isWaitingForMouseUp());
    if (focusBack && dragBegan)
        panel.window->key = true;
    if (hiddenAfterRelease == -1ms) {
        panel.desktop->advance(1s);
        QVERIFY(panel.window->onScreen);
        QVERIFY(!panel.controller->lastFocusLoss());
        return;
    }
    // The loss is dated when the window hides, not when the focus left. In the drag row that is
    // 200 + 50 + 400 = 650 ms after the focus went, so the time in which a toggle is swallowed
    // starts from what the user saw.
    const auto releaseSeen = panel.desktop->now;
    if (hiddenAfterRelease > 0ms) {
        panel.desktop->advance(hiddenAfterRelease - 1ms);
        QVERIFY(panel.window->onScreen);
        panel.desktop->advance(1ms);
    }
    QVERIFY(!panel.window->onScreen);
    QCOMPARE(panel.controller->lastFocusLoss(), releaseSeen + hiddenAfterRelease);
    // No poll or delay may stay scheduled after the hide; one left over could hide a later
    // showing.
    QCOMPARE(panel.desktop->pending(), 0);
}

void SearchPanelControllerTest::ownHideIsNoFocusLoss_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("hide") << QStringLiteral("hide");
    QTest::newRow("during the closing animation") << QStringLiteral("closing");
    QTest::newRow("stepping aside for a dialog") << QStringLiteral("dialog");
}

// The controller's own hiding also makes the window lose the focus, and X reports this late. Such
// a report must not count as a focus loss, whether it comes after the window has gone, during the
// closing animation or behind a dialog.
void SearchPanelControllerTest::ownHideIsNoFocusLoss()
{
    QFETCH(QString, way);
    Panel panel;
    panel.showSettled();

    // Keeps the task alive beyond the branch that starts it, as its answer is awaited only at the
    // end of the test.
    std::optional<QCoro::Task<QStringList>> dialog;
    if (way == QLatin1String("dialog")) {
        dialog.emplace(panel.controller->chooseFilesToUpload({}));
        QTRY_COMPARE(panel.openDialogs.size(), 1);
    } else {
        panel.controller->hide();
        if (way == QLatin1String("hide"))
            panel.desktop->advance(200ms);
    }
    // X tells of the focus leaving only now.
    panel.window->deliverLateNotices();
    if (way == QLatin1String("closing"))
        panel.window->loseFocus();
    // The toggle below thus comes 200 ms after the late report, inside the 300 ms in which a
    // wrongly noted loss would swallow it.
    panel.desktop->advance(200ms);
    QVERIFY(!panel.window->onScreen);
    QVERIFY(!panel.controller->lastFocusLoss());

    if (dialog) {
        // An empty list is a cancelled dialog. The window returns all the same, because it was on
        // screen when the dialog opened.
        panel.openDialogs.at(0).resolve(QStringList());
        QVERIFY(await(*dialog).isEmpty());
        QVERIFY(panel.window->onScreen);
    } else {
        // So the next toggle is not swallowed.
        panel.controller->toggle();
        QVERIFY(panel.window->onScreen);
    }
}

void SearchPanelControllerTest::unanswerableButtonProbeSaysNotHeld()
{
    // No X server to ask here (offscreen): the probe cannot answer.
    QtPanelDesktop desktop;
    QVERIFY(!desktop.primaryButtonHeld());

    // So a focus loss hides the window at once instead of polling for ever.
    Panel panel;
    panel.showSettled();
    // Hands the real probe's answer to the harness's desktop, which joins the two halves: a probe
    // that can't tell says not held, and not held means no polling.
    panel.desktop->buttonHeld = desktop.primaryButtonHeld();
    panel.window->loseFocus();
    QVERIFY(!panel.window->onScreen);
    QCOMPARE(panel.desktop->pending(), 0);
}

// The large rows fit a content width of 80 % of the visible width, kept between 680 and 1200, and
// a list height of 88 % of the visible height less 240, at least 426. For 1440 × 875 this gives
// 1152 and 770 − 240 = 530. The compact view and a missing screen take both lower limits.
void SearchPanelControllerTest::layoutSizes_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QSizeF>("visible"); // empty: no screen
    QTest::addColumn<double>("contentWidth");
    QTest::addColumn<double>("maxListHeight");

    QTest::newRow("large, 800 × 600") << true << QSizeF(800, 600) << 680.0 << 426.0;
    QTest::newRow("large, 1024 × 743") << true << QSizeF(1024, 743) << 819.2 << 426.0;
    QTest::newRow("large, 1280 × 775") << true << QSizeF(1280, 775) << 1024.0 << 442.0;
    QTest::newRow("large, 1440 × 875") << true << QSizeF(1440, 875) << 1152.0 << 530.0;
    QTest::newRow("large, 1920 × 1055") << true << QSizeF(1920, 1055) << 1200.0 << 688.4;
    QTest::newRow("compact, 1920 × 1055") << false << QSizeF(1920, 1055) << 680.0 << 426.0;
    QTest::newRow("large without a screen") << true << QSizeF() << 680.0 << 426.0;
}

// Checks the arithmetic alone first, then the same numbers through a showing, so a controller that
// passes the wrong screen or setting fails although the formula holds.
void SearchPanelControllerTest::layoutSizes()
{
    QFETCH(bool, large);
    QFETCH(QSizeF, visible);
    QFETCH(double, contentWidth);
    QFETCH(double, maxListHeight);
    const auto sizes =
        PanelPlacement::sizes(large, visible.isEmpty() ? std::nullopt : std::optional(QRectF(QPointF(0, 0), visible)));
    QVERIFY2(near(sizes.contentWidth, contentWidth), qPrintable(QString::number(sizes.contentWidth)));
    QVERIFY2(near(sizes.maxListHeight, maxListHeight), qPrintable(QString::number(sizes.maxListHeight)));

    // Through the controller: the layout of a window shown on that screen, before any content reported.
    QList<ScreenArea> screens;
    if (!visible.isEmpty())
        screens.append({QRectF(QPointF(0, 0), visible), QRectF(QPointF(0, 0), visible)});
    Panel panel(screens);
    panel.harness.settings->setUsesLargeView(large);
    // No turn follows: the layout must be ready when show() returns, since the window's frame is
    // derived from it.
    panel.controller->show();
    QCOMPARE(panel.layout().isLarge(), large);
    QVERIFY(near(panel.layout().contentWidth(), contentWidth));
    QVERIFY(near(panel.layout().maxListHeight(), maxListHeight));
}

// A setter that also told of equal values would make bound views lay out again for nothing. The
// first three writes repeat the layout's starting values, 680, 426 and compact, and so must stay
// silent.
void SearchPanelControllerTest::layoutTellsOnlyRealChanges()
{
    PanelLayout layout;
    QSignalSpy width(&layout, &PanelLayout::contentWidthChanged);
    QSignalSpy list(&layout, &PanelLayout::maxListHeightChanged);
    QSignalSpy large(&layout, &PanelLayout::isLargeChanged);
    layout.setContentWidth(680);
    layout.setMaxListHeight(426);
    layout.setIsLarge(false);
    QCOMPARE(width.size() + list.size() + large.size(), 0);
    layout.setContentWidth(900);
    layout.setMaxListHeight(500);
    layout.setIsLarge(true);
    QCOMPARE(width.size() + list.size() + large.size(), 3);
    // Not a number is never equal to itself: each write tells.
    layout.setMaxListHeight(qQNaN());
    layout.setMaxListHeight(qQNaN());
    QCOMPARE(list.size(), 3);
}

// The window is 64 points larger than its content on each side. Compact: 680 + 128 = 808 wide,
// centred at (1440 − 808) / 2 = 316, with its top at 0.18 × 875 − 64 = 93.5. Large: 1152 + 128 =
// 1280 wide, at x = 80, with its top at 0.06 × 875 − 64 = −11.5, above the screen's edge, which
// only the margin crosses.
void SearchPanelControllerTest::placement_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QRectF>("frame");

    // The window's content starts 18 % (compact) or 6 % (large) of the visible height below its top.
    QTest::newRow("compact, nothing saved") << false << QRectF(316, 93.5, 808, 300);
    QTest::newRow("large") << true << QRectF(80, -11.5, 1280, 300);
}

void SearchPanelControllerTest::placement()
{
    QFETCH(bool, large);
    QFETCH(QRectF, frame);
    Panel panel;
    // Placing sets the position and width but takes the height from the window as it is, so the
    // 300 given here comes back in the expected frame.
    panel.window->rect = QRectF(0, 0, 808, 300);
    panel.harness.settings->setUsesLargeView(large);
    panel.controller->show();
    QCOMPARE(panel.window->rect, frame);
}

void SearchPanelControllerTest::screenUnderPointer_data()
{
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<std::optional<ScreenArea>>("primary");
    QTest::addColumn<std::optional<ScreenArea>>("expected");

    const QList<ScreenArea> two{laptop, external};
    // The primary is the other screen in these rows, so an answer that merely fell back to it
    // would be wrong.
    QTest::newRow("on the first") << two << QPointF(10, 10) << std::optional(external) << std::optional(laptop);
    QTest::newRow("on the second") << two << QPointF(2000, 500) << std::optional(laptop) << std::optional(external);
    // Half-open: the shared edge belongs to the screen on its right only.
    QTest::newRow("on the shared edge") << two << QPointF(1440, 10) << std::optional(laptop) << std::optional(external);
    // The first screen covers y from 0 up to but not including 900, so a pointer at exactly 900 is
    // already on no screen.
    QTest::newRow("below the first: the primary")
        << two << QPointF(10, 900) << std::optional(external) << std::optional(external);
    QTest::newRow("no screen at all") << QList<ScreenArea>() << QPointF(10, 10) << std::optional<ScreenArea>()
                                      << std::optional<ScreenArea>();
}

// QRectF::contains() counts a rectangle's right and bottom edges as inside, so with it alone the
// first screen would also claim x = 1440.
void SearchPanelControllerTest::screenUnderPointer()
{
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(QPointF, pointer);
    QFETCH(std::optional<ScreenArea>, primary);
    QFETCH(std::optional<ScreenArea>, expected);
    QCOMPARE(PanelPlacement::screenUnderPointer(screens, pointer, primary), expected);
}

// A saved place is used only if its text holds exactly two real numbers and the content would be
// visible there; otherwise the window goes to its default place.
void SearchPanelControllerTest::savedPosition_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QPointF>("topLeft");

    const QPointF centred(316, 93.5 + 25); // the default on a 1440 × 875 visible frame below a 25-point bar
    QTest::newRow("a point") << QVariant(QStringLiteral("{200, 150.5}")) << QPointF(200, 150.5);
    QTest::newRow("blanks and signs") << QVariant(QStringLiteral(" { -40 ,  300 } ")) << QPointF(-40, 300);
    QTest::newRow("nothing saved") << QVariant() << centred;
    QTest::newRow("garbage text") << QVariant(QStringLiteral("hello")) << centred;
    QTest::newRow("one number") << QVariant(QStringLiteral("{12}")) << centred;
    QTest::newRow("not a number") << QVariant(QStringLiteral("{nan, 4}")) << centred;
    QTest::newRow("not text") << QVariant(42) << centred;
    // Garbage never reads as (0, 0), which would be usable here.
    QTest::newRow("zero is a point") << QVariant(QStringLiteral("{0, 0}")) << QPointF(0, 0);
    QTest::newRow("left on an unplugged display") << QVariant(QStringLiteral("{3000, 200}")) << centred;
    // At x = −800 the 808-point window reaches 8 points onto the screen, but its content ends 64
    // points earlier, at −56. A test of the whole frame would accept a window nobody could see.
    QTest::newRow("only its margin on screen") << QVariant(QStringLiteral("{-800, 200}")) << centred;
}

// The visible frame starts at y = 25 here, so a default place measured from the screen's top, not
// from the visible top, would come out 25 points too high.
void SearchPanelControllerTest::savedPosition()
{
    QFETCH(QVariant, stored);
    QFETCH(QPointF, topLeft);
    Panel panel({{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)}});
    // An invalid variant stands for nothing stored; the store is then left without the key, not
    // given an empty value.
    if (stored.isValid())
        panel.harness.store->setValue(panelTopLeftKey, stored);
    panel.window->rect = QRectF(0, 0, 808, 300);
    panel.controller->show();
    QCOMPARE(panel.window->rect.topLeft(), topLeft);
    // A saved text stays until the next move.
    QCOMPARE(panel.saved(), stored);
}

// Only the account check is worth waiting for, and at most 100 ms: from 100 ms on the window is
// due whatever the state. Every other state is due at once.
void SearchPanelControllerTest::firstShowIsDue_data()
{
    QTest::addColumn<AppModel::Account>("account");
    QTest::addColumn<int>("waited");
    QTest::addColumn<bool>("due");
    QTest::newRow("checking, at once") << AppModel::Account::Checking << 0 << false;
    QTest::newRow("checking, just before the end of the wait") << AppModel::Account::Checking << 99 << false;
    QTest::newRow("checking, the whole wait") << AppModel::Account::Checking << 100 << true;
    QTest::newRow("signed in") << AppModel::Account::SignedIn << 0 << true;
    QTest::newRow("signed out") << AppModel::Account::SignedOut << 0 << true;
    QTest::newRow("no configuration") << AppModel::Account::MissingConfiguration << 0 << true;
}

void SearchPanelControllerTest::firstShowIsDue()
{
    QFETCH(AppModel::Account, account);
    QFETCH(int, waited);
    QFETCH(bool, due);
    QCOMPARE(SearchPanelController::isFirstShowDue(account, std::chrono::milliseconds(waited)), due);
}

void SearchPanelControllerTest::firstShowWaitsForTheAccount_data()
{
    QTest::addColumn<bool>("keyringAnswers");
    QTest::newRow("the keyring answers") << true;
    QTest::newRow("the keyring is silent") << false;
}

// The first showing waits for the account so that the window doesn't open at one height and jump
// to another. It comes either one turn after the account is known or at the end of the wait, and
// it takes the latest height reported.
void SearchPanelControllerTest::firstShowWaitsForTheAccount()
{
    QFETCH(bool, keyringAnswers);
    // Uses the harness directly, with default options, because the test has to begin while the
    // account is still being checked.
    PanelHarness panel({laptop}, QPointF(700, 400), ModelHarness::Options{});
    QCOMPARE(panel.model().account(), AppModel::Account::Checking);
    panel.controller->showWhenDue();
    panel.desktop->advance(50ms);
    QVERIFY(!panel.window->isOnScreen());
    if (keyringAnswers) {
        QVERIFY(ModelHarness::eventually([&] { return panel.harness.auth->savedSignInChecks.size() == 1; }));
        panel.harness.auth->savedSignInChecks.at(0).resolve(true);
        QVERIFY(ModelHarness::eventually([&] { return panel.model().account() == AppModel::Account::SignedIn; }));
        // The views report their height for the account first: it is the height shown.
        QVERIFY(!panel.window->isOnScreen());
        // Reported after the account is known but before the turn that shows the window, so
        // showing it straight from the account's change would miss this height.
        panel.controller->setHeight(735);
        panel.desktop->turn();
    } else {
        // 50 + 49 = 99 ms, one short of the wait. The height arrives in this last gap, and the
        // final millisecond shows the window with it.
        panel.desktop->advance(49ms);
        QVERIFY(!panel.window->isOnScreen());
        panel.controller->setHeight(206);
        panel.desktop->advance(1ms);
    }
    QVERIFY(panel.window->isOnScreen());
    QCOMPARE(panel.window->activations, 1);
    QCOMPARE(panel.window->rect.height(), keyringAnswers ? 735.0 : 206.0);
    // Shown once: what the account does later, or the wait's end, shows nothing again.
    panel.controller->hide();
    // When the keyring has answered, this also passes the 100 ms at which the wait would have
    // ended; that leftover must not show a window the user has hidden.
    panel.desktop->advance(1s);
    QVERIFY(!panel.window->isOnScreen());
    if (!keyringAnswers) {
        // With a silent keyring the check is still open here. Its late answer changes the account
        // after the window was shown and hidden, and must not open it a second time.
        QVERIFY(ModelHarness::eventually([&] { return panel.harness.auth->savedSignInChecks.size() == 1; }));
        panel.harness.auth->savedSignInChecks.at(0).resolve(false);
        QVERIFY(ModelHarness::eventually([&] { return panel.model().account() == AppModel::Account::SignedOut; }));
        panel.desktop->advance(1s);
    }
    QVERIFY(!panel.window->isOnScreen());
    QCOMPARE(panel.window->activations, 1);
}

void SearchPanelControllerTest::movesSavedOnlyWhenTheUsers_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("saves");
    QTest::newRow("compact") << false << true;
    QTest::newRow("large") << true << false;
}

// A window reports its moves without saying who made them. The controller has to tell its own
// placement from the user's drag, or each showing would store a default place as if it were
// chosen.
void SearchPanelControllerTest::movesSavedOnlyWhenTheUsers()
{
    QFETCH(bool, large);
    QFETCH(bool, saves);
    Panel panel;
    panel.harness.settings->setUsesLargeView(large);
    panel.showSettled();
    // Our own placement and resize, reported after the calls returned, are not the user's.
    panel.controller->setHeight(400);
    panel.settle();
    // The two frames are the placement and the resize, so both really happened before the store is
    // found empty.
    QCOMPARE(panel.window->frames.size(), 2);
    QVERIFY(!panel.saved().isValid());

    panel.window->userMoves(QPointF(100, 200.5));
    QCOMPARE(panel.saved(), saves ? QVariant(QStringLiteral("{100, 200.5}")) : QVariant());
    // A move while hidden is never saved.
    panel.controller->hide();
    panel.desktop->advance(1s);
    // The controller ignores this one because the window is hidden; otherwise the next showing
    // would open at (5, 5).
    panel.window->userMoves(QPointF(5, 5));
    QCOMPARE(panel.saved(), saves ? QVariant(QStringLiteral("{100, 200.5}")) : QVariant());
    if (!saves)
        return;
    // The next showing comes back where the user left it, and a resize there is ours again.
    panel.showSettled();
    QCOMPARE(panel.window->rect.topLeft(), QPointF(100, 200.5));
    panel.controller->setHeight(500);
    panel.settle();
    QCOMPARE(panel.saved(), QVariant(QStringLiteral("{100, 200.5}")));
}

// A change of the setting takes effect at once on a visible window. A hidden one gets the new
// layout, but its frame waits for the next showing, when the pointer may be on another screen.
void SearchPanelControllerTest::largeViewSettingRelaysOut()
{
    Panel panel({laptop, external});
    panel.window->rect = QRectF(0, 0, 808, 300);
    panel.showSettled();
    QCOMPARE(panel.surface->onScreen, false);

    // On screen: laid out for the window's own screen, whatever the pointer's.
    panel.desktop->pointerAt = QPointF(2000, 500);
    panel.harness.settings->setUsesLargeView(true);
    panel.controller->applyLargeViewSetting();
    QVERIFY(panel.layout().isLarge());
    QCOMPARE(panel.layout().contentWidth(), 1152.0);
    QCOMPARE(panel.window->rect, QRectF(80, -11.5, 1280, 300));
    QVERIFY(panel.surface->onScreen);
    QCOMPARE(panel.surface->covered, laptop.frame);
    QCOMPARE(panel.surface->running->duration, LargeViewBackdrop::fadeInDuration);

    // Back to compact, the backdrop isn't dropped at once but fades to zero over its hiding time.
    panel.harness.settings->setUsesLargeView(false);
    panel.controller->applyLargeViewSetting();
    QCOMPARE(panel.surface->running->to, 0.0);
    QCOMPARE(panel.surface->running->duration, SearchPanelController::backdropHideDuration);

    // Hidden: only the layout follows; the window is placed at its next showing.
    panel.controller->hide();
    panel.desktop->advance(1s);
    const auto frames = panel.window->frames.size();
    panel.harness.settings->setUsesLargeView(true);
    panel.controller->applyLargeViewSetting();
    // Hidden, the window has no screen of its own, so the layout follows the pointer's: 80 % of
    // 1920 is 1536, held to 1200.
    QCOMPARE(panel.layout().contentWidth(), 1200.0);
    QCOMPARE(panel.window->frames.size(), frames);
}

void SearchPanelControllerTest::heightReports_data()
{
    QTest::addColumn<QList<double>>("reports");
    QTest::addColumn<double>("frameWidth"); // before the reports
    QTest::addColumn<std::optional<double>>("resizedTo");

    QTest::newRow("one") << QList<double>{420} << 808.0 << std::optional(420.0);
    QTest::newRow("a burst resizes once, to the last") << QList<double>{420, 380, 510} << 808.0 << std::optional(510.0);
    QTest::newRow("zero ignored") << QList<double>{0} << 808.0 << std::optional<double>();
    QTest::newRow("negative ignored") << QList<double>{-5} << 808.0 << std::optional<double>();
    QTest::newRow("not a number ignored") << QList<double>{qQNaN()} << 808.0 << std::optional<double>();
    // A difference of exactly half a point is still ignored; it spares the window a resize for
    // mere rounding.
    QTest::newRow("within half a point") << QList<double>{300.5} << 808.0 << std::optional<double>();
    // The same half point is applied here because the width is wrong: the tolerance holds only
    // when the width already fits the layout, 680 + 128 = 808.
    QTest::newRow("same height, other width") << QList<double>{300.5} << 700.0 << std::optional(300.5);
}

// Reports are gathered and applied on the next turn, so a burst while the views settle costs one
// resize. A resize keeps the top left corner and takes its width from the layout, not from the old
// frame.
void SearchPanelControllerTest::heightReports()
{
    QFETCH(QList<double>, reports);
    QFETCH(double, frameWidth);
    QFETCH(std::optional<double>, resizedTo);
    Panel panel;
    panel.window->rect = QRectF(0, 0, 808, 300);
    panel.showSettled();
    // Changes the width without the controller's knowledge, to give it a frame that no longer fits
    // the layout.
    panel.window->rect.setWidth(frameWidth);
    const QRectF before = panel.window->rect;
    const auto frames = panel.window->frames.size();

    for (double height : reports)
        panel.controller->setHeight(height);
    // Still the old count: setHeight() itself must not touch the window.
    QCOMPARE(panel.window->frames.size(), frames);
    panel.desktop->turn();
    QCOMPARE(panel.window->frames.size(), frames + (resizedTo ? 1 : 0));
    if (resizedTo)
        QCOMPARE(panel.window->rect, QRectF(before.topLeft(), QSizeF(808, *resizedTo)));
    else
        QCOMPARE(panel.window->rect, before);
    // Whether shown or hidden, the top edge stays.
    panel.controller->hide();
    panel.desktop->advance(1s);
    // The height is applied to a hidden window too, so its next showing doesn't start at an
    // outdated size.
    panel.controller->setHeight(222);
    panel.desktop->turn();
    QCOMPARE(panel.window->rect, QRectF(before.topLeft(), QSizeF(808, 222)));
}

void SearchPanelControllerTest::listCappedAboveTheScreensBottom_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<double>("reported");
    QTest::addColumn<double>("listHeight");
    QTest::addColumn<double>("cap");

    // The default place on 1440 × 875 has room: 875 − (93.5 + 64) = 717.5 for content.
    QTest::newRow("room enough") << QString() << 600.0 << 388.0 << 426.0;
    // Saved low: the content starts at 600 + 64, 211 points above the visible bottom, of which
    // the field and footer take 84.
    QTest::newRow("low on the screen") << QStringLiteral("{300, 600}") << 600.0 << 388.0 << 127.0;
    // Content from 764 leaves 111 points, while the parts around the list need 500 − 128 − 100 =
    // 272. The result would be negative and is held at zero.
    QTest::newRow("lower than the content fits") << QStringLiteral("{300, 700}") << 500.0 << 100.0 << 0.0;
    // With no list the whole content is fixed parts: 300 − 128 = 172, and 311 − 172 = 139 remains
    // for a list to come.
    QTest::newRow("no list yet") << QStringLiteral("{300, 500}") << 300.0 << 0.0 << 139.0;
}

// The cap is the room below the content's top less everything in the content that isn't list. The
// list's height and the whole height are both needed for that: 600 − 128 − 388 = 84 in the first
// two rows, where 128 is the margin above and below.
void SearchPanelControllerTest::listCappedAboveTheScreensBottom()
{
    QFETCH(QString, saved);
    QFETCH(double, reported);
    QFETCH(double, listHeight);
    QFETCH(double, cap);
    Panel panel;
    if (!saved.isEmpty())
        panel.harness.store->setValue(panelTopLeftKey, saved);
    panel.showSettled();
    // Before the first report the controller can't know how much the other parts take, so the
    // layout's own limit stands even low on the screen.
    QCOMPARE(panel.layout().maxListHeight(), 426.0);

    panel.controller->setListHeight(listHeight);
    panel.controller->setHeight(reported);
    panel.desktop->turn();
    QCOMPARE(panel.layout().maxListHeight(), cap);
    // The content's bottom with the capped list stays on the visible frame (when it can).
    const double chrome = reported - 128 - listHeight;
    if (cap > 0)
        QVERIFY(panel.window->rect.top() + 64 + chrome + cap <= laptop.visibleFrame.bottom());

    // Dragged up, the list may grow again, up to the layout's own limit.
    panel.window->userMoves(QPointF(300, 10));
    // At y = 10 the content has 875 − 74 = 801 points. Even the tallest fixed part, 272, leaves
    // 529, so the limit of 426 rules again in each row.
    QCOMPARE(panel.layout().maxListHeight(), 426.0);
}

void SearchPanelControllerTest::dialogsStepAside_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("large");

    QTest::newRow("shown, confirmed") << true << true << false;
    QTest::newRow("shown, cancelled") << true << false << false;
    QTest::newRow("shown in the large view") << true << true << true;
    QTest::newRow("hidden") << false << true << false;
}

// The panel leaves the screen while a file dialog is open and returns with the answer, confirmed
// or not, but only if it was there before. The model hears nothing of this, so its presented state
// stays true to what the user last did.
void SearchPanelControllerTest::dialogsStepAside()
{
    QFETCH(bool, shownBefore);
    QFETCH(bool, confirmed);
    QFETCH(bool, large);
    Panel panel;
    panel.harness.settings->setUsesLargeView(large);
    panel.showSettled();
    if (!shownBefore) {
        panel.controller->hide();
        panel.desktop->advance(1s);
    }
    const bool presented = panel.model().panelPresented();
    const qint64 generation = panel.controller->hideGeneration();

    auto save = panel.controller->askWhereToSave(QStringLiteral("Plan.pdf"), {});
    // The dialog call appears only once the event loop has run the task up to it; resolving
    // earlier would find no call.
    QTRY_COMPARE(panel.saveDialogs.size(), 1);
    QCOMPARE(panel.saveDialogs.at(0).args, QStringLiteral("Plan.pdf"));
    // Out of the way at once, with no animation and without telling the model.
    QVERIFY(!panel.window->onScreen);
    QVERIFY(!panel.surface->onScreen);
    QCOMPARE(panel.model().panelPresented(), presented);
    // Stepping aside counts as a hide, so a closing step still waiting from before can't act on
    // the window when it returns. A hidden panel had nothing to hide and the count stays.
    QCOMPARE(panel.controller->hideGeneration(), generation + (shownBefore ? 1 : 0));
    // The shortcut still works while the dialog is open.
    panel.desktop->advance(1s);

    panel.saveDialogs.at(0).resolve(confirmed ? std::optional(QStringLiteral("/home/user/Plan.pdf")) : std::nullopt);
    QCOMPARE(await(save), confirmed ? std::optional(QStringLiteral("/home/user/Plan.pdf")) : std::nullopt);
    QCOMPARE(panel.window->onScreen, shownBefore);
    QCOMPARE(panel.surface->onScreen, shownBefore && large);

    // The same round again for the other dialog: the first one must have left the panel able to
    // step aside and return once more.
    auto open = panel.controller->chooseFilesToUpload({});
    QTRY_COMPARE(panel.openDialogs.size(), 1);
    QVERIFY(!panel.window->onScreen);
    panel.openDialogs.at(0).resolve(confirmed ? QStringList{QStringLiteral("/a"), QStringLiteral("/b")}
                                              : QStringList());
    QCOMPARE(await(open), confirmed ? QStringList({QStringLiteral("/a"), QStringLiteral("/b")}) : QStringList());
    QCOMPARE(panel.window->onScreen, shownBefore);
}

// The program may end while a dialog is open. The waiting task then resumes without its
// controller, so it may bring the window back only after checking that the controller still
// exists.
void SearchPanelControllerTest::dialogOfAGoneController()
{
    auto panel = std::make_unique<Panel>();
    panel->showSettled();
    auto save = panel->controller->askWhereToSave(QStringLiteral("x"), {});
    QTRY_COMPARE(panel->saveDialogs.size(), 1);
    // Only the controller is destroyed below; the harness that holds this call lives on, so the
    // pointer stays valid.
    auto *call = &panel->saveDialogs.at(0);
    panel->controller.reset();
    call->resolve(QStringLiteral("/tmp/x"));
    // The answer still arrives; nothing touches the gone controller.
    QCOMPARE(await(save), std::optional(QStringLiteral("/tmp/x")));
}

QTEST_MAIN(SearchPanelControllerTest)
#include "tst_search_panel_controller.moc"
