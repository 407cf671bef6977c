#include "support/RunningApp.h"
#include "support/X11Program.h"

#include "Platform/X11Connection.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/PanelPlacement.h"
#include "Window/Panel/QtPanelDesktop.h"
#include "Window/Panel/SearchPanel.h"
#include "Window/SettingsWindow/SettingsWindow.h"
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <chrono>
#include <thread>

using namespace Pondwick;
using namespace Pondwick::Test;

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
    void windowsGetTheIcon();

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
    // As in a program just started: the icon comes only once the program gives it.
    QApplication::setWindowIcon(QIcon());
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

void SearchPanelX11Test::windowsGetTheIcon()
{
    // The search window, made before the icon was given, and a window made after it.
    QTRY_VERIFY(other->propertyLength(xcb_window_t(panel()->winId()), "_NET_WM_ICON") > 2);
    delegate->openSettings();
    QWindow *settings = delegate->settingsWindow() ? delegate->settingsWindow()->window() : nullptr;
    QVERIFY(settings);
    QTRY_VERIFY(settings->isVisible());
    QTRY_VERIFY(other->propertyLength(xcb_window_t(settings->winId()), "_NET_WM_ICON") > 2);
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
    tapShortcut();
    QTRY_VERIFY(!isShown());
    // Another client's window under all of it.
    other->openWindow(frame.adjusted(-50, -50, 50, 50));
    tapShortcut();
    QTRY_VERIFY(isShown());
    QCOMPARE(panel()->geometry(), frame);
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
// test answers: outside text shows as written.
class PanelInputX11Test : public QObject, private X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void helpTagShowsANameAsWritten();

private:
    AppModel &model() const { return delegate->model(); }
};

void PanelInputX11Test::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void PanelInputX11Test::init()
{
    QVERIFY(launchWithFakeServices());
    QTRY_VERIFY(panel()->isVisible());
    QTRY_VERIFY(panel()->isActive());
    QTRY_COMPARE(auth->savedSignInChecks.size(), 1);
}

void PanelInputX11Test::cleanup()
{
    quit();
    if (other)
        other->release({"LCTL", "LALT", "AC05"});
    other.reset();
    QTest::qWait(20); // tasks stopped by the abandoned calls end on the next turns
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
