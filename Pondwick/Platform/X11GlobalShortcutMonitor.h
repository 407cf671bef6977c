#pragma once

#include "Platform/GlobalShortcutMonitor.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

struct xcb_connection_t;

namespace Pondwick {

// The global shortcut as a passive key grab on the X root window, on the application's own X
// connection. The grab is made with and without Caps Lock and Num Lock, so that the shortcut works
// whatever those locks show. A key held down runs the action once: its repeats are ignored until
// the key is released. The action runs on the next turn of the event loop, after the key events that
// came before the press, with the pointer's place at the press noted for it (see
// X11WindowSupport::pointerAtShortcutPress). Without an X display (another platform), every
// registration is refused.
class X11GlobalShortcutMonitor : public GlobalShortcutMonitor, public QAbstractNativeEventFilter {
public:
    X11GlobalShortcutMonitor();
    ~X11GlobalShortcutMonitor() override;
    X11GlobalShortcutMonitor(const X11GlobalShortcutMonitor &) = delete;
    X11GlobalShortcutMonitor &operator=(const X11GlobalShortcutMonitor &) = delete;

    bool registerShortcut(const GlobalShortcut &shortcut) override;
    void unregister() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // For diagnostics: whether the registered key is down now, and how many of its repeats were ignored.
    bool isKeyDown() const { return m_keyDown; }
    int ignoredRepeats() const { return m_ignoredRepeats; }

private:
    struct Grab {
        quint32 root;
        quint16 modifiers;
    };

    bool ownsRoot(quint32 window) const;
    void enableDetectableAutoRepeat();

    // Runs the action of a press; what it has not run yet goes with it.
    std::unique_ptr<QObject> m_context;
    xcb_connection_t *m_connection = nullptr;
    bool m_autoRepeatChecked = false;
    std::optional<quint8> m_keycode;
    quint16 m_modifiers = 0;
    quint16 m_lockMask = 0;
    QList<Grab> m_grabs;
    bool m_keyDown = false;
    int m_ignoredRepeats = 0;
};

} // namespace Pondwick
