/*
 * Asks the X server about the pointer, focus, selections and compositor, and sets a window's input
 * region and startup id. What needs the server fetches the connection afresh through
 * applicationX11Connection() and answers none, 0 or false without one; questions wait for a reply,
 * while settings are sent and flushed unchecked. Two parts keep state: runShortcutAction() notes
 * the pointer that pointerAtShortcutPress() reads while the action runs, and a DragSelectionWatch
 * counts selection notices in a native event filter from its construction to its destruction.
 */
#include "Platform/X11WindowSupport.h"

#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Pondwick::X11WindowSupport {

namespace {

template<typename T> std::unique_ptr<T, decltype(&std::free)> adopt(T *reply)
{
    return {reply, &std::free};
}

// Desktops today run one X screen holding every monitor.
xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// The atom is made when the server has none of that name (the 0), so XCB_ATOM_NONE means the
// request failed.
xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    auto reply = adopt(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// 0 stands both for a selection nobody owns and for a request that failed.
quint32 selectionOwner(xcb_connection_t *connection, const QByteArray &name)
{
    const xcb_atom_t selection = atom(connection, name);
    if (selection == XCB_ATOM_NONE)
        return 0;
    auto reply =
        adopt(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : 0;
}

std::optional<QPoint> shortcutPressPointer;

// Qt's desktop coordinates are the server's pixels unless a screen is scaled.
bool desktopIsInPixels()
{
    const auto screens = QGuiApplication::screens();
    // The empty list is ruled out first, since all_of is true of it.
    return !screens.isEmpty() &&
           std::ranges::all_of(screens, [](const QScreen *screen) { return screen->devicePixelRatio() == 1.0; });
}

} // namespace

std::optional<QPoint> pointerAtShortcutPress()
{
    return shortcutPressPointer;
}

void runShortcutAction(std::optional<QPoint> pointer, const std::function<void()> &action)
{
    // An action may run an event loop in which another press arrives; the inner run then puts back
    // the outer one's pointer.
    const std::optional<QPoint> before = shortcutPressPointer;
    shortcutPressPointer = pointer && desktopIsInPixels() ? pointer : std::nullopt;
    // A guard, so the pointer is put back also when the action throws.
    const auto restore = qScopeGuard([before] { shortcutPressPointer = before; });
    action();
}

std::optional<bool> primaryButtonHeld()
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return std::nullopt;
    xcb_screen_t *screen = firstScreen(connection);
    auto reply = adopt(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr));
    if (!reply)
        return std::nullopt;
    return (reply->mask & XCB_BUTTON_MASK_1) != 0;
}

quint32 dragSelectionOwner()
{
    xcb_connection_t *connection = applicationX11Connection();
    return connection ? selectionOwner(connection, QByteArrayLiteral("XdndSelection")) : 0;
}

// m_watching becomes true only when every step succeeded; until then drags() answers none and the
// destructor has nothing to undo.
DragSelectionWatch::DragSelectionWatch()
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    // The version must be asked before any other request of the extension.
    auto version = adopt(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    m_selection = atom(connection, QByteArrayLiteral("XdndSelection"));
    if (!version || m_selection == XCB_ATOM_NONE)
        return;
    // Extension events are numbered from a base the server chooses, so the filter has to add it:
    // with a base of 87, the selection notice, 0 in XFixes, arrives as 87.
    m_firstEvent = extension->first_event;
    xcb_xfixes_select_selection_input(connection, firstScreen(connection)->root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_watching = true;
}

DragSelectionWatch::~DragSelectionWatch()
{
    if (!m_watching)
        return;
    // Asked again, as the application and its connection may be gone by now.
    if (xcb_connection_t *connection = applicationX11Connection()) {
        xcb_xfixes_select_selection_input(connection, firstScreen(connection)->root, m_selection, 0);
        xcb_flush(connection);
    }
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<quint64> DragSelectionWatch::drags() const
{
    return m_watching ? std::optional(m_drags) : std::nullopt;
}

bool DragSelectionWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    // Setting the owner counts even when it is the same window again; the notices of a closed
    // window or client do not.
    if (notify->selection == m_selection && notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER)
        ++m_drags;
    // Qt hears its own selections' notices too.
    return false;
}

// Follows the tree upwards from the focus: with the focus on C inside B inside A, asking for B is
// answered at the second step, and asking for an unrelated window ends at the top level.
bool holdsInputFocus(quint32 window)
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection || window == 0)
        return false;
    auto focus = adopt(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    // Walk up from the focused window: a child of ours counts as ours.
    xcb_window_t at = focus->focus;
    for (int depth = 0; depth < 64 && at != XCB_NONE; ++depth) {
        if (at == window)
            return true;
        auto tree = adopt(xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr));
        // A parent that is the root means a top-level window was reached without a match. A failed
        // query, as for a window closed meanwhile, ends the walk too.
        if (!tree || tree->parent == tree->root)
            return false;
        at = tree->parent;
    }
    return false;
}

bool isFocusIn(const QByteArray &eventType, const void *message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
        return false;
    return reinterpret_cast<const xcb_focus_in_event_t *>(event)->detail != XCB_NOTIFY_DETAIL_POINTER;
}

bool hasCompositor()
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return false;
    return selectionOwner(connection, QByteArrayLiteral("_NET_WM_CM_S0")) != 0;
}

bool setInputRegion(quint32 window, const QList<QRect> &rects)
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection || window == 0)
        return false;
    // Kept by the connection after its first answer: the shape is set on every show.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!extension || !extension->present)
        return false;
    std::vector<xcb_rectangle_t> shape;
    shape.reserve(size_t(rects.size()));
    // Empty rectangles are left out. If none remain, zero rectangles are still sent, which sets an
    // empty region: the window then gets no pointer input at all.
    for (const QRect &rect : rects) {
        if (!rect.isEmpty())
            shape.push_back({qint16(rect.x()), qint16(rect.y()), quint16(rect.width()), quint16(rect.height())});
    }
    // Not waited for: a window gone meanwhile only makes the server report an error to Qt.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         quint32(shape.size()), shape.data());
    xcb_flush(connection);
    return true;
}

} // namespace Pondwick::X11WindowSupport

namespace Pondwick::X11WindowSupport {

bool setStartupId(quint32 window, const QByteArray &id)
{
    xcb_connection_t *connection = applicationX11Connection();
    // An empty id leaves an earlier one in place rather than clearing it.
    if (!connection || window == 0 || id.isEmpty())
        return false;
    const xcb_atom_t property = atom(connection, QByteArrayLiteral("_NET_STARTUP_ID"));
    const xcb_atom_t utf8 = atom(connection, QByteArrayLiteral("UTF8_STRING"));
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    // Format 8 makes the length a count of bytes. True is returned once the request is sent,
    // without word of whether the server accepted it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, utf8, 8, quint32(id.size()),
                        id.constData());
    xcb_flush(connection);
    return true;
}

} // namespace Pondwick::X11WindowSupport
