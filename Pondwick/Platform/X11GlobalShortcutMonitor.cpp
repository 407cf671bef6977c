/*
 * Turns one key combination into key grabs on the X root windows and runs the action when it is
 * pressed. registerShortcut() finds the keycode, grabs it under each lock state and keeps the
 * grabs that the server granted; nativeEventFilter() then matches key events against that keycode,
 * those roots and the modifiers, and queues the action on m_context. unregister() gives the grabs
 * back and clears the state, and runs before each new registration and at destruction.
 */
#include "Platform/X11GlobalShortcutMonitor.h"

#include "Platform/PlatformLog.h"
#include "Platform/X11Connection.h"
#include "Platform/X11WindowSupport.h"
#include "Platform/XkbKeymap.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
// The XKB header names a field `explicit`.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <memory>

namespace Pondwick {

namespace {

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> adopt(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// Option maps to Mod1 and command to Mod4; control with shift gives 4 | 1 = 5.
quint16 x11Modifiers(GlobalShortcut::Modifiers modifiers)
{
    using M = GlobalShortcut::Modifiers;
    quint16 mask = 0;
    if (modifiers.contains(M::control))
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.contains(M::option))
        mask |= XCB_MOD_MASK_1;
    if (modifiers.contains(M::shift))
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.contains(M::command))
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The modifier bit that Num Lock sets on this server; Mod2 on nearly every one.
quint16 numLockMask(xcb_connection_t *connection, const XkbKeymap &keymap)
{
    const auto numLock = keymap.x11KeycodeTyping(XKB_KEY_Num_Lock);
    auto mapping = adopt(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!numLock || !mapping)
        return XCB_MOD_MASK_2;
    // The table has eight rows of perModifier keycodes, from Shift to Mod5. With four to a row, a
    // Num Lock found at index 17 is in row 4, so the mask is 1 << 4 = 16, Mod2.
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (keycodes[modifier * perModifier + i] == *numLock)
                return quint16(1u << modifier);
        }
    }
    return XCB_MOD_MASK_2;
}

QList<xcb_window_t> roots(xcb_connection_t *connection)
{
    QList<xcb_window_t> windows;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        windows.append(it.data->root);
    return windows;
}

} // namespace

X11GlobalShortcutMonitor::X11GlobalShortcutMonitor() : m_context(std::make_unique<QObject>())
{
    m_connection = applicationX11Connection();
    if (m_connection)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcutMonitor::~X11GlobalShortcutMonitor()
{
    unregister();
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11GlobalShortcutMonitor::enableDetectableAutoRepeat()
{
    // Without it the server reports a held key as releases and presses in turn.
    if (m_autoRepeatChecked)
        return;
    // Set before the outcome is known, so a server without the feature is asked, and warned about,
    // once per monitor.
    m_autoRepeatChecked = true;
    // The server wants this request before other XKB ones. A failure here needs no check of its
    // own: it shows in the reply below.
    adopt(xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    const auto flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    auto reply = adopt(xcb_xkb_per_client_flags_reply(
        m_connection, xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    if (!reply || !(reply->value & flag))
        qCWarning(platformLog, "detectable key repeat is not available: a held shortcut may act more than once");
}

bool X11GlobalShortcutMonitor::registerShortcut(const GlobalShortcut &shortcut)
{
    // The old shortcut goes first, so a refusal further down leaves none registered.
    unregister();
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    const auto keymap = XkbKeymap::fromX11(m_connection);
    const auto keycode = keymap ? keymap->x11Keycode(shortcut.keyCode) : std::nullopt;
    // Core X keycodes are eight bits wide, and a larger one cannot be grabbed.
    if (!keycode || *keycode > 255)
        return false;
    enableDetectableAutoRepeat();

    const quint16 modifiers = x11Modifiers(shortcut.modifiers);
    const quint16 numLock = numLockMask(m_connection, *keymap);
    m_lockMask = quint16(XCB_MOD_MASK_LOCK | numLock);
    // With control and shift (5) and Num Lock on Mod2 (16), the grabs are for 5, 7, 21 and 23,
    // since the server matches a grab's modifiers exactly.
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (!(modifiers & numLock))
        variants << numLock << quint16(XCB_MOD_MASK_LOCK | numLock);

    struct Request {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    // All grabs are sent before the first answer is awaited, which spares a round trip for each.
    QList<Request> requests;
    for (const xcb_window_t root : roots(m_connection)) {
        for (const quint16 variant : variants) {
            const Grab grab{root, quint16(modifiers | variant)};
            // Not owner events: the press reaches the root window even while one of our windows has the focus.
            requests.append({grab, xcb_grab_key_checked(m_connection, 0, root, grab.modifiers, xcb_keycode_t(*keycode),
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    // Set before the answers are read: unregister() releases nothing without a keycode, and a
    // refusal partway must give back the grabs already granted.
    m_keycode = quint8(*keycode);
    bool refused = false;
    for (const auto &request : requests) {
        // Another client holding the same keys makes the server answer BadAccess.
        if (auto error = adopt(xcb_request_check(m_connection, request.cookie)))
            refused = true;
        else
            m_grabs.append(request.grab);
    }
    // One refused variant drops them all, as the shortcut would otherwise work only under some
    // lock states.
    if (refused) {
        unregister();
        return false;
    }
    m_modifiers = modifiers;
    return true;
}

void X11GlobalShortcutMonitor::unregister()
{
    if (m_connection && m_keycode) {
        for (const auto &grab : std::as_const(m_grabs))
            xcb_ungrab_key(m_connection, *m_keycode, grab.root, grab.modifiers);
        // A round trip, so the keys are free for other clients once this returns.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    m_grabs.clear();
    m_keycode.reset();
    m_keyDown = false;
}

bool X11GlobalShortcutMonitor::ownsRoot(quint32 window) const
{
    for (const auto &grab : m_grabs) {
        if (grab.root == window)
            return true;
    }
    return false;
}

bool X11GlobalShortcutMonitor::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_keycode || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // A grabbed key is reported on the root; the same key going to one of our windows is left to
    // Qt.
    if (key->detail != *m_keycode || !ownsRoot(key->event))
        return false;
    // Modifiers are not compared on release, because they may be let go before the key, and
    // m_keyDown would then stay set.
    if (type == XCB_KEY_RELEASE) {
        m_keyDown = false;
        return true;
    }
    const quint16 held = key->state & quint16(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                              XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5);
    // Lock bits are dropped before comparing: control, shift and Num Lock give 21, and 21 & ~18 =
    // 5 matches.
    if ((held & ~m_lockMask) != m_modifiers)
        return false;
    if (m_keyDown) {
        ++m_ignoredRepeats;
        return true;
    }
    m_keyDown = true;
    const std::optional<QPoint> pointer =
        key->same_screen ? std::optional(QPoint(key->root_x, key->root_y)) : std::nullopt;
    // After the key events read with it: Qt hands those to the windows only once this batch of X
    // events is through, and an Escape typed just before the press must act first.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, pointer] {
            if (action) {
                const auto run = action; // the action may replace itself
                X11WindowSupport::runShortcutAction(pointer, run);
            }
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace Pondwick
