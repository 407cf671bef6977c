#pragma once

#include "Platform/GlobalShortcutMonitor.h"

#include <QList>

#include <optional>

namespace Pondwick {

// A monitor for tests: it records what was registered and presses the shortcut on request.
class FakeGlobalShortcutMonitor : public GlobalShortcutMonitor {
public:
    // Whether registrations succeed.
    bool accepts = true;

    bool registerShortcut(const GlobalShortcut &shortcut) override
    {
        calls.append(shortcut);
        registered.reset();
        if (accepts)
            registered = shortcut;
        return accepts;
    }
    void unregister() override
    {
        calls.append(std::nullopt);
        registered.reset();
    }
    Status status() const override { return reported; }

    // What the desktop says of the registration later.
    void report(const Status &status)
    {
        reported = status;
        notifyStatus();
    }

    // Runs the action as a press of the registered shortcut would; false when none is registered.
    bool press()
    {
        if (!registered)
            return false;
        if (action)
            action();
        return true;
    }

    std::optional<GlobalShortcut> registered;
    Status reported;
    // Each call in order: the shortcut for a registration, none for an unregistration.
    QList<std::optional<GlobalShortcut>> calls;
};

} // namespace Pondwick
