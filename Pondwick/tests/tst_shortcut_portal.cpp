// The global shortcut through the desktop portal's GlobalShortcuts interface, against a fake portal
// on the private session bus of the tests: the binding asked for with the user's keys, the keys the
// desktop assigned shown in the General pane, a press toggling the window, a new recording binding
// again, a refused or cancelled binding said in the pane, and the X11 grab where the portal is
// missing or goes away.

#include "Platform/PortalGlobalShortcutMonitor.h"
#include "Platform/SessionGlobalShortcutMonitor.h"
#include "Platform/X11Connection.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/LinuxServices.h"
#include "Texts/PlatformTexts.h"
#include "Window/SettingsWindow/GeneralPanePresenter.h"

#include "support/DelegateHarness.h"
#include "support/X11TestClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <map>
#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;
using M = GlobalShortcut::Modifiers;
using Portal = PortalGlobalShortcutMonitor;

namespace {

// One element of the portal's shortcut lists, as its interface describes it: a(sa{sv}).
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ShortcutEntry)
Q_DECLARE_METATYPE(Pondwick::GlobalShortcut)

namespace {

// A session object of the portal: the client closes it when it binds anew or goes.
class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    bool closed = false;

public slots:
    void Close() { closed = true; }
};

// The desktop portal's GlobalShortcuts interface on a bus connection of its own, under a name of
// its own: sessions, bindings answered through request objects, and the signals of a press and of
// a change made in the desktop's settings. Every call to its object is read as it comes.
class FakeShortcutPortal : public QDBusVirtualObject {
    Q_OBJECT

public:
    struct Binding {
        QString session;
        QList<ShortcutEntry> shortcuts;
        QString parentWindow;
    };

    // How BindShortcuts is answered: its Response code, and for success the keys the desktop
    // assigned (`leavesOut`: the shortcut is missing from the answer).
    uint bindResponse = 0;
    QString assignedTrigger = QStringLiteral("Ctrl+Alt+G");
    bool leavesOut = false;

    QList<Binding> bindings;
    QStringList sessions;
    // The portal calls in order, by name; and the application id the client registered.
    QStringList calls;
    QString appId;
    std::map<QString, std::unique_ptr<FakeSession>> sessionObjects;
    // The request paths the client was told.
    QStringList requestPaths;

    explicit FakeShortcutPortal(const QString &name)
        : m_name(name), m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
        m_connection.registerVirtualObject(Portal::portalPath, this);
        m_connection.registerService(name);
    }
    ~FakeShortcutPortal() override
    {
        m_connection.unregisterService(m_name);
        m_connection.unregisterObject(Portal::portalPath);
        for (const auto &[path, session] : sessionObjects)
            m_connection.unregisterObject(path);
        QDBusConnection::disconnectFromBus(m_name);
    }

    // The portal leaves the bus, as when it stops.
    void leave() { m_connection.unregisterService(m_name); }

    void activate(const QString &session, const QString &id, const QVariantMap &options = {})
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(Portal::portalPath, Portal::shortcutsInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1234) << options;
        m_connection.send(signal);
    }
    void changeTrigger(const QString &session, const QString &trigger)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Portal::portalPath, Portal::shortcutsInterface,
                                                         QStringLiteral("ShortcutsChanged"));
        const QList<ShortcutEntry> shortcuts{{Portal::shortcutId, {{QStringLiteral("trigger_description"), trigger}}}};
        signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts);
        m_connection.send(signal);
    }
    QString lastSession() const { return sessions.value(sessions.size() - 1); }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QVariantList arguments = message.arguments();
        if (message.interface() == Portal::registryInterface && message.member() == QLatin1String("Register") &&
            message.signature() == QLatin1String("sa{sv}")) {
            calls.append(message.member());
            appId = arguments.at(0).toString();
            m_connection.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get") && arguments.value(0).toString() == Portal::shortcutsInterface &&
            arguments.value(1).toString() == QLatin1String("version")) {
            m_connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
            return true;
        }
        if (message.interface() != Portal::shortcutsInterface)
            return false;
        calls.append(message.member());
        if (message.member() == QLatin1String("CreateSession") && message.signature() == QLatin1String("a{sv}")) {
            createSession(message, qdbus_cast<QVariantMap>(arguments.at(0)));
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts") &&
            message.signature() == QLatin1String("oa(sa{sv})sa{sv}")) {
            Binding binding;
            binding.session = arguments.at(0).value<QDBusObjectPath>().path();
            arguments.at(1).value<QDBusArgument>() >> binding.shortcuts;
            binding.parentWindow = arguments.at(2).toString();
            bindings.append(binding);
            bind(message, binding, qdbus_cast<QVariantMap>(arguments.at(3)));
            return true;
        }
        return false;
    }

private:
    void createSession(const QDBusMessage &message, const QVariantMap &options)
    {
        const QString sender = escaped(message.service());
        const QString handle = requestPath(sender, options.value(QStringLiteral("handle_token")).toString());
        const QString session = Portal::portalPath + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        sessions.append(session);
        auto object = std::make_unique<FakeSession>();
        m_connection.registerObject(session, object.get(), QDBusConnection::ExportAllSlots);
        sessionObjects[session] = std::move(object);
        m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        respond(handle, 0, {{QStringLiteral("session_handle"), session}});
    }

    void bind(const QDBusMessage &message, const Binding &binding, const QVariantMap &options)
    {
        const QString handle =
            requestPath(escaped(message.service()), options.value(QStringLiteral("handle_token")).toString());
        QList<ShortcutEntry> bound;
        if (!leavesOut) {
            for (const ShortcutEntry &shortcut : binding.shortcuts)
                bound.append({shortcut.id,
                              {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                               {QStringLiteral("trigger_description"), assignedTrigger}}});
        }
        QVariantMap results;
        if (bindResponse == 0)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        respond(handle, bindResponse, results);
    }

    static QString escaped(QString sender)
    {
        return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    QString requestPath(const QString &sender, const QString &token)
    {
        const QString path = Portal::portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        requestPaths.append(path);
        return path;
    }
    // After the call's reply, as the portal does.
    void respond(const QString &handle, uint response, const QVariantMap &results)
    {
        QTimer::singleShot(0, this, [this, handle, response, results] {
            QDBusMessage signal =
                QDBusMessage::createSignal(handle, Portal::requestInterface, QStringLiteral("Response"));
            signal << response << results;
            m_connection.send(signal);
        });
    }

    QString m_name;
    QDBusConnection m_connection;
};

// The activation token the window carries for the desktop; empty without X or without one.
QByteArray startupId(QWindow *window)
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return {};
    auto atom = [connection](const char *name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom("_NET_STARTUP_ID"),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QProcessEnvironment waylandSession()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    return environment;
}

// A bus name of this test process alone: tests run side by side on one bus.
QString portalName(const char *what)
{
    return QStringLiteral("test.pondwick.portal.%1.p%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

// The settings with the shortcut as the shell builds it for a session, and the General pane over them.
struct ShortcutFixture {
    std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ShortcutRecorderState> recorder;
    std::unique_ptr<GeneralPanePresenter> pane;
    SessionGlobalShortcutMonitor *monitor = nullptr;
    int presses = 0;

    ShortcutFixture(const QProcessEnvironment &environment, const QString &portal)
    {
        AppSettings::Services services;
        services.monitor = LinuxServices::shortcutMonitor(environment, QDBusConnection::sessionBus(), portal);
        monitor = dynamic_cast<SessionGlobalShortcutMonitor *>(services.monitor.get());
        settings = std::make_unique<AppSettings>(store, std::move(services));
        settings->onShortcut = [this] { ++presses; };
        recorder = std::make_unique<ShortcutRecorderState>(settings.get());
        pane = std::make_unique<GeneralPanePresenter>(settings.get(), recorder.get());
    }
    ~ShortcutFixture()
    {
        pane.reset();
        recorder.reset();
        settings.reset();
    }
};

} // namespace

class ShortcutPortalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void triggers_data();
    void triggers();
    void bindsTheUsersShortcut();
    void recordingBindsAgain();
    void answers_data();
    void answers();
    void desktopChangesTheKeys();
    void pressTogglesTheWindow();
    void withoutPortal_data();
    void withoutPortal();
    void portalGoesAway();
};

void ShortcutPortalTest::initTestCase()
{
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("needs the private session bus that ./dev test starts");
}

void ShortcutPortalTest::triggers_data()
{
    QTest::addColumn<GlobalShortcut>("shortcut");
    QTest::addColumn<QString>("trigger");

    QTest::newRow("default") << GlobalShortcut::defaultShortcut() << "CTRL+ALT+g";
    QTest::newRow("every modifier, in order")
        << GlobalShortcut{4, M::command | M::shift | M::option | M::control} << "CTRL+ALT+SHIFT+LOGO+h";
    QTest::newRow("function key") << GlobalShortcut{122, M::command} << "LOGO+F1";
    QTest::newRow("space") << GlobalShortcut{49, M::control} << "CTRL+space";
    QTest::newRow("return") << GlobalShortcut{36, M::control | M::shift} << "CTRL+SHIFT+Return";
    QTest::newRow("digit") << GlobalShortcut{18, M::control} << "CTRL+1";
}

void ShortcutPortalTest::triggers()
{
    QFETCH(GlobalShortcut, shortcut);
    QFETCH(QString, trigger);
    QCOMPARE(Portal::trigger(shortcut), std::optional<QString>(trigger));
    // A position no keyboard has names no key.
    QCOMPARE(Portal::trigger(GlobalShortcut{200, M::control}), std::nullopt);
}

void ShortcutPortalTest::bindsTheUsersShortcut()
{
    FakeShortcutPortal portal(portalName("binds"));
    ShortcutFixture f(waylandSession(), portalName("binds"));
    f.settings->applyShortcut();
    QTRY_COMPARE(portal.bindings.size(), 1);

    // The program named itself first; then one session, one shortcut with the user's keys as its
    // preferred trigger.
    QCOMPARE(portal.calls, QStringList({"Register", "CreateSession", "BindShortcuts"}));
    QCOMPARE(portal.appId, QStringLiteral("pondwick"));
    QCOMPARE(portal.sessions.size(), 1);
    const auto &binding = portal.bindings.at(0);
    QCOMPARE(binding.session, portal.sessions.at(0));
    QCOMPARE(binding.shortcuts.size(), 1);
    QCOMPARE(binding.shortcuts.at(0).id, QStringLiteral("toggle-search-window"));
    QCOMPARE(binding.shortcuts.at(0).properties,
             QVariantMap({{QStringLiteral("description"), QStringLiteral("Show or hide the search window")},
                          {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+ALT+g")}}));

    // The pane names the keys the desktop assigned; nothing is grabbed from X.
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+G")));
    QVERIFY(!f.pane->shortcutDetailIsProblem());
    QVERIFY(f.settings->shortcutProblem().isEmpty());
    QVERIFY(f.monitor->usesPortal());

    // Turned off: the session is closed.
    f.settings->setShortcut(std::nullopt);
    QTRY_VERIFY(portal.sessionObjects.at(portal.sessions.at(0))->closed);
    QCOMPARE(f.pane->shortcutDetail(), PlatformTexts::shortcutOffDetail());
}

void ShortcutPortalTest::recordingBindsAgain()
{
    FakeShortcutPortal portal(portalName("again"));
    ShortcutFixture f(waylandSession(), portalName("again"));
    f.settings->applyShortcut();
    QTRY_COMPARE(portal.bindings.size(), 1);
    QTRY_VERIFY(f.settings->shortcutNote().contains(QStringLiteral("Ctrl+Alt+G")));

    // A new shortcut recorded: a session is bound only once, so a new one is made for it.
    portal.assignedTrigger = QStringLiteral("Ctrl+Alt+H");
    f.settings->setIsRecordingShortcut(true);
    QTRY_VERIFY(portal.sessionObjects.at(portal.sessions.at(0))->closed);
    f.settings->setShortcut(GlobalShortcut{4, M::control | M::option});
    f.settings->setIsRecordingShortcut(false);
    QTRY_COMPARE(portal.bindings.size(), 2);
    QCOMPARE(portal.sessions.size(), 2);
    QCOMPARE(portal.bindings.at(1).session, portal.sessions.at(1));
    QCOMPARE(portal.bindings.at(1).shortcuts.at(0).properties.value(QStringLiteral("preferred_trigger")),
             QVariant(QStringLiteral("CTRL+ALT+h")));
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+H")));
    // A press heard on the old session does nothing; on the new one it runs the action.
    portal.activate(portal.sessions.at(0), Portal::shortcutId);
    portal.activate(portal.sessions.at(1), Portal::shortcutId);
    QTRY_COMPARE(f.presses, 1);
    QTest::qWait(50);
    QCOMPARE(f.presses, 1);
}

void ShortcutPortalTest::answers_data()
{
    QTest::addColumn<uint>("response");
    QTest::addColumn<bool>("leavesOut");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("isProblem");

    QTest::newRow("bound") << 0u << false << "Super+G" << PlatformTexts::desktopAssigned(QStringLiteral("Super+G"))
                           << false;
    QTest::newRow("bound without keys") << 0u << false << "" << PlatformTexts::desktopAssignedNoKeys() << true;
    QTest::newRow("left out of the answer") << 0u << true << "Ctrl+Alt+G" << PlatformTexts::desktopDidNotBind() << true;
    QTest::newRow("cancelled") << 1u << false << "" << PlatformTexts::desktopBindingCancelled() << true;
    QTest::newRow("refused") << 2u << false << "" << PlatformTexts::desktopDidNotBind() << true;
}

void ShortcutPortalTest::answers()
{
    QFETCH(uint, response);
    QFETCH(bool, leavesOut);
    QFETCH(QString, assigned);
    QFETCH(QString, detail);
    QFETCH(bool, isProblem);

    FakeShortcutPortal portal(portalName("answers"));
    portal.bindResponse = response;
    portal.leavesOut = leavesOut;
    portal.assignedTrigger = assigned;
    ShortcutFixture f(waylandSession(), portalName("answers"));
    QSignalSpy changed(f.pane.get(), &GeneralPanePresenter::shortcutDetailChanged);
    f.settings->applyShortcut();
    // Until the desktop answers, the pane says that it waits.
    QCOMPARE(f.pane->shortcutDetail(), PlatformTexts::shortcutWaiting());
    QVERIFY(!f.pane->shortcutDetailIsProblem());

    QTRY_COMPARE(f.pane->shortcutDetail(), detail);
    QCOMPARE(f.pane->shortcutDetailIsProblem(), isProblem);
    QVERIFY(changed.count() >= 1);
    // The request objects were heard where the portal put them.
    QCOMPARE(portal.requestPaths.size(), 2);
}

void ShortcutPortalTest::desktopChangesTheKeys()
{
    FakeShortcutPortal portal(portalName("changes"));
    ShortcutFixture f(waylandSession(), portalName("changes"));
    f.settings->applyShortcut();
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+G")));

    // The user gave it other keys in the desktop's settings.
    portal.changeTrigger(portal.lastSession(), QStringLiteral("Super+Space"));
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Super+Space")));
    // A change of another session is not ours.
    portal.changeTrigger(Portal::portalPath + QStringLiteral("/session/other/s"), QStringLiteral("F12"));
    QTest::qWait(50);
    QCOMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Super+Space")));
}

void ShortcutPortalTest::pressTogglesTheWindow()
{
    const QString name = portalName("press");
    FakeShortcutPortal portal(name);
    DelegateHarness h([&](LinuxServices &services) {
        services.settings.monitor = LinuxServices::shortcutMonitor(waylandSession(), QDBusConnection::sessionBus(), name);
    });
    QVERIFY(h.launch());
    QTRY_COMPARE(portal.bindings.size(), 1);
    QTRY_VERIFY(h.settings().shortcutNote().contains(QStringLiteral("Ctrl+Alt+G")));
    SearchPanel *panel = h.panel();
    QVERIFY(panel->isVisible());
    // A press hides only the active window; other tests share the display and may have taken focus
    // while the binding was awaited.
    panel->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(panel));

    // Each press toggles the window, as the X11 grab's does.
    portal.activate(portal.lastSession(), Portal::shortcutId);
    QTRY_VERIFY(!h.panel()->isVisible());
    // A press that carries an activation token hands it to the desktop with the window it shows.
    portal.activate(portal.lastSession(), Portal::shortcutId, {{QStringLiteral("activation_token"), QStringLiteral("t1")}});
    QTRY_VERIFY(h.panel()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(panel));
    if (applicationX11Connection())
        QCOMPARE(startupId(panel), QByteArray("t1"));

    // Another shortcut id, or another session, is no press of ours.
    portal.activate(portal.lastSession(), QStringLiteral("something-else"));
    portal.activate(Portal::portalPath + QStringLiteral("/session/other/s"), Portal::shortcutId);
    QTest::qWait(100);
    QVERIFY(h.panel()->isVisible());
}

void ShortcutPortalTest::withoutPortal_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("note");

    QTest::newRow("X11 session") << false << QString();
    QTest::newRow("Wayland session, no portal") << true << PlatformTexts::shortcutOnlyInX11Apps();
}

void ShortcutPortalTest::withoutPortal()
{
    QFETCH(bool, wayland);
    QFETCH(QString, note);

    // Nobody owns the portal's name.
    ShortcutFixture f(wayland ? waylandSession() : QProcessEnvironment(), portalName("missing"));
    QCOMPARE(f.monitor->portal() != nullptr, wayland);
    f.settings->applyShortcut();
    QTRY_COMPARE(f.settings->shortcutNote(), note);
    QVERIFY(!f.monitor->usesPortal());
    const QString detail = note.isEmpty() ? QStringLiteral("Shows and hides the search window in any app.") : note;
    QCOMPARE(f.pane->shortcutDetail(), detail);
    QVERIFY(!f.pane->shortcutDetailIsProblem());

    // The X11 grab serves: a press on the display runs the action.
    if (!applicationX11Connection())
        return;
    X11TestClient keyboard;
    QVERIFY(keyboard.isReady());
    keyboard.tap({"LCTL", "LALT", "AC05"});
    QTRY_COMPARE(f.presses, 1);
}

void ShortcutPortalTest::portalGoesAway()
{
    auto portal = std::make_unique<FakeShortcutPortal>(portalName("away"));
    ShortcutFixture f(waylandSession(), portalName("away"));
    f.settings->applyShortcut();
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+G")));

    // The portal stops: the grab takes over, and the pane says what that means.
    portal->leave();
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::shortcutServiceLost());
    QVERIFY(!f.monitor->usesPortal());
    if (applicationX11Connection()) {
        X11TestClient keyboard;
        QVERIFY(keyboard.isReady());
        keyboard.tap({"LCTL", "LALT", "AC05"});
        QTRY_COMPARE(f.presses, 1);
    }

    // It comes back: bound there again.
    portal.reset();
    portal = std::make_unique<FakeShortcutPortal>(portalName("away"));
    QTRY_COMPARE(portal->bindings.size(), 1);
    QTRY_COMPARE(f.pane->shortcutDetail(), PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+G")));
}

int main(int argc, char **argv)
{
    // Real key presses need a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    ShortcutPortalTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shortcut_portal.moc"
