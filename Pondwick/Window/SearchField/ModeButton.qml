import QtQuick
import Pondwick

// The search mode's word and a "tab" key cap, which flips the mode; the whole label takes clicks.
Item {
    id: button

    property string label
    property string help

    signal clicked

    implicitWidth: row.implicitWidth
    implicitHeight: 28

    Accessible.role: Accessible.Button
    Accessible.onPressAction: button.clicked()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.label
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.6)
        }
        KeyCap {
            anchors.verticalCenter: parent.verticalCenter
            label: "tab"
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }

    HelpTag {
        text: button.help
        shown: hover.hovered
    }
}
