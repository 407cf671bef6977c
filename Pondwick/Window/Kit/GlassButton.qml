import QtQuick

// A capsule button on the dark glass: `tint` fills the prominent kind, else a faint white; `large`
// gives the large control size. It never takes the keyboard focus from the view's own key handling.
// Plain items: the signed-out and signing-in views show it at start, and a control would load the
// whole controls module before the window's first frame.
Item {
    id: button

    property string text
    // Fill of the prominent kind; transparent for the plain glass button.
    property color tint: "transparent"
    property bool large
    property font font

    readonly property bool prominent: tint.a > 0
    readonly property bool hovered: area.containsMouse
    readonly property bool down: area.containsPress
    readonly property real horizontalPadding: large ? 22 : 16

    // A press released over the button; a double click is one click.
    signal clicked

    implicitWidth: Math.max(80, label.implicitWidth + 2 * button.horizontalPadding)
    implicitHeight: large ? 40 : 32
    font.pixelSize: large ? 15 : 13
    font.weight: Font.DemiBold

    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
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
    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: button.horizontalPadding
        anchors.rightMargin: button.horizontalPadding
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        // Taken, so that the second press of a double click is not a second click.
        onDoubleClicked: {}
    }
}
