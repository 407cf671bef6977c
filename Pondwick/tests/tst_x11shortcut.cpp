#include "Platform/X11Connection.h"
#include "Platform/X11GlobalShortcutMonitor.h"
#include "Platform/X11WindowSupport.h"
#include "Platform/XkbKeymap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QWindow>
#include <QtTest>

#include "support/X11Program.h"

#include <memory>

using namespace Pondwick;

using M = GlobalShortcut::Modifiers;

namespace {

const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
const GlobalShortcut ctrlAltH{4, M::control | M::option};

// A window of the program that notes the keys typed into it.
class TypedWindow : public QWindow {
public:
    std::function<void(int key)> onKey;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (onKey)
            onKey(event->key());
    }
};

} // namespace

// The shortcut's key grab on a real X server, alone and as the running program shows and hides
// its window with it.
class X11ShortcutTest : public QObject, private Test::X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runsOncePerPress_data();
    void runsOncePerPress();
    void holdingRunsOnce();
    void tellsWhereThePointerWasAtThePress();
    void refusedWhileAnotherClientHoldsIt_data();
    void refusedWhileAnotherClientHoldsIt();
    void registeringAgainReleasesTheOldGrab();
    void actsAfterTheKeysTypedBefore();
    void lateFocusOutOfTheHideKeepsTheWindowShown();

private:
    void tapShortcut() { other->tap({"LCTL", "LALT", "AC05"}); }

    std::unique_ptr<X11GlobalShortcutMonitor> monitor;
    int actions = 0;
    quint8 lockedBefore = 0;
};

void X11ShortcutTest::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void X11ShortcutTest::init()
{
    other = std::make_unique<Test::X11TestClient>();
    QVERIFY(other->isReady());
    lockedBefore = other->lockedModifiers();
    monitor = std::make_unique<X11GlobalShortcutMonitor>();
    actions = 0;
    monitor->action = [this] { ++actions; };
}

void X11ShortcutTest::cleanup()
{
    monitor.reset();
    delegate.reset();
    // A test that failed midway may have left keys down.
    other->release({"LCTL", "LALT", "AC05", "AC06", "ESC"});
    // Leave Caps Lock and Num Lock as they were for whoever uses the display next.
    if ((other->lockedModifiers() ^ lockedBefore) & XCB_MOD_MASK_LOCK)
        other->tap({"CAPS"});
    if (other->lockedModifiers() != lockedBefore)
        other->tap({"NMLK"});
    QCOMPARE(other->lockedModifiers(), lockedBefore);
    other.reset();
}

void X11ShortcutTest::runsOncePerPress_data()
{
    QTest::addColumn<QList<const char *>>("locks");

    QTest::newRow("no locks") << QList<const char *>();
    QTest::newRow("Num Lock on") << QList<const char *>{"NMLK"};
    QTest::newRow("Caps Lock on") << QList<const char *>{"CAPS"};
    QTest::newRow("both locks on") << QList<const char *>{"NMLK", "CAPS"};
}

void X11ShortcutTest::runsOncePerPress()
{
    QFETCH(QList<const char *>, locks);

    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
    for (const char *lock : locks)
        other->tap({lock});
    QCOMPARE(other->lockedModifiers() != lockedBefore, !locks.isEmpty());

    for (int press = 1; press <= 2; ++press) {
        other->tap({"LCTL", "LALT", "AC05"});
        QTRY_COMPARE(actions, press);
        // Once the release has arrived, every event of this press has been seen.
        QTRY_VERIFY(!monitor->isKeyDown());
        QCOMPARE(actions, press);
    }
}

void X11ShortcutTest::holdingRunsOnce()
{
    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
    other->press({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY_WITH_TIMEOUT(monitor->ignoredRepeats() >= 3, 10000);
    other->release({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY(!monitor->isKeyDown());
    QCOMPARE(actions, 1);

    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_COMPARE(actions, 2);
}

void X11ShortcutTest::tellsWhereThePointerWasAtThePress()
{
    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
    QList<std::optional<QPoint>> seen;
    monitor->action = [&] { seen << X11WindowSupport::pointerAtShortcutPress(); };
    const QList<std::optional<QPoint>> places{QPoint(37, 25), QPoint(1500, 900)};
    for (const auto &place : places) {
        other->movePointer(*place);
        other->tap({"LCTL", "LALT", "AC05"});
        QTRY_VERIFY(!monitor->isKeyDown());
        QTRY_COMPARE(seen.size(), places.indexOf(place) + 1);
    }
    QCOMPARE(seen, places);
    // Only while the action runs: later the pointer may be elsewhere.
    QCOMPARE(X11WindowSupport::pointerAtShortcutPress(), std::nullopt);
}

void X11ShortcutTest::refusedWhileAnotherClientHoldsIt_data()
{
    QTest::addColumn<quint16>("heldModifiers");

    QTest::newRow("Ctrl+Alt+G") << ctrlAlt;
    QTest::newRow("Ctrl+Alt+G with Caps Lock") << quint16(ctrlAlt | XCB_MOD_MASK_LOCK);
}

void X11ShortcutTest::refusedWhileAnotherClientHoldsIt()
{
    QFETCH(quint16, heldModifiers);

    QVERIFY(other->grab("AC05", heldModifiers));
    QVERIFY(!monitor->registerShortcut(GlobalShortcut::defaultShortcut()));

    // The grabs that had succeeded were given back.
    other->ungrabAll();
    QVERIFY(other->grab("AC05", ctrlAlt));
    QVERIFY(other->grab("AC05", ctrlAlt | XCB_MOD_MASK_LOCK));

    // The keys reach their holder, not this monitor.
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_COMPARE(other->keyPressesReceived(), 1);
    QCOMPARE(actions, 0);

    other->ungrabAll();
    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
}

void X11ShortcutTest::registeringAgainReleasesTheOldGrab()
{
    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
    QVERIFY(monitor->registerShortcut(ctrlAltH));

    QVERIFY(other->grab("AC05", ctrlAlt));
    QVERIFY(!other->grab("AC06", ctrlAlt));
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_COMPARE(other->keyPressesReceived(), 1);
    other->tap({"LCTL", "LALT", "AC06"});
    QTRY_COMPARE(actions, 1);
    QTRY_VERIFY(!monitor->isKeyDown());
    QCOMPARE(actions, 1);

    monitor->unregister();
    QVERIFY(other->grab("AC06", ctrlAlt));
}

void X11ShortcutTest::actsAfterTheKeysTypedBefore()
{
    QVERIFY(monitor->registerShortcut(GlobalShortcut::defaultShortcut()));
    TypedWindow window;
    window.resize(200, 200);
    window.show();
    window.requestActivate();
    QTRY_VERIFY(window.isActive());
    QStringList happened;
    window.onKey = [&](int key) {
        if (key == Qt::Key_Escape)
            happened << QStringLiteral("Escape");
    };
    monitor->action = [&] { happened << QStringLiteral("shortcut"); };

    // Typed while the program is busy: the program reads both presses at once.
    other->tap({"ESC"});
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_COMPARE(happened, (QStringList{QStringLiteral("Escape"), QStringLiteral("shortcut")}));
}

void X11ShortcutTest::lateFocusOutOfTheHideKeepsTheWindowShown()
{
    monitor.reset();
    QVERIFY(launch(AppEnvironment{})); // no client configuration: no services
    SearchPanel *window = panel();
    QTRY_VERIFY(window->isActive());
    settle();
    tapShortcut();
    QTRY_VERIFY(!window->isVisible());
    QTRY_VERIFY(!window->isActive());
    settle();

    // On a busy machine Qt reports the focus-out of that hide only once it gave up waiting for a
    // focus-in: here, right after the next press showed the window again, before the window has
    // the focus back.
    const auto showOrHide = delegate->settings().onShortcut;
    delegate->settings().onShortcut = [&] {
        showOrHide();
        emit window->activeChanged();
    };
    tapShortcut();
    QTRY_COMPARE(other->focusedWindow(), xcb_window_t(window->winId()));
    QTRY_VERIFY(window->isActive());
    settle();
    QVERIFY(window->isVisible());
    QVERIFY(!delegate->panelController()->lastFocusLoss());

    // A focus the window had is still lost as ever.
    delegate->settings().onShortcut = showOrHide;
    other->focus(other->openWindow(QRect(0, 0, 200, 200)));
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(delegate->panelController()->lastFocusLoss());
}

int main(int argc, char *argv[])
{
    // Real key events need a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", Test::onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    X11ShortcutTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11shortcut.moc"
