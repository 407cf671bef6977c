#pragma once

#include "Platform/GlobalShortcut.h"

#include <functional>

namespace Pondwick {

// Registers the global shortcut with the desktop and runs `action` each time the user presses it.
// At most one shortcut is registered at a time.
class GlobalShortcutMonitor {
public:
    virtual ~GlobalShortcutMonitor() = default;

    // Makes the shortcut the one registered; first releases the one registered before. False when
    // the desktop refused it; nothing is registered then.
    virtual bool registerShortcut(const GlobalShortcut &shortcut) = 0;
    // Releases the registered shortcut, if any.
    virtual void unregister() = 0;

    // Run on the main thread once per press of the registered shortcut.
    std::function<void()> action;
};

// Where no desktop service was given: every registration is refused.
class UnavailableGlobalShortcutMonitor : public GlobalShortcutMonitor {
public:
    bool registerShortcut(const GlobalShortcut &) override { return false; }
    void unregister() override {}
};

} // namespace Pondwick
