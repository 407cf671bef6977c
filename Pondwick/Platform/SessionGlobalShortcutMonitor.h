#pragma once

#include "Platform/GlobalShortcutMonitor.h"
#include "Platform/PortalGlobalShortcutMonitor.h"

#include <QProcessEnvironment>

#include <memory>
#include <optional>

namespace Pondwick {

// The global shortcut as the session allows it. On a Wayland session an X grab hears keys only
// while an X11 window has the focus, so the desktop portal binds the shortcut there when it offers
// to; until it has answered whether it does, and wherever it does not (or stops doing so), the grab
// serves and its status says that it works only in X11 apps. On an X11 session the grab alone.
class SessionGlobalShortcutMonitor : public GlobalShortcutMonitor {
public:
    // `portal` may be null (an X11 session needs none).
    SessionGlobalShortcutMonitor(std::unique_ptr<GlobalShortcutMonitor> grab,
                                 std::unique_ptr<PortalGlobalShortcutMonitor> portal, bool waylandSession);
    ~SessionGlobalShortcutMonitor() override;

    // XDG_SESSION_TYPE is "wayland", or WAYLAND_DISPLAY is set.
    static bool isWaylandSession(const QProcessEnvironment &environment);

    // True while the portal's answer is awaited; then the answer comes through `status()`.
    bool registerShortcut(const GlobalShortcut &shortcut) override;
    void unregister() override;
    Status status() const override;

    bool usesPortal() const;
    PortalGlobalShortcutMonitor *portal() const { return m_portal.get(); }

private:
    bool awaitsPortal() const;
    bool apply();
    void availabilityChanged();

    std::unique_ptr<GlobalShortcutMonitor> m_grab;
    std::unique_ptr<PortalGlobalShortcutMonitor> m_portal;
    bool m_wayland;
    std::optional<GlobalShortcut> m_wanted;
    bool m_grabbed = false;
    bool m_portalWasUsed = false;
    Status m_lastStatus;
};

} // namespace Pondwick
