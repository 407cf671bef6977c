/*
 * Sends synthesized key and mouse events to the real search panel and checks the results: URLs
 * opened, downloads queued, clipboard text, the large-view setting and the entries of the menus.
 * init() builds a new harness and QML engine before a test function runs with a data row; the test
 * then launches the app signed in or out. Many tests also place a focused text field in the panel,
 * so that a key has two possible receivers and the test can tell which one took it. Where a result
 * comes later, through the event loop, it is polled with QTRY_VERIFY. cleanup() takes the objects
 * down in a fixed order, because the field sits in the harness's panel and was created by the
 * engine.
 */
#include "Model/QuickAction.h"
#include "Platform/QtFolderDialog.h"

#include "support/DelegateHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTimer>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// The search field as the views will have it: a text field with the keyboard focus whose Return
// acts on the selection.
QQuickItem *addSearchField(DelegateHarness &h, QQmlEngine &engine, const QString &text)
{
    // The component can go out of scope on return, as the object it creates lives on without it.
    // The engine has to outlive that object.
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        TextInput {
            property var target
            width: 400
            height: 40
            Keys.onReturnPressed: target.openSelection()
        }
    )",
                      QUrl());
    // The target is passed as an initial property, so it is in place before the first key arrives.
    // A QML error yields null here, which is handed on for the caller to check.
    auto *field = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("target"), QVariant::fromValue(&h.model())}, {QStringLiteral("text"), text}}));
    if (!field)
        return nullptr;
    // This sets the visual parent only. The QObject has no owner, so the caller must delete it, as
    // cleanup() does.
    field->setParentItem(h.panel()->contentItem());
    // With its size of 400 by 40 the field covers x 84 to 484 and y 84 to 124. Tests that click on
    // empty content have to stay clear of that rectangle.
    field->setPosition(QPointF(84, 84));
    field->forceActiveFocus();
    return field;
}

// A page holding the single result f1. For the row that cannot be downloaded, both the flag and
// the MIME type change, so the result looks like an editor document throughout.
SearchPage onePage(bool downloadable)
{
    SearchPage shown = page({QStringLiteral("f1")});
    shown.results[0].canDownload = downloadable;
    if (!downloadable)
        shown.results[0].mimeType = QStringLiteral("application/vnd.google-apps.document");
    return shown;
}

} // namespace

// The menus' keys and the context menu on the real search window, through key and mouse events.
class MenuKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quickActionKeys_data();
    void quickActionKeys();
    void downloadKey_data();
    void downloadKey();
    void copyKeys_data();
    void copyKeys();
    void largeViewKey_data();
    void largeViewKey();
    void keysWaitForFileDialogs();
    void menusUnderAFileDialog_data();
    void menusUnderAFileDialog();

    void contextMenuOnEmptyAreas();
    void contextMenuCommands();

private:
    // Owned by the test through a raw pointer, and null in tests that add no field.
    QQuickItem *field = nullptr;
    // Declared before the harness, so that member destruction also removes the harness first and
    // the engine last, the order cleanup() uses.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<DelegateHarness> h;
};

void MenuKeysTest::init()
{
    h = std::make_unique<DelegateHarness>();
    engine = std::make_unique<QQmlEngine>();
}

void MenuKeysTest::cleanup()
{
    // The field goes first, while the panel it sits in and its engine still exist. Deleting null
    // is harmless for tests without a field.
    delete field;
    // Without this, the next test that adds no field would delete the same object a second time.
    field = nullptr;
    h.reset();
    engine.reset();
}

void MenuKeysTest::quickActionKeys_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QList<QUrl>>("opened");

    // Ctrl+n stands for the action at index n - 1, so Ctrl+1 expects at(0) and Ctrl+6 expects
    // at(5). Signed out, the same key must open nothing.
    QTest::newRow("Ctrl+1 signed in") << true << Qt::Key_1 << QList<QUrl>{QuickAction::all().at(0).url};
    QTest::newRow("Ctrl+6 signed in") << true << Qt::Key_6 << QList<QUrl>{QuickAction::all().at(5).url};
    QTest::newRow("Ctrl+1 signed out") << false << Qt::Key_1 << QList<QUrl>{};
}

void MenuKeysTest::quickActionKeys()
{
    QFETCH(bool, signedIn);
    QFETCH(Qt::Key, key);
    QFETCH(QList<QUrl>, opened);

    QVERIFY(signedIn ? h->launchSignedIn() : h->launchSignedOut());
    field = addSearchField(*h, *engine, QString());
    // The focus is a precondition: without it, the later check that the text stayed empty would
    // prove nothing.
    QVERIFY(field && field->hasActiveFocus());
    QTest::keyClick(h->panel(), key, Qt::ControlModifier);
    QCOMPARE(h->opened, opened);
    // The key never types into the field.
    QCOMPARE(field->property("text").toString(), QString());
}

void MenuKeysTest::downloadKey_data()
{
    QTest::addColumn<bool>("downloadable");

    QTest::newRow("a file to download") << true;
    // A disabled command would let the key through to the field, whose Return opens the file.
    QTest::newRow("nothing to download") << false;
}

void MenuKeysTest::downloadKey()
{
    QFETCH(bool, downloadable);

    QVERIFY(h->launchSignedIn());
    QVERIFY(h->show(QStringLiteral("plan"), onePage(downloadable)));
    // Makes sure f1 is what Return would act on, so both key presses below concern a known file.
    QCOMPARE(h->model().returnTarget(), std::optional(QStringLiteral("f1")));
    field = addSearchField(*h, *engine, QStringLiteral("plan"));
    QVERIFY(field);
    // Taken after show(), which runs a search of its own. The comparison below then sees only
    // searches caused by the key.
    const auto searches = h->search->searches.size();

    QTest::keyClick(h->panel(), Qt::Key_Return, Qt::ControlModifier);
    // The queue entry may appear a little later, so its presence is polled. In the other row the
    // queue must hold nothing right after the key.
    if (downloadable)
        QTRY_VERIFY(h->model().downloads()->contains(QStringLiteral("f1")));
    else
        QVERIFY(h->model().downloads()->states().isEmpty());
    QVERIFY(h->opened.isEmpty());
    QCOMPARE(h->search->searches.size(), searches);

    // Return alone still reaches the field, which opens the file.
    QTest::keyClick(h->panel(), Qt::Key_Return);
    // The count goes from 0 to 1, which also shows that the field had the focus during the
    // Ctrl+Return above.
    QCOMPARE(h->opened.size(), 1);
}

void MenuKeysTest::copyKeys_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("clipboard");

    // The literal becomes a QString when streamed into the row. It equals the text copyKeys() puts
    // in the field.
    QTest::newRow("Ctrl+C copies the field's text") << Qt::KeyboardModifiers(Qt::ControlModifier) << "plan";
    QTest::newRow("Ctrl+Shift+C copies the link")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << page({QStringLiteral("f1")}).results.first().webViewURL->toString();
}

void MenuKeysTest::copyKeys()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, clipboard);

    QVERIFY(h->launchSignedIn());
    QVERIFY(h->show(QStringLiteral("plan"), page({QStringLiteral("f1")})));
    QVERIFY(h->model().canCopySelectionLink());
    field = addSearchField(*h, *engine, QStringLiteral("plan"));
    QVERIFY(field);
    // Ctrl+C copies a selection, so the text has to be selected first.
    QMetaObject::invokeMethod(field, "selectAll");
    // A known value that neither row expects, so text left over from an earlier row cannot pass
    // for a copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QTest::keyClick(h->panel(), Qt::Key_C, modifiers);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void MenuKeysTest::largeViewKey_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("switches");

    QTest::newRow("signed in") << true << true;
    QTest::newRow("signed out") << false << false;
}

void MenuKeysTest::largeViewKey()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, switches);

    QVERIFY(signedIn ? h->launchSignedIn() : h->launchSignedOut());
    field = addSearchField(*h, *engine, QString());
    QVERIFY(field);
    QTest::keyClick(h->panel(), Qt::Key_F11);
    QCOMPARE(h->settings().usesLargeView(), switches);
    // The stored setting and the layout in use are compared separately, as one could change
    // without the other.
    QCOMPARE(h->delegate->panelController()->layout()->isLarge(), switches);
    if (!switches)
        return;
    // The second press waits until the panel is the active window again after the switch.
    QTRY_VERIFY(h->panel()->isActive());
    QTest::keyClick(h->panel(), Qt::Key_F11);
    QVERIFY(!h->settings().usesLargeView());
}

void MenuKeysTest::keysWaitForFileDialogs()
{
    QVERIFY(h->launchSignedIn());
    // The upload dialog: the window steps aside while it is open.
    h->model().chooseFilesToUpload();
    QFileDialog *dialog = nullptr;
    // The assignment sits inside the polled condition: it is repeated until the active window is a
    // file dialog, and leaves the pointer set for the lines below.
    QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeWindow())) != nullptr);
    QTest::keyClick(dialog, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(dialog, Qt::Key_F11);
    QVERIFY(h->opened.isEmpty());
    QVERIFY(!h->settings().usesLargeView());

    dialog->reject();
    QTRY_VERIFY(h->panel()->isActive());
    // The same key that did nothing under the dialog now acts, so the block ends with the dialog.
    QTest::keyClick(h->panel(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(h->opened, QList<QUrl>{QuickAction::all().first().url});
}

void MenuKeysTest::menusUnderAFileDialog_data()
{
    QTest::addColumn<bool>("upload"); // else the settings' folder dialog
    QTest::newRow("the upload dialog") << true;
    QTest::newRow("the folder dialog") << false;
}

void MenuKeysTest::menusUnderAFileDialog()
{
    QFETCH(bool, upload);
    // Only the Quit command may end the program here.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    h->settings().setShowsMenuBarIcon(true);
    QVERIFY(h->launchSignedIn());
    // Holds the folder dialog's task for the whole test, so that its completion can be checked at
    // the end. It stays empty in the upload row.
    std::optional<QCoro::Task<std::optional<QString>>> folderDialog;
    if (upload)
        h->model().chooseFilesToUpload();
    else
        folderDialog = showFolderDialog({QStringLiteral("Choose"), QStringLiteral("Downloads folder"), QString()});
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeWindow())) != nullptr);
    // The dialog may be deleted when it closes. The guarded pointer then turns null instead of
    // dangling.
    const QPointer<QFileDialog> watched = dialog;

    // Every command but Quit shows off, in the tray menu and in the window's menu.
    QTRY_VERIFY(h->tray->shown);
    QMenu &trayMenu = h->tray->shown->openMenu();
    QCOMPARE(entries(trayMenu), QStringList({"Search Google Drive\tCtrl+Alt+G (off)", "-", "About Pondwick (off)",
                                             "Settings…\tCtrl+, (off)", "-", "Quit Pondwick\tCtrl+Q"}));
    h->delegate->showContextMenu(QPoint(100, 100));
    QVERIFY(h->delegate->contextMenu());
    QStringList on;
    // Descends into submenus and records only enabled leaf entries; a submenu's own entry is not
    // counted. It is a std::function because a lambda needs a name to call itself by.
    const std::function<void(const QMenu &)> collect = [&](const QMenu &menu) {
        for (const QAction *action : menu.actions()) {
            if (action->menu())
                collect(*action->menu());
            else if (!action->isSeparator() && action->isEnabled())
                on.append(action->text());
        }
    };
    collect(*h->delegate->contextMenu());
    QCOMPARE(on, QStringList{"Quit Pondwick"});
    h->delegate->contextMenu()->close();

    // Quit ends the dialog as cancelled and the program's event loop.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // If Quit fails to end the loop, this ends it after 20 seconds with code 1, and the comparison
    // with 0 fails instead of hanging.
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(20000);
    // Queued with a zero timer so that it fires inside exec(). Triggered before that, Quit would
    // find no running loop to end.
    QTimer::singleShot(0, &trayMenu, [&trayMenu] { entry(trayMenu, QStringLiteral("Quit Pondwick"))->trigger(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!watched || !watched->isVisible());
    if (folderDialog)
        QTRY_VERIFY(folderDialog->isReady());
    QVERIFY(h->model().uploads()->items().isEmpty());
}

void MenuKeysTest::contextMenuOnEmptyAreas()
{
    QVERIFY(h->launchSignedIn());
    field = addSearchField(*h, *engine, QString());
    SearchPanel *panel = h->panel();

    // The Menu key.
    QTest::keyClick(panel, Qt::Key_Menu);
    QVERIFY(h->delegate->contextMenu());
    QTRY_VERIFY(h->delegate->contextMenu()->isVisible());
    h->delegate->contextMenu()->close();
    // The delegate drops the menu some time after close(), so this is polled. The later null check
    // depends on it.
    QTRY_VERIFY(!h->delegate->contextMenu());

    // (Without a window manager nothing gives the focus back.)
    h->delegate->panelController()->show();
    QTRY_VERIFY(panel->isActive());

    // In the transparent margin: nothing.
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(!h->delegate->contextMenu());

    // On the window's empty content: the main menu.
    const QPoint empty(panel->width() - 100, 100);
    // The menu is expected on the press; the matching release is sent only after the menu is
    // closed.
    QTest::mousePress(panel, Qt::RightButton, {}, empty);
    QMenu *menu = h->delegate->contextMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(entries(*menu), QStringList({"Pondwick", "File", "Edit", "View", "Help", "Account"}));
    menu->close();
    QTest::mouseRelease(panel, Qt::RightButton, {}, empty);
}

void MenuKeysTest::contextMenuCommands()
{
    QVERIFY(h->launchSignedIn());
    // Set before the menu is shown, so that Large View appears checked and triggering it turns the
    // setting off.
    h->settings().setUsesLargeView(true);
    h->delegate->showContextMenu(QPoint(100, 100));
    QMenu *menu = h->delegate->contextMenu();
    QVERIFY(menu);

    // Shown as the commands validate them now, with their keys.
    const QMenu *account = entry(*menu, QStringLiteral("Account"))->menu();
    QCOMPARE(entries(*account), QStringList({"Connect Google Account (off)", "Disconnect Account"}));
    QCOMPARE(entries(*entry(*menu, QStringLiteral("View"))->menu()), QStringList{"Large View\tF11 (checked)"});
    QCOMPARE(entries(*entry(*menu, QStringLiteral("File"))->menu()).first(), QStringLiteral("New Google Doc\tCtrl+1"));

    // Choosing one performs it.
    entry(*menu, QStringLiteral("Large View"))->trigger();
    QVERIFY(!h->settings().usesLargeView());
    // A key shown on an entry of the open menu acts once.
    QTRY_VERIFY(menu->isVisible());
    // The setting is off at this point. One toggle turns it on; if the key acted twice, it would
    // be off again and the check would fail.
    QTest::keyClick(menu, Qt::Key_F11);
    QVERIFY(h->settings().usesLargeView());
    entry(*menu, QStringLiteral("Pondwick Website"))->trigger();
    QCOMPARE(h->opened.size(), 1);
    entry(*menu, QStringLiteral("Disconnect Account"))->trigger();
    QCOMPARE(h->model().account(), AppModel::Account::SignedOut);
    menu->close();
}

int main(int argc, char *argv[])
{
    // The graphics API has to be chosen before the first Qt Quick window is created, hence a
    // main() of its own in place of QTEST_MAIN.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A QApplication, not a QGuiApplication, because the menus and file dialogs are widgets.
    QApplication app(argc, argv);
    MenuKeysTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu_keys.moc"
