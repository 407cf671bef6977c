import QtQuick
import QtQuick.Controls

// A capsule button on the dark glass: `tint` fills the prominent kind, else a faint white; `large`
// gives the large control size. It never takes the keyboard focus from the view's own key handling.
Button {
    id: button

    // Fill of the prominent kind; transparent for the plain glass button.
    property color tint: "transparent"
    property bool large

    readonly property bool prominent: tint.a > 0

    focusPolicy: Qt.NoFocus
    leftPadding: large ? 22 : 16
    rightPadding: large ? 22 : 16
    implicitHeight: large ? 40 : 32
    font.pixelSize: large ? 15 : 13
    font.weight: Font.DemiBold

    contentItem: Text {
        text: button.text
        font: button.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 80
        radius: height / 2
        color: button.prominent ? button.tint : Qt.rgba(1, 1, 1, 0.16)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, button.prominent ? 0.25 : 0.18)

        // Pressed and hovered: a white veil.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: button.down ? 0.18 : button.hovered ? 0.08 : 0
        }
    }
}
