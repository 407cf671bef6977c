#include "Platform/X11WindowSupport.h"

#include "Platform/X11Connection.h"

#include <QByteArray>

#include <xcb/shape.h>
#include <xcb/xcb.h>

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

xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    auto reply = adopt(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

quint32 selectionOwner(xcb_connection_t *connection, const QByteArray &name)
{
    const xcb_atom_t selection = atom(connection, name);
    if (selection == XCB_ATOM_NONE)
        return 0;
    auto reply =
        adopt(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : 0;
}

} // namespace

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
        if (!tree || tree->parent == tree->root)
            return false;
        at = tree->parent;
    }
    return false;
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
    auto version = adopt(xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr));
    if (!version)
        return false;
    std::vector<xcb_rectangle_t> shape;
    shape.reserve(size_t(rects.size()));
    for (const QRect &rect : rects) {
        if (!rect.isEmpty())
            shape.push_back({qint16(rect.x()), qint16(rect.y()), quint16(rect.width()), quint16(rect.height())});
    }
    const auto cookie =
        xcb_shape_rectangles_checked(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                                     window, 0, 0, quint32(shape.size()), shape.data());
    return !adopt(xcb_request_check(connection, cookie));
}

} // namespace Pondwick::X11WindowSupport
