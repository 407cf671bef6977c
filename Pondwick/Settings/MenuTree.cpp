/*
 * Translates the menus' key equivalents into Qt's modifiers and key sequences, and Qt's modifiers
 * back again. Both directions read one table, so they cannot disagree about a pairing. A key
 * sequence joins the translated key with the bound modifiers, including a Shift that the key's
 * case implies.
 */
#include "Settings/MenuTree.h"

namespace Pondwick {

namespace {

// How this desktop binds the menus' modifiers.
struct Binding {
    GlobalShortcut::Modifiers member;
    Qt::KeyboardModifier qt;
};
constexpr Binding bindings[] = {
    {GlobalShortcut::Modifiers::command, Qt::ControlModifier},
    {GlobalShortcut::Modifiers::option, Qt::AltModifier},
    {GlobalShortcut::Modifiers::control, Qt::MetaModifier},
    {GlobalShortcut::Modifiers::shift, Qt::ShiftModifier},
};

Qt::KeyboardModifiers bound(GlobalShortcut::Modifiers modifiers)
{
    Qt::KeyboardModifiers qt;
    for (const auto &binding : bindings) {
        if (modifiers.contains(binding.member))
            qt |= binding.qt;
    }
    return qt;
}

} // namespace

bool MenuItem::editsText() const
{
    switch (command) {
    case MenuCommand::Undo:
    case MenuCommand::Redo:
    case MenuCommand::Cut:
    case MenuCommand::Copy:
    case MenuCommand::Paste:
    case MenuCommand::SelectAll:
        return true;
    default:
        return false;
    }
}

// Qt modifiers outside the table, such as the keypad flag, are dropped.
GlobalShortcut::Modifiers MenuItem::modifiersBoundAs(Qt::KeyboardModifiers qt)
{
    GlobalShortcut::Modifiers modifiers;
    for (const auto &binding : bindings) {
        if (qt.testFlag(binding.qt))
            modifiers = modifiers | binding.member;
    }
    return modifiers;
}

Qt::KeyboardModifiers MenuItem::boundModifiers() const
{
    Qt::KeyboardModifiers qt = bound(modifiers);
    // Key "Z" with `command` gives Ctrl+Shift+Z. The length test keeps "F11", which also differs
    // from its lower-case form, from gaining Shift.
    if (key.size() == 1 && key != key.toLower())
        qt |= Qt::ShiftModifier;
    return qt;
}

QKeySequence MenuItem::keySequence() const
{
    // A key that `qtKey` cannot translate ends like an empty one, with an empty sequence.
    const auto qt = key.isEmpty() ? std::nullopt : qtKey(key);
    if (!qt)
        return {};
    return QKeySequence(QKeyCombination(boundModifiers(), *qt));
}

} // namespace Pondwick
