#include "support/X11Program.h"

#include "Platform/X11Connection.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

// The program's window on a real X server, signed in: keys typed on the keyboard reach the search
// field and, through it, the model.
class SearchFieldX11Test : public QObject, private X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedKeysReachTheModel();
};

void SearchFieldX11Test::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void SearchFieldX11Test::init()
{
    QVERIFY(launchWithFakeServices());
    QTRY_VERIFY(panel()->isVisible());
    QTRY_VERIFY(panel()->isActive());

    // A saved sign-in: the search field shows, with the recent files loading.
    QTRY_COMPARE(auth->savedSignInChecks.size(), 1);
    auth->savedSignInChecks.at(0).resolve(true);
    QTRY_COMPARE(delegate->model().account(), AppModel::Account::SignedIn);
    QTRY_VERIFY(panel()->activeFocusItem());
    other->sync();
}

void SearchFieldX11Test::cleanup()
{
    quit();
    if (other)
        other->release({"LFSH", "AD01", "AC01", "ESC"});
    other.reset();
    QTest::qWait(20); // tasks stopped by the abandoned calls end on the next turns
}

void SearchFieldX11Test::typedKeysReachTheModel()
{
    other->tap({"AD01"});
    other->tap({"AC01"});
    other->tap({"LFSH", "AD01"});
    QTRY_COMPARE(delegate->model().query(), QStringLiteral("qaQ"));
    QCOMPARE(panel()->activeFocusItem()->property("text").toString(), QStringLiteral("qaQ"));

    // Escape clears the query first and keeps the window; the next one hides it.
    other->tap({"ESC"});
    QTRY_COMPARE(delegate->model().query(), QString());
    QVERIFY(panel()->isVisible());
    // The window takes one Escape per moment: a key repeated by a stuck key is not a second one.
    QTest::qWait(int(2 * SearchPanelController::escapeDebounce.count()));
    other->tap({"ESC"});
    QTRY_VERIFY(!panel()->isVisible());
}

int main(int argc, char *argv[])
{
    // Real input needs a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    SearchFieldX11Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_search_field_x11.moc"
