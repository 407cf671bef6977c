import QtQuick

// A Loader that makes its item the first time it is shown and keeps it: views that most starts
// never show cost nothing until then. The user gives the source with setSource.
Loader {
    id: slot

    active: false

    Binding {
        target: slot
        property: "active"
        value: true
        when: slot.visible
        restoreMode: Binding.RestoreNone
    }
}
