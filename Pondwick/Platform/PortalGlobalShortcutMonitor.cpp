/*
 * Binds the global shortcut through the desktop portal on D-Bus. A probe finds out whether the
 * portal offers shortcuts; then a session is created, the shortcut is bound in it, and the
 * portal's signals report presses and changes. Each portal call returns a request path, and its
 * real outcome comes later as a Response signal heard by a `Request` object. `m_generation` rises
 * with each registration, release and change of portal owner, and callbacks compare it with the
 * value they captured to drop answers that are out of date.
 */
#include "Platform/PortalGlobalShortcutMonitor.h"

#include "Platform/PlatformLog.h"
#include "Platform/XkbKeymap.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace Pondwick {

namespace {

// One element of the portal's shortcut lists, a(sa{sv}): an id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the fields in the order of the D-Bus type (sa{sv}); the reading operator must keep the
// same order.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The portal answers a call at once with the request's path; its outcome may wait for a dialog.
constexpr int callTimeout = 5000;

// The Response codes of a request.
constexpr uint responseSuccess = 0;
// Reported as Cancelled; any other code except success is reported as Refused.
constexpr uint responseCancelled = 1;

} // namespace
} // namespace Pondwick

// The macro specialises a Qt template and so has to stand outside the namespace, before the type
// is first used in a QVariant.
Q_DECLARE_METATYPE(Pondwick::PortalShortcut)

namespace Pondwick {

// One outstanding request: its Response signal, heard at the path the portal uses for it.
class PortalGlobalShortcutMonitor::Request : public QObject {
    Q_OBJECT

public:
    // Listens from construction on, so a caller that creates the object before sending its call
    // can't miss an early Response.
    Request(QDBusConnection connection, QString service, QString path,
            std::function<void(uint, const QVariantMap &)> done, QObject *parent)
        : QObject(parent), m_connection(std::move(connection)), m_service(std::move(service)),
          m_done(std::move(done))
    {
        follow(path);
    }
    ~Request() override { unfollow(); }

    // The portal named another path than the one expected (older portals do).
    void follow(const QString &path)
    {
        if (path == m_path)
            return;
        // Must run before `m_path` changes, since it disconnects from the path stored there.
        unfollow();
        m_path = path;
        // D-Bus connections need the string form of the slot, and its parameters have to match the
        // signal's uint and variant map.
        m_connection.connect(m_service, m_path, requestInterface, QStringLiteral("Response"), this,
                             SLOT(response(uint, QVariantMap)));
    }
    // The call itself failed: no Response will come.
    void fail()
    {
        // Code 2 is neither success nor cancellation, so the callers report a refusal.
        finish(2, {});
    }

private slots:
    void response(uint code, const QVariantMap &results)
    {
        finish(code, results);
    }

private:
    void unfollow()
    {
        if (!m_path.isEmpty())
            m_connection.disconnect(m_service, m_path, requestInterface, QStringLiteral("Response"), this,
                                    SLOT(response(uint, QVariantMap)));
    }
    void finish(uint code, const QVariantMap &results)
    {
        // Emptying `m_done` first makes sure the callback runs at most once, even if a Response
        // follows a failure. Deletion is deferred because this can run inside the object's own
        // slot.
        auto done = std::exchange(m_done, nullptr);
        deleteLater();
        if (done)
            done(code, results);
    }

    QDBusConnection m_connection;
    QString m_service;
    QString m_path;
    std::function<void(uint, const QVariantMap &)> m_done;
};

PortalGlobalShortcutMonitor::PortalGlobalShortcutMonitor(QDBusConnection connection, const QString &service,
                                                         const QString &appId, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_service(service), m_appId(appId)
{
    // Both the element and the list need registering before `bind()` can send the list or
    // `applyShortcuts()` read one.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (!m_connection.isConnected()) {
        // Set directly, without a notification: nobody can have installed the callback while the
        // constructor runs.
        m_availability = Availability::Missing;
        return;
    }
    m_connection.connect(m_service, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                         SLOT(activated(QDBusMessage)));
    m_connection.connect(m_service, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
                         SLOT(shortcutsChanged(QDBusMessage)));
    // The portal may restart, or go for good: a new owner is asked again.
    m_watcher = new QDBusServiceWatcher(m_service, m_connection,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // The sessions of the old owner are gone with it, and its answers will not come.
                m_session.clear();
                // Callbacks still waiting on the old owner now see another number and do nothing.
                // It also makes `m_openedFor` differ, so the probe opens a new session for a
                // shortcut that is still wanted.
                ++m_generation;
                if (newOwner.isEmpty()) {
                    qCWarning(platformLog, "shortcut portal: gone");
                    setAvailability(Availability::Missing);
                } else {
                    probe();
                }
            });
    probe();
}

PortalGlobalShortcutMonitor::~PortalGlobalShortcutMonitor()
{
    closeSession();
}

// Builds the text form the portal takes as a preference: control and option give "CTRL+ALT+"
// followed by the key's symbol name. A key without such a name gives none, and `bind()` then sends
// no preference.
std::optional<QString> PortalGlobalShortcutMonitor::trigger(const GlobalShortcut &shortcut)
{
    const auto key = keySymbolName(shortcut.keyCode);
    if (!key)
        return std::nullopt;
    using M = GlobalShortcut::Modifiers;
    QStringList parts;
    if (shortcut.modifiers.contains(M::control))
        parts << QStringLiteral("CTRL");
    if (shortcut.modifiers.contains(M::option))
        parts << QStringLiteral("ALT");
    if (shortcut.modifiers.contains(M::shift))
        parts << QStringLiteral("SHIFT");
    if (shortcut.modifiers.contains(M::command))
        parts << QStringLiteral("LOGO");
    parts << *key;
    return parts.join(QLatin1Char('+'));
}

bool PortalGlobalShortcutMonitor::registerShortcut(const GlobalShortcut &shortcut)
{
    // The old session is closed and the number raised before `openSession()`, which captures the
    // number for its callbacks.
    closeSession();
    ++m_generation;
    m_wanted = shortcut;
    Status waiting;
    waiting.state = Status::State::Waiting;
    waiting.desktopAssigns = true;
    setStatus(waiting);
    // While the probe is still unanswered the shortcut just stays in `m_wanted`, and the probe's
    // answer opens the session. The result is true in either case; a refusal comes through the
    // status.
    if (m_availability == Availability::Available)
        openSession();
    return true;
}

void PortalGlobalShortcutMonitor::unregister()
{
    closeSession();
    // A session still being created is not in `m_session` yet, so `closeSession()` can't reach it.
    // The new number makes the CreateSession callback close it on arrival.
    ++m_generation;
    m_wanted.reset();
    setStatus({});
}

void PortalGlobalShortcutMonitor::probe()
{
    // Before any other call, once per portal: a portal without the registry, or one that knows the
    // program already, refuses, and that changes nothing.
    QDBusMessage registration =
        QDBusMessage::createMethodCall(m_service, portalPath, registryInterface, QStringLiteral("Register"));
    registration << m_appId << QVariantMap();
    m_connection.asyncCall(registration, callTimeout);

    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Reading this property serves as the test for the interface: an error means it is not
    // offered. The number itself is only logged.
    message << shortcutsInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, callTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            qCInfo(platformLog, "shortcut portal: not offered");
            setAvailability(Availability::Missing);
            return;
        }
        qCInfo(platformLog, "shortcut portal: version %u", reply.value().variant().toUInt());
        // The callback run in here may call `registerShortcut()`, so the members tested below have
        // to be read after it. `m_openedFor` covers the time when a session was asked for but
        // `m_session` is still empty.
        setAvailability(Availability::Available);
        // The owner may have registered on hearing of it, which opened the session already.
        if (m_wanted && m_session.isEmpty() && m_openedFor != m_generation)
            openSession();
    });
}

void PortalGlobalShortcutMonitor::setAvailability(Availability availability)
{
    if (m_availability == availability)
        return;
    m_availability = availability;
    if (onAvailabilityChange)
        onAvailabilityChange();
}

void PortalGlobalShortcutMonitor::setStatus(Status status)
{
    // An unchanged status is not announced, so registering again while still waiting stays silent.
    if (m_status == status)
        return;
    m_status = std::move(status);
    notifyStatus();
}

QString PortalGlobalShortcutMonitor::newToken(const QString &kind)
{
    // Requests and sessions share the counter, so no token repeats within this object: after 4
    // comes "pondwick_request_5".
    return QStringLiteral("pondwick_%1_%2").arg(kind).arg(++m_tokens);
}

QString PortalGlobalShortcutMonitor::requestPath(const QString &token) const
{
    // The caller's unique name without its colon, dots as underscores.
    QString sender = m_connection.baseService();
    // A connection named ":1.42" becomes "1_42", which makes the path end in
    // "/request/1_42/pondwick_request_5".
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalGlobalShortcutMonitor::call(const QString &method, const QVariantList &arguments, QVariantMap options,
                                       std::function<void(uint, const QVariantMap &)> done)
{
    const QString token = newToken(QStringLiteral("request"));
    options.insert(QStringLiteral("handle_token"), token);
    // Created before the call is sent, at the path the portal derives from the token, so even a
    // Response that overtakes the reply is heard. The guarded pointer is needed because the
    // request deletes itself once finished, possibly before the reply is handled.
    QPointer<Request> request = new Request(m_connection, m_service, requestPath(token), std::move(done), this);

    QDBusMessage message = QDBusMessage::createMethodCall(m_service, portalPath, shortcutsInterface, method);
    // The options go last, after the method's own arguments, as both methods called here expect.
    message.setArguments(arguments + QVariantList{options});
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, callTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, request, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!request)
            return;
        if (reply.isError()) {
            qCWarning(platformLog, "shortcut portal: %s failed: %s", qPrintable(method),
                      qPrintable(reply.error().name()));
            request->fail();
            return;
        }
        // Does nothing when the portal used the expected path; otherwise listening moves to the
        // path it named.
        request->follow(reply.value().path());
    });
}

void PortalGlobalShortcutMonitor::openSession()
{
    const quint64 generation = m_generation;
    // Marks this registration as having its session requested, so that a later probe answer does
    // not open a second one.
    m_openedFor = generation;
    QVariantMap options{{QStringLiteral("session_handle_token"), newToken(QStringLiteral("session"))}};
    call(QStringLiteral("CreateSession"), {}, options, [this, generation](uint response, const QVariantMap &results) {
        const QString session = results.value(QStringLiteral("session_handle")).toString();
        // Nothing else would close a session that arrives late, as its handle is kept nowhere; so
        // it is closed here and the current status is left alone.
        if (generation != m_generation) {
            // Made for a registration that is over.
            if (response == responseSuccess && !session.isEmpty())
                m_connection.send(QDBusMessage::createMethodCall(m_service, session, sessionInterface,
                                                                 QStringLiteral("Close")));
            return;
        }
        // A success without a session handle also counts as a refusal, because nothing could be
        // bound to it.
        if (response != responseSuccess || session.isEmpty()) {
            Status status;
            status.state = response == responseCancelled ? Status::State::Cancelled : Status::State::Refused;
            status.desktopAssigns = true;
            setStatus(status);
            return;
        }
        // Stored before binding because the signal handlers accept only messages that carry this
        // handle.
        m_session = session;
        m_connection.connect(m_service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                             SLOT(sessionClosed(QDBusMessage)));
        bind(session);
    });
}

void PortalGlobalShortcutMonitor::bind(const QString &sessionHandle)
{
    if (!m_wanted)
        return;
    QVariantMap properties{{QStringLiteral("description"), shortcutDescription}};
    // Only a wish: the desktop may assign other keys, and `applyShortcuts()` takes over the name
    // it reports.
    if (const auto preferred = trigger(*m_wanted))
        properties.insert(QStringLiteral("preferred_trigger"), *preferred);
    const QList<PortalShortcut> shortcuts{{shortcutId, properties}};
    const quint64 generation = m_generation;
    call(QStringLiteral("BindShortcuts"),
         {QVariant::fromValue(QDBusObjectPath(sessionHandle)), QVariant::fromValue(shortcuts), QString()}, {},
         [this, generation](uint response, const QVariantMap &results) {
             // The answer belongs to an earlier registration; applying it would overwrite the
             // status of the present one.
             if (generation != m_generation)
                 return;
             if (response != responseSuccess) {
                 qCWarning(platformLog, "shortcut portal: binding not made (%u)", response);
                 Status status;
                 status.state = response == responseCancelled ? Status::State::Cancelled : Status::State::Refused;
                 status.desktopAssigns = true;
                 setStatus(status);
                 return;
             }
             applyShortcuts(results.value(QStringLiteral("shortcuts")));
         });
}

void PortalGlobalShortcutMonitor::applyShortcuts(const QVariant &list)
{
    QList<PortalShortcut> shortcuts;
    // Qt delivers a nested D-Bus list inside a variant as an undecoded QDBusArgument. For any
    // other content the list stays empty, which ends as Refused.
    if (list.metaType() == QMetaType::fromType<QDBusArgument>())
        list.value<QDBusArgument>() >> shortcuts;
    Status status;
    status.desktopAssigns = true;
    // A shortcut left out of the list was not bound.
    status.state = Status::State::Refused;
    for (const PortalShortcut &shortcut : std::as_const(shortcuts)) {
        if (shortcut.id != shortcutId)
            continue;
        status.state = Status::State::Registered;
        status.trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    qCInfo(platformLog, "shortcut portal: %s", status.state == Status::State::Registered ? "bound" : "not bound");
    setStatus(status);
}

void PortalGlobalShortcutMonitor::closeSession()
{
    // Without a session this does nothing, so callers need not check first.
    if (m_session.isEmpty())
        return;
    // Disconnected before closing, so that a Closed signal for this session can't reset the status
    // of the next registration.
    m_connection.disconnect(m_service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                            SLOT(sessionClosed(QDBusMessage)));
    m_connection.send(
        QDBusMessage::createMethodCall(m_service, m_session, sessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

void PortalGlobalShortcutMonitor::activated(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    // The signal reaches every listener on the connection, so both the session and the shortcut id
    // have to match.
    if (arguments.at(0).value<QDBusObjectPath>().path() != m_session || arguments.at(1).toString() != shortcutId)
        return;
    // The options are the fourth argument and may hold a token for taking the focus. It is handed
    // over before `action` runs, so that it is in place when a window is shown.
    if (arguments.size() >= 4) {
        const QString token =
            qdbus_cast<QVariantMap>(arguments.at(3)).value(QStringLiteral("activation_token")).toString();
        if (!token.isEmpty() && useActivationToken)
            useActivationToken(token);
    }
    if (action)
        action();
}

void PortalGlobalShortcutMonitor::shortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty() || arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    // Carries the same kind of list as the answer to the binding, so a new trigger name or a
    // dropped shortcut is handled the same way.
    applyShortcuts(arguments.at(1));
}

// Clearing the handle keeps `closeSession()` from sending Close to a session that has ended.
// `m_wanted` is kept, so a new portal owner is asked to bind the shortcut again.
void PortalGlobalShortcutMonitor::sessionClosed(const QDBusMessage &)
{
    // The desktop ended the session: the shortcut is bound no more.
    m_session.clear();
    Status status;
    status.state = Status::State::Refused;
    status.desktopAssigns = true;
    setStatus(status);
}

} // namespace Pondwick

#include "PortalGlobalShortcutMonitor.moc"
