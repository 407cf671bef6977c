/*
 * Chooses between a key grab and the desktop portal for one wanted shortcut, and switches when the
 * portal's availability changes. The wanted shortcut is remembered, so apply() can register it
 * again with whichever side now serves. Registration, unregistration and callbacks from both sides
 * end in availabilityChanged(), which notifies the owner only when the combined status differs
 * from the last one.
 */
#include "Platform/SessionGlobalShortcutMonitor.h"

#include "Platform/PlatformLog.h"

namespace Pondwick {

SessionGlobalShortcutMonitor::SessionGlobalShortcutMonitor(std::unique_ptr<GlobalShortcutMonitor> grab,
                                                           std::unique_ptr<PortalGlobalShortcutMonitor> portal,
                                                           bool waylandSession)
    : m_grab(std::move(grab)), m_portal(waylandSession ? std::move(portal) : nullptr), m_wayland(waylandSession)
{
    // Looks up the owner's action at each press, so it may be set or replaced after construction;
    // the portal gets a copy of this same forwarder.
    m_grab->action = [this] {
        if (action)
            action();
    };
    m_grab->onStatusChange = [this] { availabilityChanged(); };
    if (m_portal) {
        m_portal->action = m_grab->action;
        m_portal->onStatusChange = [this] { availabilityChanged(); };
        // Registers again before comparing statuses, since the status depends on whether the grab
        // succeeded.
        m_portal->onAvailabilityChange = [this] {
            if (m_wanted)
                apply();
            availabilityChanged();
        };
    }
    // Baseline for later comparisons: only a departure from this initial status is notified.
    m_lastStatus = status();
}

SessionGlobalShortcutMonitor::~SessionGlobalShortcutMonitor()
{
    // The parts outlive nothing of this object: their callbacks point here.
    m_grab->action = nullptr;
    m_grab->onStatusChange = nullptr;
    if (m_portal) {
        m_portal->action = nullptr;
        m_portal->onStatusChange = nullptr;
        m_portal->onAvailabilityChange = nullptr;
    }
}

bool SessionGlobalShortcutMonitor::isWaylandSession(const QProcessEnvironment &environment)
{
    // Either variable is enough: a session type of "x11" with WAYLAND_DISPLAY set to "wayland-0"
    // still counts as Wayland.
    return environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland") ||
           !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool SessionGlobalShortcutMonitor::usesPortal() const
{
    return m_portal && m_portal->availability() == PortalGlobalShortcutMonitor::Availability::Available;
}

bool SessionGlobalShortcutMonitor::awaitsPortal() const
{
    return m_portal && m_portal->availability() == PortalGlobalShortcutMonitor::Availability::Unknown;
}

bool SessionGlobalShortcutMonitor::registerShortcut(const GlobalShortcut &shortcut)
{
    m_wanted = shortcut;
    const bool registered = apply();
    availabilityChanged();
    // A refused grab is not final while the portal is undecided: the result is true and the status
    // Waiting. If the portal then proves missing, apply() tries the grab again, and a second
    // refusal shows as Refused.
    return registered || awaitsPortal();
}

void SessionGlobalShortcutMonitor::unregister()
{
    m_wanted.reset();
    m_grab->unregister();
    m_grabbed = false;
    if (m_portal)
        m_portal->unregister();
    availabilityChanged();
}

bool SessionGlobalShortcutMonitor::apply()
{
    if (!m_wanted)
        return false;
    if (usesPortal()) {
        // Gives the keys back before the portal binds them, so that the two do not both hold the
        // shortcut.
        if (m_grabbed)
            m_grab->unregister();
        m_grabbed = false;
        m_portalWasUsed = true;
        return m_portal->registerShortcut(*m_wanted);
    }
    // The grab serves until the portal answers, and wherever it is missing.
    if (m_portal)
        m_portal->unregister();
    m_grabbed = m_grab->registerShortcut(*m_wanted);
    if (m_portalWasUsed)
        qCWarning(platformLog, "global shortcut: the X11 grab took over from the portal");
    return m_grabbed;
}

GlobalShortcutMonitor::Status SessionGlobalShortcutMonitor::status() const
{
    if (usesPortal())
        return m_portal->status();
    Status status;
    if (awaitsPortal()) {
        status.state = Status::State::Waiting;
        return status;
    }
    // Without a wanted shortcut, a missing grab is no refusal.
    if (m_wanted && !m_grabbed)
        status.state = Status::State::Refused;
    status.onlyInX11Apps = m_wayland;
    status.serviceLost = m_wayland && m_portalWasUsed;
    return status;
}

void SessionGlobalShortcutMonitor::availabilityChanged()
{
    // Callbacks can arrive from the side not in use; its changes leave the combined status equal
    // and stop here.
    const Status now = status();
    if (now == m_lastStatus)
        return;
    m_lastStatus = now;
    notifyStatus();
}

} // namespace Pondwick
