#include "support/RunningApp.h"
#include "support/X11Program.h"

#include "Platform/X11Connection.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/PanelPlacement.h"
#include "Window/Panel/QtPanelDesktop.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <chrono>
#include <thread>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// The window hidden and shown again with the global shortcut, over another client's window that
// covers all of its frame and hears the presses that reach it.
void showOverAnotherWindow(X11TestClient &other, const SearchPanel &panel)
{
    const QRect frame = panel.geometry();
    other.tap({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY(!panel.isVisible());
    other.openWindow(frame.adjusted(-50, -50, 50, 50));
    other.tap({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY(panel.isVisible());
    QCOMPARE(panel.geometry(), frame);
}

} // namespace

// The program's delegate on a real X server: the window as the global shortcut, the focus and the
// pointer reach it.
class SearchPanelX11Test : public QObject, private X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shortcutShowsTheWindowWithFocus();
    void activatingAnotherWindowHidesIt();
    void focusBackBeforeTheFocusOutIsReadKeepsIt();
    void marginClicksReachTheWindowBelow();
    void dragIsSavedOwnPlacementIsNot();
    void eachDragOfOneClientCounts();
    void contextMenuKeepsTheWindow();

private:
    bool isShown() const { return panel()->isVisible(); }
    void tapShortcut() { other->tap({"LCTL", "LALT", "AC05"}); }
};

void SearchPanelX11Test::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void SearchPanelX11Test::init()
{
    QVERIFY(launch(AppEnvironment{})); // no client configuration: no services
    // Launching shows the window.
    QTRY_VERIFY(isShown());
    QTRY_VERIFY(panel()->isActive());
    settle();
}

void SearchPanelX11Test::cleanup()
{
    delegate.reset();
    if (other)
        other->release({"LCTL", "LALT", "AC05"});
    other.reset();
}

void SearchPanelX11Test::shortcutShowsTheWindowWithFocus()
{
    tapShortcut();
    QTRY_VERIFY(!isShown());

    other->movePointer(QPoint(1500, 900));
    tapShortcut();
    QTRY_VERIFY(isShown());
    QTRY_VERIFY(panel()->isActive());
    QTRY_COMPARE(other->focusedWindow(), xcb_window_t(panel()->winId()));
    // On the pointer's screen, its content 18 % of the visible height below the top.
    const QRect screen = panel()->QWindow::screen()->availableGeometry();
    QVERIFY(screen.contains(QPoint(1500, 900)));
    QCOMPARE(panel()->geometry().topLeft(), PanelPlacement::compactFrame(QRectF(screen), 808, 1).topLeft().toPoint());
    // The window takes the height its content reports: the missing-configuration card with its margins.
    QTRY_COMPARE(panel()->height(), qRound(panel()->rootItem()->height()));
    QVERIFY(panel()->height() > 78 + 128);

    tapShortcut();
    QTRY_VERIFY(!isShown());
}

void SearchPanelX11Test::activatingAnotherWindowHidesIt()
{
    const xcb_window_t window = other->openWindow(QRect(0, 0, 200, 200));
    other->focus(window);
    QTRY_VERIFY(!isShown());
    QVERIFY(delegate->panelController()->lastFocusLoss());

    // A launcher's toggle right after the focus loss is the click that caused it; the next one shows.
    delegate->reopen();
    QVERIFY(!isShown());
    delegate->reopen();
    QTRY_VERIFY(isShown());
}

void SearchPanelX11Test::focusBackBeforeTheFocusOutIsReadKeepsIt()
{
    // The focus leaves and comes back while the program is busy: Qt reads the focus-out, gives up
    // waiting for a focus-in and reports the window inactive, though X has given the focus back.
    const xcb_window_t window = other->openWindow(QRect(0, 0, 200, 200));
    other->focus(window);
    QTest::qWait(20);
    QCoreApplication::processEvents();
    other->focus(xcb_window_t(panel()->winId()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    settle();
    QVERIFY(isShown());
    QTRY_VERIFY(panel()->isActive());
}

void SearchPanelX11Test::marginClicksReachTheWindowBelow()
{
    const QRect frame = panel()->geometry();
    showOverAnotherWindow(*other, *panel());
    settle();

    other->click(frame.topLeft() + QPoint(20, 20));
    QTRY_COMPARE(other->buttonPressesReceived(), 1);
    other->click(QPoint(frame.center().x(), frame.bottom() - 10));
    QTRY_COMPARE(other->buttonPressesReceived(), 2);

    // The content takes its own clicks.
    other->click(QPoint(frame.center().x(), frame.top() + 64 + 39));
    settle();
    QCOMPARE(other->buttonPressesReceived(), 2);
    QVERIFY(isShown());
}

void SearchPanelX11Test::dragIsSavedOwnPlacementIsNot()
{
    // Launching placed the window and resized it to its content, and the large view placed it
    // twice more while shown: none of these is the user's.
    delegate->settings().setUsesLargeView(true);
    settle();
    delegate->settings().setUsesLargeView(false);
    settle();
    QVERIFY(!store->value(QStringLiteral("panelTopLeft")).isValid());

    const QPoint start = panel()->geometry().topLeft();
    const QPoint grip(panel()->geometry().center().x(), start.y() + 64 + 39);
    other->movePointer(grip);
    other->pressButton();
    for (int step = 1; step <= 4; ++step)
        other->movePointer(grip + QPoint(30 * step, 20 * step));
    other->releaseButton();

    const QPoint moved = start + QPoint(120, 80);
    QTRY_COMPARE(panel()->position(), moved);
    QTRY_COMPARE(store->value(QStringLiteral("panelTopLeft")), QVariant(PanelPlacement::pointText(QPointF(moved))));

    // Shown again, it comes back there.
    tapShortcut();
    QTRY_VERIFY(!isShown());
    tapShortcut();
    QTRY_VERIFY(isShown());
    QCOMPARE(panel()->position(), moved);
}

void SearchPanelX11Test::contextMenuKeepsTheWindow()
{
    const QRect frame = panel()->geometry();
    other->movePointer(QPoint(frame.right() - 100, frame.top() + 64 + 39));
    other->pressButton(3);
    other->releaseButton(3);
    QTRY_VERIFY(delegate->contextMenu() && delegate->contextMenu()->isVisible());
    settle();
    // The menu is the window's own popup: the window stays, with the focus.
    QVERIFY(isShown());
    QVERIFY(panel()->isActive());

    other->tap({"ESC"});
    QTRY_VERIFY(!delegate->contextMenu());
    settle();
    QVERIFY(isShown());
    QVERIFY(panel()->isActive());
}

void SearchPanelX11Test::eachDragOfOneClientCounts()
{
    // The window tells a drag from a click by the drag's selection: a drag of another window is
    // waited for, as it may end on ours. A second drag from the same window must count as well.
    QtPanelDesktop desktop;
    const xcb_window_t source = other->openWindow(QRect(1200, 600, 300, 200));
    for (int drag = 0; drag < 3; ++drag) {
        const quint64 before = desktop.dragMark();
        other->drag(source, QPoint(1300, 700), QPoint(1400, 650));
        QTRY_VERIFY2(desktop.dragMark() != before, qPrintable(QStringLiteral("drag %1").arg(drag + 1)));
    }
    // A click is no drag.
    const quint64 before = desktop.dragMark();
    other->click(QPoint(1300, 700));
    settle();
    QCOMPARE(desktop.dragMark(), before);
}

// The window over the program's model on a real X server, with a sign-in manager and a search the
// test answers: the keys reach the view that shows, the window takes clicks only where it draws, and
// outside text shows as written.
class PanelInputX11Test : public QObject, private X11Program {
    Q_OBJECT

public:
    // How the window came to show the view.
    enum class Route { HiddenAndShown, Disconnected };
    // The view the window shows when the keys come.
    enum class View { SignedOut, FailedSignIn, SigningIn };
    Q_ENUM(Route)
    Q_ENUM(View)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysReachTheSignInView_data();
    void keysReachTheSignInView();
    void largeViewSignedOutTakesClicksOnlyOnTheCard();
    void helpTagShowsANameAsWritten();

private:
    AppModel &model() const { return delegate->model(); }
    bool isShown() const { return panel()->isVisible(); }
    void tapShortcut() { other->tap({"LCTL", "LALT", "AC05"}); }
    // Signs in as the saved sign-in does, then disconnects as the menu's Disconnect does.
    void signInThenDisconnect();
    // Brings the view about; signed out before.
    void reach(View view);
};

void PanelInputX11Test::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void PanelInputX11Test::init()
{
    QVERIFY(launchWithFakeServices());
    QTRY_VERIFY(isShown());
    QTRY_VERIFY(panel()->isActive());
    QTRY_COMPARE(auth->savedSignInChecks.size(), 1);
}

void PanelInputX11Test::cleanup()
{
    quit();
    if (other)
        other->release({"LCTL", "LALT", "AC05", "AD01", "AC01", "RTRN", "ESC"});
    other.reset();
    QTest::qWait(20); // tasks stopped by the abandoned calls end on the next turns
}

void PanelInputX11Test::signInThenDisconnect()
{
    auth->savedSignInChecks.at(0).resolve(true);
    QTRY_COMPARE(model().account(), AppModel::Account::SignedIn);
    // The search field has the focus, as it has whenever it shows.
    QTRY_VERIFY(panel()->activeFocusItem() && panel()->activeFocusItem()->objectName() == u"searchText");
    settle();

    // The window's menu, opened on the search field's background: Account, then Disconnect Account.
    const QRect frame = panel()->geometry();
    other->movePointer(QPoint(frame.left() + 64 + 12, frame.top() + 64 + 39));
    other->pressButton(3);
    other->releaseButton(3);
    QTRY_VERIFY(delegate->contextMenu() && delegate->contextMenu()->isVisible());
    QMenu *menu = delegate->contextMenu();
    const auto actionNamed = [](QMenu *in, const QString &text) -> QAction * {
        const auto actions = in->actions();
        const auto found = std::ranges::find_if(actions, [&](QAction *action) { return action->text() == text; });
        return found == actions.end() ? nullptr : *found;
    };
    QAction *account = actionNamed(menu, QStringLiteral("Account"));
    QVERIFY(account && account->menu());
    other->movePointer(menu->mapToGlobal(menu->actionGeometry(account).center()));
    QTRY_VERIFY(account->menu()->isVisible());
    QAction *disconnect = actionNamed(account->menu(), QStringLiteral("Disconnect Account"));
    QVERIFY(disconnect && disconnect->isEnabled());
    const QPoint target = account->menu()->mapToGlobal(account->menu()->actionGeometry(disconnect).center());
    // Along the submenu's row first, so that the pointer never crosses another item of the menu.
    other->movePointer(QPoint(
        target.x(), account->menu()
                        ->mapToGlobal(account->menu()->actionGeometry(account->menu()->actions().first()).center())
                        .y()));
    other->click(target);
    QTRY_COMPARE(model().account(), AppModel::Account::SignedOut);
    QTRY_VERIFY(!delegate->contextMenu());
    QTRY_VERIFY(panel()->isActive());
}

void PanelInputX11Test::reach(View view)
{
    if (view == View::SignedOut)
        return;
    model().signIn();
    QTRY_COMPARE(auth->signIns.size(), 1);
    if (view == View::FailedSignIn) {
        auth->signIns.last().fail(DriveSearchError::signInTimedOut());
        QTRY_COMPARE(model().account(), AppModel::Account::SignedOut);
        QVERIFY(model().signInError());
    }
}

void PanelInputX11Test::keysReachTheSignInView_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<View>("view");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("signIns"); // the sign-ins the test saw start, the key's included
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("hidden and shown, signing in: Escape cancels")
        << Route::HiddenAndShown << View::SigningIn << QByteArray("ESC") << 1 << true;
    QTest::newRow("hidden and shown, after a failure: Return retries")
        << Route::HiddenAndShown << View::FailedSignIn << QByteArray("RTRN") << 2 << false;
    QTest::newRow("hidden and shown, signed out: Return signs in")
        << Route::HiddenAndShown << View::SignedOut << QByteArray("RTRN") << 1 << false;
    QTest::newRow("after Disconnect: Return signs in")
        << Route::Disconnected << View::SignedOut << QByteArray("RTRN") << 1 << false;
    QTest::newRow("after Disconnect, signing in: Escape cancels")
        << Route::Disconnected << View::SigningIn << QByteArray("ESC") << 1 << true;
}

void PanelInputX11Test::keysReachTheSignInView()
{
    QFETCH(Route, route);
    QFETCH(View, view);
    QFETCH(QByteArray, key);
    QFETCH(int, signIns);
    QFETCH(bool, cancelled);

    if (route == Route::Disconnected) {
        signInThenDisconnect();
    } else {
        auth->savedSignInChecks.at(0).resolve(false);
        QTRY_COMPARE(model().account(), AppModel::Account::SignedOut);
    }
    reach(view);
    if (route == Route::HiddenAndShown) {
        // The browser takes the focus, and the window goes; the user brings it back.
        const xcb_window_t browser = other->openWindow(QRect(0, 0, 200, 200));
        other->focus(browser);
        QTRY_VERIFY(!isShown());
        QTest::qWait(int(2 * SearchPanelController::focusLossGuard.count()));
        tapShortcut();
        QTRY_VERIFY(isShown());
        QTRY_VERIFY(panel()->isActive());
    }
    settle();

    // Letters typed now go into no hidden field: no query waits for the sign-in.
    other->tap({"AD01"});
    other->tap({"AC01"});
    other->tap({key.constData()});
    QTRY_COMPARE(auth->signIns.size(), signIns);
    if (cancelled) {
        QTRY_VERIFY(auth->events.contains(QStringLiteral("cancelSignIn")));
        QTRY_COMPARE(model().account(), AppModel::Account::SignedOut);
    } else {
        QTRY_COMPARE(model().account(), AppModel::Account::SigningIn);
        QVERIFY(!model().signInError());
    }
    settle();
    // Escape went to the view, not to the window: it stays.
    QVERIFY(isShown());
    QCOMPARE(model().query(), QString());
    QVERIFY(!auth->events.contains(QStringLiteral("cancelSignIn")) || cancelled);
}

void PanelInputX11Test::largeViewSignedOutTakesClicksOnlyOnTheCard()
{
    auth->savedSignInChecks.at(0).resolve(false);
    QTRY_COMPARE(model().account(), AppModel::Account::SignedOut);
    delegate->settings().setUsesLargeView(true);
    settle();
    const QRect frame = panel()->geometry();
    QVERIFY2(frame.width() > 680 + 128 + 200, "the large view is wider than the card");
    QQuickItem *card = RunningApp::find(panel()->rootItem(), QStringLiteral("signedOut"));
    QVERIFY(card);
    const QRect cardArea =
        card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).toRect().translated(frame.topLeft());
    QTRY_COMPARE(frame.height(), qRound(panel()->rootItem()->height()));

    // Another client's window under all of it (the backdrop needs a compositor, which Xvfb lacks).
    showOverAnotherWindow(*other, *panel());
    settle();

    // Beside the card, within the content's width: a press, and a drag as one that moves a window.
    const QPoint beside(cardArea.left() - 60, cardArea.center().y());
    QVERIFY(frame.contains(beside));
    other->click(beside);
    QTRY_COMPARE(other->buttonPressesReceived(), 1);
    other->movePointer(QPoint(cardArea.right() + 60, cardArea.top() + 20));
    other->pressButton();
    for (int step = 1; step <= 4; ++step)
        other->movePointer(QPoint(cardArea.right() + 60 + 20 * step, cardArea.top() + 20 + 10 * step));
    other->releaseButton();
    QTRY_COMPARE(other->buttonPressesReceived(), 2);
    settle();
    QCOMPARE(panel()->geometry(), frame);
    QVERIFY(isShown());

    // The card takes its own clicks.
    other->click(QPoint(cardArea.left() + 20, cardArea.top() + 20));
    settle();
    QCOMPARE(other->buttonPressesReceived(), 2);
}

void PanelInputX11Test::helpTagShowsANameAsWritten()
{
    // Whatever asks this address is recorded.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    int requests = 0;
    connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        while (QTcpSocket *socket = listener.nextPendingConnection()) {
            ++requests;
            socket->deleteLater();
        }
    });
    const QString name = QStringLiteral("<img src=\"http://127.0.0.1:%1/x\"><b>Quarterly</b> report of the "
                                        "northern region, final version with every appendix")
                             .arg(listener.serverPort());

    auth->savedSignInChecks.at(0).resolve(true);
    QTRY_COMPARE(model().account(), AppModel::Account::SignedIn);
    QTRY_VERIFY(!search->searches.isEmpty());
    SearchResult file;
    file.id = QStringLiteral("file-1");
    file.name = name;
    file.mimeType = QStringLiteral("application/pdf");
    search->searches.last().resolve(SearchPage{{file}, std::nullopt, false});
    QTRY_VERIFY(model().resultWithID(file.id));
    // Without a link the footer names the file, cut short in the compact window.
    model().open(file.id, false);
    const QString note = model().openNote().value_or(QString());
    QVERIFY(note.contains(name));
    QQuickItem *footerNote = nullptr;
    QTRY_VERIFY((footerNote = RunningApp::find(panel()->rootItem(), QStringLiteral("footerNote"))) &&
                footerNote->isVisible() && footerNote->property("text").toString() == note);
    QTRY_COMPARE(footerNote->property("help").toString(), note);
    settle();

    other->movePointer(RunningApp::centerOnScreen(*footerNote) - QPoint(40, 0));
    other->movePointer(RunningApp::centerOnScreen(*footerNote));
    const auto shownTag = [&]() -> QQuickItem * {
        return RunningApp::find(panel()->contentItem(), [&](const QQuickItem &item) {
            return item.isVisible() && item.inherits("QQuickText") && item.property("text").toString() == note &&
                   &item != footerNote;
        });
    };
    QTRY_VERIFY(shownTag());
    // Plain text: the tag says what the name says, markup and all.
    QCOMPARE(shownTag()->property("textFormat").toInt(), 0);
    QTest::qWait(500);
    QCOMPARE(requests, 0);
}

int main(int argc, char *argv[])
{
    // Real input needs a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    SearchPanelX11Test panelTest;
    PanelInputX11Test signInTest;
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = QTest::qExec(&panelTest, argc, argv);
    failed += QTest::qExec(&signInTest, argc, argv);
    return failed;
}

#include "tst_search_panel_x11.moc"
