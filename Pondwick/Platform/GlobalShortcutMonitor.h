#pragma once

#include "Platform/GlobalShortcut.h"

#include <QString>

#include <functional>

namespace Pondwick {

// Registers the global shortcut with the desktop and runs `action` each time the user presses it.
// At most one shortcut is registered at a time.
class GlobalShortcutMonitor {
public:
    // What the desktop made of the registration, beyond the answer of `registerShortcut`: a desktop
    // service answers later and may assign other keys than the ones asked for.
    struct Status {
        enum class State {
            Registered, // as asked, or as the desktop assigned (`trigger`)
            Waiting,    // the desktop has not answered yet
            Refused,    // the desktop refused the binding
            Cancelled,  // the desktop's request was cancelled (its dialog closed)
        };
        State state = State::Registered;
        // The desktop chose the keys, and names them in its own words in `trigger` (empty for none).
        bool desktopAssigns = false;
        QString trigger;
        // The keys reach the program only while one of its X11 windows, or another X11 app's, has
        // the focus (an X grab on a Wayland session).
        bool onlyInX11Apps = false;
        // The desktop's shortcut service went away; the grab took over.
        bool serviceLost = false;

        bool operator==(const Status &) const = default;
    };

    virtual ~GlobalShortcutMonitor() = default;

    // Makes the shortcut the one registered; first releases the one registered before. False when
    // the desktop refused it; nothing is registered then. True may still become a refusal later,
    // reported through `status()`.
    virtual bool registerShortcut(const GlobalShortcut &shortcut) = 0;
    // Releases the registered shortcut, if any.
    virtual void unregister() = 0;
    virtual Status status() const { return {}; }

    // Run on the main thread once per press of the registered shortcut.
    std::function<void()> action;
    // Run after `status()` changed.
    std::function<void()> onStatusChange;

protected:
    void notifyStatus() const
    {
        if (onStatusChange)
            onStatusChange();
    }
};

// Where no desktop service was given: every registration is refused.
class UnavailableGlobalShortcutMonitor : public GlobalShortcutMonitor {
public:
    bool registerShortcut(const GlobalShortcut &) override { return false; }
    void unregister() override {}
};

} // namespace Pondwick
