pragma ComponentBehavior: Bound

import QtQml
import QtQuick
import Pondwick

// The menus' keys, bound for the whole program: each runs its command, which does nothing while the
// command is not available. The keys stay bound meanwhile, so that they never reach a text field.
Instantiator {
    id: host

    required property MenuCommands commands

    model: commands.shortcuts

    delegate: Shortcut {
        required property var modelData

        sequence: modelData.sequence
        context: Qt.ApplicationShortcut
        autoRepeat: false
        onActivated: host.commands.performShortcut(modelData.index)
        // An open menu of the program shows the same keys on its entries.
        onActivatedAmbiguously: host.commands.performShortcut(modelData.index)
    }
}
