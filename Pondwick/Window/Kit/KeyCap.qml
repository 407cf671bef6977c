import QtQuick

// A small key label in key hints, e.g. "↩", "tab" or "Ctrl+1".
Rectangle {
    // The key as the user reads it.
    property alias label: text.text

    implicitWidth: text.implicitWidth + 16
    implicitHeight: 24
    radius: 7
    color: Qt.rgba(1, 1, 1, 0.2)

    Text {
        id: text
        anchors.centerIn: parent
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.85)
    }
}
