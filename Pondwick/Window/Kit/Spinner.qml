import QtQuick
import QtQuick.Controls

// The small indeterminate progress indicator of the rows, light on the window's dark glass.
BusyIndicator {
    id: spinner

    implicitWidth: 20
    implicitHeight: 20
    padding: 0
    running: visible
    // The styles draw it in one of these.
    palette.dark: Qt.rgba(1, 1, 1, 0.7)
    palette.text: Qt.rgba(1, 1, 1, 0.7)
    Accessible.ignored: true
}
