/*
 * Reads a keyboard layout through libxkbcommon and translates between stored key positions, X
 * keycodes and what the keys type. The factories build a keymap from the X server or from layout
 * names and return nothing if any step fails, so an XkbKeymap they return holds a keymap. Lookups
 * start from a key position, go through its XKB name to a keycode, and from there to a keysym,
 * which is then turned into a name or a character. The free functions at the end read the current
 * layout afresh on each call and turn to a US layout only when there is none.
 */
#include "Platform/XkbKeymap.h"

#include "Platform/KeyPositions.h"
#include "Platform/X11Connection.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace Pondwick {

namespace {

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;

// The context may be null on failure, so callers test it. A keymap keeps its own reference to its
// context, which lets the factories drop theirs on return.
Context newContext()
{
    return Context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
}

// Takes over the caller's reference. Null is handled apart because a shared_ptr built from a null
// pointer with a deleter would still call that deleter.
std::shared_ptr<xkb_keymap> adopt(xkb_keymap *keymap)
{
    return keymap ? std::shared_ptr<xkb_keymap>(keymap, &xkb_keymap_unref) : nullptr;
}

} // namespace

std::optional<XkbKeymap> XkbKeymap::fromX11(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    // The XKB extension has to be set up on the connection before the other xkb_x11 calls can
    // work.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const auto device = xkb_x11_get_core_keyboard_device_id(connection);
    auto context = newContext();
    if (device < 0 || !context)
        return std::nullopt;
    auto keymap = adopt(xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    quint32 layout = 0;
    // The state is needed just long enough to read the layout in effect; if it cannot be made,
    // layout 0 stands. A later switch of layout on the server does not reach this object.
    if (auto *state = xkb_x11_state_new_from_device(keymap.get(), connection, device)) {
        layout = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
    }
    return XkbKeymap(std::move(keymap), layout);
}

std::optional<XkbKeymap> XkbKeymap::fromNames(const QString &layout, const QString &variant)
{
    auto context = newContext();
    if (!context)
        return std::nullopt;
    // `names` holds bare pointers, so both byte arrays must live until the keymap is compiled. The
    // fields left null make libxkbcommon use its defaults.
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    xkb_rule_names names{};
    names.layout = layoutName.constData();
    names.variant = variantName.constData();
    auto keymap = adopt(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    return XkbKeymap(std::move(keymap), 0);
}

std::optional<XkbKeymap> XkbKeymap::current()
{
    auto *connection = applicationX11Connection();
    return connection ? fromX11(connection) : std::nullopt;
}

// Goes by the key's XKB name, since keycode numbers belong to the keymap and the name is what both
// sides share. None when the position is unknown or the keymap has no key of that name.
std::optional<quint32> XkbKeymap::x11Keycode(quint32 keyCode) const
{
    const auto *position = keyPosition(keyCode);
    return position ? x11KeycodeNamed(position->xkbName) : std::nullopt;
}

std::optional<quint32> XkbKeymap::x11KeycodeNamed(const char *xkbName) const
{
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(m_keymap.get(), xkbName);
    if (keycode == XKB_KEYCODE_INVALID)
        return std::nullopt;
    return keycode;
}

// The way back from `x11Keycode`: keycode to XKB name to stored position. A key that has a name
// but no stored position gives none.
std::optional<quint32> XkbKeymap::keyCode(quint32 x11Keycode) const
{
    const char *name = xkb_keymap_key_get_name(m_keymap.get(), x11Keycode);
    if (!name)
        return std::nullopt;
    if (const auto *position = keyPosition(QByteArrayView(name)))
        return position->keyCode;
    return std::nullopt;
}

// Searches upwards through the keymap's whole range, both ends included, and looks only at layout
// 0, not at `m_layout`. Unused keycodes in between yield no keysyms and are passed over.
std::optional<quint32> XkbKeymap::x11KeycodeTyping(quint32 keysym) const
{
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap.get());
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(m_keymap.get()); keycode <= last; ++keycode) {
        const xkb_keysym_t *syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, 0, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == keysym)
                return keycode;
        }
    }
    return std::nullopt;
}

// Looks at level 0, the one without Shift. With `m_layout` 1, a key that has two layouts is read
// on layout 1, and a key that has one is read on layout 0.
std::optional<quint32> XkbKeymap::keysym(quint32 keyCode) const
{
    const auto keycode = x11Keycode(keyCode);
    if (!keycode)
        return std::nullopt;
    const quint32 layouts = xkb_keymap_num_layouts_for_key(m_keymap.get(), *keycode);
    if (layouts == 0)
        return std::nullopt;
    // A key defined for fewer layouts than the keyboard has falls back to its first, as the server does.
    const quint32 layout = m_layout < layouts ? m_layout : 0;
    // The array belongs to the keymap and must not be freed. A level with no keysym or with
    // several has no single answer, so it gives none.
    const xkb_keysym_t *syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(m_keymap.get(), *keycode, layout, 0, &syms) != 1)
        return std::nullopt;
    return syms[0];
}

std::optional<QString> XkbKeymap::keysymName(quint32 keyCode) const
{
    const auto sym = keysym(keyCode);
    if (!sym)
        return std::nullopt;
    char name[64];
    const int length = xkb_keysym_get_name(*sym, name, sizeof name);
    // The returned length leaves out the closing null and may exceed the buffer, so 64 or more
    // means the name was cut; up to 63 characters fit.
    if (length <= 0 || length >= int(sizeof name))
        return std::nullopt;
    return QString::fromLatin1(name, length);
}

std::optional<QString> XkbKeymap::character(quint32 keyCode) const
{
    const auto sym = keysym(keyCode);
    if (!sym)
        return std::nullopt;
    // Zero means the keysym stands for no character, as with F1 or a dead key.
    const char32_t unicode = xkb_keysym_to_utf32(*sym);
    if (unicode == 0)
        return std::nullopt;
    const QString text = QString::fromUcs4(&unicode, 1);
    // Two tests are needed: trimming catches space, Tab and Return, while Escape (U+001B) is not
    // white space and is caught by its category.
    if (text.trimmed().isEmpty() || text.at(0).category() == QChar::Other_Control)
        return std::nullopt;
    return text;
}

std::optional<QString> keySymbolName(quint32 keyCode)
{
    // Once a current layout is read its answer is final: a key without a name there is not looked
    // up on the US layout.
    if (const auto keymap = XkbKeymap::current())
        return keymap->keysymName(keyCode);
    if (const auto us = XkbKeymap::fromNames(QStringLiteral("us")))
        return us->keysymName(keyCode);
    return std::nullopt;
}

std::optional<QString> keyCharacter(quint32 keyCode)
{
    if (const auto keymap = XkbKeymap::current())
        return keymap->character(keyCode);
    return usCharacter(keyCode);
}

} // namespace Pondwick
