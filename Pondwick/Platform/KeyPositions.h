#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Pondwick {

// Stored shortcuts name a key by its position on the keyboard, numbered as the ANSI layout of the
// original keyboard numbered them (G = 5). This table ties each number to the XKB name of the same
// position ("AC05"), which every X keymap resolves to its keycode, and to what the key types on a
// US layout when no keymap can be read.
struct KeyPosition {
    quint32 keyCode;
    const char *xkbName;
    char16_t usCharacter; // 0 when the key types nothing printable
};

const KeyPosition *keyPosition(quint32 keyCode);
const KeyPosition *keyPosition(QByteArrayView xkbName);

// What the key types on a US layout without modifiers, or none.
std::optional<QString> usCharacter(quint32 keyCode);

} // namespace Pondwick
