#include "Platform/X11Connection.h"
#include "Platform/X11GlobalShortcutMonitor.h"
#include "Platform/XkbKeymap.h"

#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
// The XKB header names a field `explicit`.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

using namespace Pondwick;

using M = GlobalShortcut::Modifiers;

namespace {

template<typename T> std::unique_ptr<T, decltype(&std::free)> adopt(T *reply)
{
    return {reply, &std::free};
}

const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
const GlobalShortcut ctrlAltH{4, M::control | M::option};

// Another X client: it types through XTest and can hold key grabs of its own.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_keymap = XkbKeymap::fromX11(m_connection);
        adopt(xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    }
    ~OtherClient()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        xcb_disconnect(m_connection);
    }

    bool isReady() const { return m_keymap && !xcb_connection_has_error(m_connection); }

    xcb_keycode_t key(const char *xkbName) const
    {
        return xcb_keycode_t(m_keymap->x11KeycodeNamed(xkbName).value_or(0));
    }

    void press(const QList<const char *> &keys)
    {
        for (const char *name : keys)
            fake(XCB_KEY_PRESS, key(name));
        sync();
    }
    void release(const QList<const char *> &keys)
    {
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            fake(XCB_KEY_RELEASE, key(*it));
        sync();
    }
    void tap(const QList<const char *> &keys)
    {
        press(keys);
        release(keys);
    }

    // False when the server refused the grab.
    bool grab(const char *keyName, quint16 modifiers)
    {
        const auto cookie = xcb_grab_key_checked(m_connection, 0, m_root, modifiers, key(keyName), XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        return !adopt(xcb_request_check(m_connection, cookie));
    }
    void ungrabAll()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        sync();
    }

    // Key presses that reached this client's grabs.
    int keyPressesReceived()
    {
        while (auto event = adopt(xcb_poll_for_event(m_connection))) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
                ++m_keyPresses;
        }
        return m_keyPresses;
    }

    quint8 lockedModifiers()
    {
        auto state = adopt(
            xcb_xkb_get_state_reply(m_connection, xcb_xkb_get_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        return state ? state->lockedMods : 0;
    }

private:
    void fake(quint8 type, xcb_keycode_t keycode)
    {
        xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    }
    void sync() { adopt(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    std::optional<XkbKeymap> m_keymap;
    int m_keyPresses = 0;
};

} // namespace

class X11ShortcutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runsOncePerPress_data();
    void runsOncePerPress();
    void holdingRunsOnce();
    void refusedWhileAnotherClientHoldsIt_data();
    void refusedWhileAnotherClientHoldsIt();
    void registeringAgainReleasesTheOldGrab();

private:
    std::unique_ptr<X11GlobalShortcutMonitor> monitor;
    std::unique_ptr<OtherClient> other;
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
    other = std::make_unique<OtherClient>();
    QVERIFY(other->isReady());
    lockedBefore = other->lockedModifiers();
    monitor = std::make_unique<X11GlobalShortcutMonitor>();
    actions = 0;
    monitor->action = [this] { ++actions; };
}

void X11ShortcutTest::cleanup()
{
    monitor.reset();
    // A test that failed midway may have left keys down.
    other->release({"LCTL", "LALT", "AC05", "AC06"});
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

int main(int argc, char *argv[])
{
    // Real key events need a real X server: the private one of ./dev test, never the user's desktop.
    const bool privateDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsSet("PONDWICK_PRIVATE_DISPLAY");
    qputenv("QT_QPA_PLATFORM", privateDisplay ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    X11ShortcutTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11shortcut.moc"
