#include "Settings/MenuTree.h"

namespace Pondwick {

namespace {

// The menus' modifiers as this desktop's menus bind them.
Qt::KeyboardModifiers bound(GlobalShortcut::Modifiers modifiers)
{
    using M = GlobalShortcut::Modifiers;
    Qt::KeyboardModifiers qt;
    if (modifiers.contains(M::command))
        qt |= Qt::ControlModifier;
    if (modifiers.contains(M::option))
        qt |= Qt::AltModifier;
    if (modifiers.contains(M::control))
        qt |= Qt::MetaModifier;
    if (modifiers.contains(M::shift))
        qt |= Qt::ShiftModifier;
    return qt;
}

} // namespace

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
    if (named.count() != 1 || named[0].keyboardModifiers() != Qt::NoModifier)
        return std::nullopt;
    return named[0].key();
}

Qt::KeyboardModifiers MenuItem::boundModifiers() const
{
    Qt::KeyboardModifiers qt = bound(modifiers);
    if (key.size() == 1 && key != key.toLower())
        qt |= Qt::ShiftModifier;
    return qt;
}

QKeySequence MenuItem::keySequence() const
{
    const auto qt = key.isEmpty() ? std::nullopt : qtKey(key);
    if (!qt)
        return {};
    return QKeySequence(QKeyCombination(boundModifiers(), *qt));
}

} // namespace Pondwick
