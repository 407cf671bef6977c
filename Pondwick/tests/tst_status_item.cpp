/*
 * Runs the application delegate in a harness with a fake tray, which counts how often it is asked
 * and how many icons it makes, and checks the icon, its clicks and its menu against the settings.
 * A separate data-driven test feeds hand-built mime data to the drop filter. Each test function
 * and data row gets its own harness from init(). When the setting is on before launch the icon
 * arrives later, so those tests wait for it before they touch it. main() is written out so that
 * software rendering is chosen before a window exists.
 */
#include "Shell/FileDropTarget.h"

#include "LogCapture.h"
#include "support/DelegateHarness.h"
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QApplication>
#include <QMimeData>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

// The tray icon through a fake tray (a test display has none), and the filter of a tray drop.
class StatusItemTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void followsItsSetting();
    void noTrayIsToldOnce();
    void trayIsAskedOnlyWhereTheAnswerShows();
    void clickTogglesTheWindow();
    void menuShowsTheGlobalShortcut_data();
    void menuShowsTheGlobalShortcut();
    void menuIsBuiltAtEachOpening();
    void menuCommands();
    void dropFilter_data();
    void dropFilter();

private:
    // Null while no icon is shown. Turning the setting off and on makes another icon, so call this
    // again rather than keep the pointer.
    FakeTrayIcon *icon() const { return h->tray->shown; }

    std::unique_ptr<DelegateHarness> h;
};

void StatusItemTest::init()
{
    // QTest calls init() before each data row as well as each plain test, so rows share no
    // delegate or tray.
    h = std::make_unique<DelegateHarness>();
}

void StatusItemTest::cleanup()
{
    // Without this the next init() would build its harness while the old one still lived, since
    // make_unique finishes before the assignment frees the old object.
    h.reset();
}

void StatusItemTest::followsItsSetting()
{
    // Off by default: no icon at launch.
    QVERIFY(h->launch());
    // The count covers the whole test, so it tells a kept icon from a replaced one, which icon()
    // alone could not.
    QCOMPARE(h->tray->made, 0);
    QVERIFY(!h->delegate->statusItem().icon());

    h->settings().setShowsMenuBarIcon(true);
    QCOMPARE(h->tray->made, 1);
    QVERIFY(icon());
    QCOMPARE(icon()->tip, QStringLiteral("Pondwick"));
    QVERIFY(!icon()->image.isNull());
    // Turned on again, and the icons applied again: still the one icon.
    h->settings().setShowsMenuBarIcon(true);
    h->delegate->applyIcons();
    QCOMPARE(h->tray->made, 1);

    h->settings().setShowsMenuBarIcon(false);
    QVERIFY(!icon());
    QVERIFY(!h->delegate->statusItem().icon());

    // On again: a fresh icon that works as the first did.
    h->settings().setShowsMenuBarIcon(true);
    QCOMPARE(h->tray->made, 2);
    QCOMPARE(icon()->serial, 2);
    // A click toggles the panel, so it has to be up first for the click to hide it.
    QTRY_VERIFY(h->model().panelPresented());
    icon()->click();
    QTRY_VERIFY(!h->panel()->isVisible());
    // The six include two separators: search, separator, About, Settings, separator, Quit.
    QCOMPARE(entries(icon()->openMenu()).size(), 6);
}

void StatusItemTest::noTrayIsToldOnce()
{
    h->tray->available = false;
    h->settings().setShowsMenuBarIcon(true);
    // Capturing starts before the launch, so a message logged during it is counted too.
    LogCapture log("pondwick.settings");
    // Made once the window has drawn, as showing it asks the desktop over the session bus; made all
    // the same without a tray: it shows once a tray appears.
    QVERIFY(h->delegate->finishLaunching());
    // Set up before QTRY_VERIFY runs the event loop, so that a frame drawn ahead of the icon is
    // recorded.
    QSignalSpy drawn(h->panel(), &QQuickWindow::frameSwapped);
    QVERIFY(!icon());
    QTRY_VERIFY(icon());
    QVERIFY(!drawn.isEmpty());
    h->settings().setShowsMenuBarIcon(false);
    h->settings().setShowsMenuBarIcon(true);
    // One icon from the launch and one from turning the setting on again, yet a single log line
    // between them.
    QCOMPARE(h->tray->made, 2);
    const QStringList told = log.lines().filter(QStringLiteral("no system tray"));
    QCOMPARE(told.size(), 1);
}

void StatusItemTest::trayIsAskedOnlyWhereTheAnswerShows()
{
    // Asking waits on the session bus and the X server: a launch without the icon asks nothing.
    h->tray->available = false;
    QVERIFY(h->launch());
    QTRY_VERIFY(h->model().panelPresented());
    QCOMPARE(h->tray->asked, 0);

    // The settings ask, and their note tells of the missing tray once the icon is turned on.
    h->delegate->openSettings();
    // How many times the settings ask is left open; the point is the change from zero.
    QVERIFY(h->tray->asked > 0);
    AppearancePanePresenter *pane = h->delegate->settingsWindow()->appearance();
    pane->setShowsTrayIcon(true);
    QVERIFY(pane->showsNoIconNote());
}

void StatusItemTest::clickTogglesTheWindow()
{
    // Turned on ahead of the launch, so the icon comes from the launch and not from a change of
    // the setting.
    h->settings().setShowsMenuBarIcon(true);
    QVERIFY(h->launch());
    QTRY_VERIFY(h->model().panelPresented());
    QTRY_VERIFY(icon());
    icon()->click();
    QTRY_VERIFY(!h->panel()->isVisible());
    icon()->click();
    QTRY_VERIFY(h->panel()->isVisible());
    // A right-click only opens the menu.
    icon()->openMenu();
    QVERIFY(h->panel()->isVisible());
}

void StatusItemTest::menuShowsTheGlobalShortcut_data()
{
    QTest::addColumn<std::optional<GlobalShortcut>>("shortcut");
    QTest::addColumn<QString>("search");

    // A tab parts the label from its shortcut. With the shortcut off, the expected text has no tab
    // either.
    QTest::newRow("the default") << std::optional(GlobalShortcut::defaultShortcut())
                                 << "Search Google Drive\tCtrl+Alt+G";
    QTest::newRow("off") << std::optional<GlobalShortcut>() << "Search Google Drive";
}

void StatusItemTest::menuShowsTheGlobalShortcut()
{
    QFETCH(std::optional<GlobalShortcut>, shortcut);
    QFETCH(QString, search);

    h->settings().setShowsMenuBarIcon(true);
    QVERIFY(h->launchSignedOut());
    QTRY_VERIFY(icon());
    h->settings().setShortcut(shortcut);
    QCOMPARE(entries(icon()->openMenu()),
             QStringList({search, "-", "About Pondwick", "Settings…\tCtrl+,", "-", "Quit Pondwick\tCtrl+Q"}));
}

void StatusItemTest::menuIsBuiltAtEachOpening()
{
    h->settings().setShowsMenuBarIcon(true);
    QVERIFY(h->launch());
    QTRY_VERIFY(icon());
    QCOMPARE(entries(icon()->openMenu()).first(), QStringLiteral("Search Google Drive\tCtrl+Alt+G"));
    // Changed while the icon is up: a menu filled once would still show Ctrl+Alt+G at the next
    // opening.
    h->settings().setShortcut(GlobalShortcut{40, GlobalShortcut::Modifiers::control});
    QCOMPARE(entries(icon()->openMenu()).first(), QStringLiteral("Search Google Drive\tCtrl+K"));
    // Two openings and still six actions: the second replaces the entries, where appending would
    // give twelve.
    QCOMPARE(icon()->menu().actions().size(), 6);
}

void StatusItemTest::menuCommands()
{
    h->settings().setShowsMenuBarIcon(true);
    QVERIFY(h->launch());
    QTRY_VERIFY(icon());
    QMenu &menu = icon()->openMenu();

    // Hidden first, so that the panel coming back can be put down to the command.
    h->delegate->panelController()->hide();
    QTRY_VERIFY(!h->panel()->isVisible());
    entry(menu, QStringLiteral("Search Google Drive"))->trigger();
    QTRY_VERIFY(h->panel()->isVisible());

    entry(menu, QStringLiteral("About Pondwick"))->trigger();
    // The window has to exist as soon as the command returns, though it may become visible later.
    QVERIFY(h->delegate->aboutWindow());
    QTRY_VERIFY(h->delegate->aboutWindow()->isVisible());
}

void StatusItemTest::dropFilter_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("files");

    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/home/me/a.pdf"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/home/me/Plans/b b.txt"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/me/Plans"));
    const QUrl web(QStringLiteral("https://example.org/a.pdf"));

    // The expected order is that of the drop, neither sorted nor with folders apart.
    QTest::newRow("files in order") << QList<QUrl>{b, a, folder} << QString()
                                    << QStringList{"/home/me/Plans/b b.txt", "/home/me/a.pdf", "/home/me/Plans"};
    // A path given as plain text does not count as a file.
    QTest::newRow("text only") << QList<QUrl>{} << "/home/me/a.pdf" << QStringList{};
    QTest::newRow("web links only") << QList<QUrl>{web} << QString() << QStringList{};
    QTest::newRow("a mix") << QList<QUrl>{web, a, QUrl(QStringLiteral("mailto:me@example.org")), b} << "some text"
                           << QStringList{"/home/me/a.pdf", "/home/me/Plans/b b.txt"};
    // Qt counts any file: address as local, even one with a host, so a check of the scheme alone
    // would let this one through.
    QTest::newRow("a file on another computer") << QList<QUrl>{QUrl(QStringLiteral("file://server/share/a.pdf")), a}
                                                << QString() << QStringList{"/home/me/a.pdf"};
    // Without a scheme QUrl does not count as a local file, even when its path could exist here.
    QTest::newRow("a path without a scheme")
        << QList<QUrl>{QUrl(QStringLiteral("/etc/hostname")), a} << QString() << QStringList{"/home/me/a.pdf"};
    // This host name means the machine itself, so the file is kept and the host is left out of its
    // path.
    QTest::newRow("this computer named localhost")
        << QList<QUrl>{QUrl(QStringLiteral("file://localhost/tmp/notes.txt"))} << QString()
        << QStringList{"/tmp/notes.txt"};
    QTest::newRow("nothing") << QList<QUrl>{} << QString() << QStringList{};
}

void StatusItemTest::dropFilter()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(QStringList, files);

    QMimeData data;
    // Empty values are not set at all, so the "nothing" row tests mime data without a single
    // format.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QCOMPARE(FileDropTarget::files(data), files);
}

int main(int argc, char *argv[])
{
    // Qt needs the graphics API before the first QQuickWindow is made; later calls come too late.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The tray menu is a QMenu, a widget, so a QGuiApplication would not be enough.
    QApplication app(argc, argv);
    StatusItemTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_status_item.moc"
