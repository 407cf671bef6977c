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
