#pragma once

#include "Platform/GlobalShortcut.h"
#include "Platform/KeyEquivalent.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace Pondwick {

// What choosing a menu item does. The first group acts on the program; the editing commands go to
// the text field that has the keyboard focus, which also takes their keys itself.
enum class MenuCommand {
    None, // the title of a submenu
    Separator,
    ShowSearch,
    OpenSettings,
    ShowAbout,
    OpenWebsite,
    OpenPrivacyPolicy,
    DownloadSelection,
    ContinueInBrowser,
    RunQuickAction,
    CopyLink,
    ToggleLargeView,
    ConnectAccount,
    DisconnectAccount,
    Hide,
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
};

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
    MenuCommand command = MenuCommand::None;
    // The item's represented object: the identifier of a quick action.
    QString representedID = {};

    static MenuItem separator() { return MenuItem{{}, {}, {}, {}, MenuCommand::Separator, {}}; }
    bool isSeparator() const { return command == MenuCommand::Separator; }
    // The editing commands, which act on the focused text field.
    bool editsText() const;

    // Command Ctrl, Option Alt, Control Meta, Shift Shift; an upper-case key adds Shift.
    Qt::KeyboardModifiers boundModifiers() const;
    // Empty without a key.
    QKeySequence keySequence() const;
    // The menus' modifiers that this desktop binds as `qt`: the reverse of `boundModifiers()`.
    static GlobalShortcut::Modifiers modifiersBoundAs(Qt::KeyboardModifiers qt);
};

using MenuTree = QList<MenuItem>;

} // namespace Pondwick
