import QtQuick
import Pondwick

// Key caps as key hints use them, and the two hint forms of a row's trailing end.
Rectangle {
    width: 520
    height: 150
    color: "#15171c"

    Column {
        x: 20
        y: 20
        spacing: 18

        Row {
            spacing: 10
            KeyCap { label: "↩" }
            KeyCap { label: "tab" }
            KeyCap { label: "Ctrl+1" }
            KeyCap { label: "F11" }
            KeyCap { label: "Ctrl+Shift+Return" }
        }
        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Open"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            KeyCap { label: "↩" }
        }
        Text {
            text: "Ctrl+1"
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.4)
        }
    }
}
