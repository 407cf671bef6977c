/*
 * Maps the short text that menus use for a key to the Qt key, by character for a single one and
 * through Qt's shortcut parser for longer names.
 */
#include "Platform/KeyEquivalent.h"

#include <QKeySequence>

namespace Pondwick {

std::optional<Qt::Key> qtKey(const QString &keyEquivalent)
{
    if (keyEquivalent.size() == 1) {
        switch (keyEquivalent.at(0).unicode()) {
        case '\r':
            return Qt::Key_Return;
        case '\t':
            return Qt::Key_Tab;
        case ' ':
            return Qt::Key_Space;
        case '\b':
            return Qt::Key_Backspace;
        case 0x1b:
            return Qt::Key_Escape;
        default:
            // Qt numbers a character key by its upper-case code point.
            return Qt::Key(keyEquivalent.at(0).toUpper().unicode());
        }
    }
    const QKeySequence named = QKeySequence::fromString(keyEquivalent, QKeySequence::PortableText);
    // "Ctrl+Q" fails for its modifier and "A, B" for its two keys; the count is checked before the
    // first key is read.
    if (named.count() != 1 || named[0].keyboardModifiers() != Qt::NoModifier)
        return std::nullopt;
    return named[0].key();
}

} // namespace Pondwick
