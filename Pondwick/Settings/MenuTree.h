#pragma once

#include "Platform/GlobalShortcut.h"
#include "Platform/KeyEquivalent.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace Pondwick {

// One entry of the application's menus, as plain data: the menus are built from it and the global
// shortcut is checked against it. Keys and modifiers are written as the menus' own key
// equivalents are named (Command-Q is key "q" with `command`); `boundModifiers()` and
// `keySequence()` turn them into what this desktop binds (Ctrl+Q).
struct MenuItem {
    QString title;
    // The key equivalent: one character as typed ("q", ",", "\r"), where an upper-case letter
    // implies Shift; or a named key ("F11"); empty for none.
    QString key;
    GlobalShortcut::Modifiers modifiers;
    QList<MenuItem> children;

    // Command Ctrl, Option Alt, Control Meta, Shift Shift; an upper-case key adds Shift.
    Qt::KeyboardModifiers boundModifiers() const;
    // Empty without a key.
    QKeySequence keySequence() const;
};

using MenuTree = QList<MenuItem>;

} // namespace Pondwick
