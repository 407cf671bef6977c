/*
 * Builds the key sequences of the row shortcuts and turns them into text for display.
 */
#include "Window/Kit/KeyHints.h"

namespace Pondwick {

QKeySequence KeyHints::quickAction(int position)
{
    // Qt numbers the digit keys in a row from Key_0, so position 3 gives Ctrl+3. Past 9 the sum
    // would land on keys that are not digits.
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + position)));
}

QKeySequence KeyHints::download()
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return));
}

QKeySequence KeyHints::continueInBrowser()
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Return));
}

QString KeyHints::text(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

QString KeyHints::shortcutHint(const QKeySequence &keys)
{
    return QStringLiteral("Shortcut: ") + text(keys);
}

} // namespace Pondwick
