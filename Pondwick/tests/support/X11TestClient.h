#pragma once

// Another X client on the private display of ./dev test: it types and clicks through XTest, holds
// key grabs and windows of its own, and sees the events that reach them.

#include "Platform/XkbKeymap.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
// The XKB header names a field `explicit`.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>
#include <optional>

namespace Pondwick::Test {

template<typename T> std::unique_ptr<T, decltype(&std::free)> adoptReply(T *reply)
{
    return {reply, &std::free};
}

// Real X input goes only to the private display that ./dev test starts, never to a desktop.
inline bool onPrivateDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsSet("PONDWICK_PRIVATE_DISPLAY");
}

class X11TestClient {
public:
    X11TestClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_keymap = XkbKeymap::fromX11(m_connection);
        adoptReply(xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    }
    ~X11TestClient()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_disconnect(m_connection);
    }
    X11TestClient(const X11TestClient &) = delete;
    X11TestClient &operator=(const X11TestClient &) = delete;

    bool isReady() const { return m_keymap && !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }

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

    // Types text on the display's layout: what a key types on its first level, capitals with Shift.
    // False, with nothing typed, when a character has no such key.
    bool type(const QString &text)
    {
        QList<QPair<xcb_keycode_t, bool>> strokes;
        for (const QChar character : text) {
            const QChar lower = character.toLower();
            const auto code = m_keymap->x11KeycodeTyping(lower.unicode());
            if (!code)
                return false;
            strokes.append({xcb_keycode_t(*code), character != lower});
        }
        const xcb_keycode_t shift = key("LFSH");
        for (const auto &[code, shifted] : std::as_const(strokes)) {
            if (shifted)
                fake(XCB_KEY_PRESS, shift);
            fake(XCB_KEY_PRESS, code);
            fake(XCB_KEY_RELEASE, code);
            if (shifted)
                fake(XCB_KEY_RELEASE, shift);
        }
        sync();
        return true;
    }

    void movePointer(const QPoint &to)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(to.x()),
                            qint16(to.y()), 0);
        sync();
    }
    // Button 1 is the left one, 3 the right one.
    void pressButton(quint8 button = 1)
    {
        fake(XCB_BUTTON_PRESS, button);
        sync();
    }
    void releaseButton(quint8 button = 1)
    {
        fake(XCB_BUTTON_RELEASE, button);
        sync();
    }
    void click(const QPoint &at)
    {
        movePointer(at);
        pressButton();
        releaseButton();
    }

    // False when the server refused the grab.
    bool grab(const char *keyName, quint16 modifiers)
    {
        const auto cookie = xcb_grab_key_checked(m_connection, 0, m_root, modifiers, key(keyName), XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        return !adoptReply(xcb_request_check(m_connection, cookie));
    }
    void ungrabAll()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        sync();
    }

    // A plain window of this client, mapped, that hears button presses.
    xcb_window_t openWindow(const QRect &area)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const quint32 values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, qint16(area.x()), qint16(area.y()),
                          quint16(area.width()), quint16(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, window);
        m_windows.append(window);
        sync();
        return window;
    }
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }
    xcb_window_t focusedWindow()
    {
        auto reply = adoptReply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return reply ? reply->focus : 0;
    }

    // How many 32-bit values a window's property holds; 0 when it has none.
    quint32 propertyLength(xcb_window_t window, const QByteArray &name)
    {
        auto atom = adoptReply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
        if (!atom)
            return 0;
        auto reply = adoptReply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        return reply ? reply->bytes_after / 4 : 0;
    }

    // A drag and drop as a drag source starts and ends one: the button goes down at `from`, the
    // window takes the drag's selection (as every source does at each drag), the pointer moves to
    // `to` and the button goes up. The drop itself is not offered.
    void drag(xcb_window_t source, const QPoint &from, const QPoint &to)
    {
        movePointer(from);
        pressButton();
        const QByteArray name = QByteArrayLiteral("XdndSelection");
        auto atom = adoptReply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
        if (atom)
            xcb_set_selection_owner(m_connection, source, atom->atom, XCB_CURRENT_TIME);
        movePointer((from + to) / 2);
        movePointer(to);
        releaseButton();
    }

    // Events that reached this client since the last call: key presses (of its grabs) and button
    // presses (on its windows).
    void readEvents()
    {
        while (auto event = adoptReply(xcb_poll_for_event(m_connection))) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS)
                ++m_keyPresses;
            if (type == XCB_BUTTON_PRESS)
                ++m_buttonPresses;
        }
    }
    int keyPressesReceived()
    {
        readEvents();
        return m_keyPresses;
    }
    int buttonPressesReceived()
    {
        readEvents();
        return m_buttonPresses;
    }

    quint8 lockedModifiers()
    {
        auto state = adoptReply(
            xcb_xkb_get_state_reply(m_connection, xcb_xkb_get_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        return state ? state->lockedMods : 0;
    }

    // Waits until the server has handled every request sent so far.
    void sync() { adoptReply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    void fake(quint8 type, quint8 detail)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    std::optional<XkbKeymap> m_keymap;
    QList<xcb_window_t> m_windows;
    int m_keyPresses = 0;
    int m_buttonPresses = 0;
};

} // namespace Pondwick::Test
