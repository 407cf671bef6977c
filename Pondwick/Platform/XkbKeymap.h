#pragma once

#include <QString>

#include <memory>
#include <optional>

struct xcb_connection_t;
struct xkb_keymap;

namespace Pondwick {

// A keyboard layout read with libxkbcommon: where each stored key position sits on the keyboard
// (its X keycode) and what it types.
class XkbKeymap {
public:
    // The layout the X server uses now for its core keyboard, on the layout group in effect.
    static std::optional<XkbKeymap> fromX11(xcb_connection_t *connection);
    // A layout compiled from the system's XKB data, e.g. "us" or "de".
    static std::optional<XkbKeymap> fromNames(const QString &layout, const QString &variant = {});
    // The layout of the display this program shows its windows on; none without an X display.
    static std::optional<XkbKeymap> current();

    std::optional<quint32> x11Keycode(quint32 keyCode) const;
    std::optional<quint32> keyCode(quint32 x11Keycode) const;
    std::optional<quint32> x11KeycodeNamed(const char *xkbName) const;
    // The first keycode that types the keysym on the first level, e.g. the Num Lock key.
    std::optional<quint32> x11KeycodeTyping(quint32 keysym) const;
    // What the key at the stored position types without modifiers; none when that is nothing
    // printable (dead keys, control characters, white space).
    std::optional<QString> character(quint32 keyCode) const;
    // The XKB name of what the key types without modifiers ("g", "Return", "F1").
    std::optional<QString> keysymName(quint32 keyCode) const;

private:
    std::optional<quint32> keysym(quint32 keyCode) const;
    XkbKeymap(std::shared_ptr<xkb_keymap> keymap, quint32 layout) : m_keymap(std::move(keymap)), m_layout(layout) {}
    std::shared_ptr<xkb_keymap> m_keymap;
    quint32 m_layout = 0;
};

// What the key at a stored position types on the current layout; a US layout when no X display
// is open.
std::optional<QString> keyCharacter(quint32 keyCode);
// The XKB name of what the key at a stored position types on the current layout; a US layout when
// no X display is open. None when the layouts cannot be read.
std::optional<QString> keySymbolName(quint32 keyCode);

} // namespace Pondwick
