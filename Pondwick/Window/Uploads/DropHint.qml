import QtQuick
import Pondwick

// Over the results panel while files are dragged over the window outside any folder row: the panel
// dimmed, a dashed frame and what a drop does. It takes no input, so the drop reaches the panel.
Item {
    id: hint

    property string text
    // Corner radius of the panel's shape.
    property real radius: 30

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: hint.radius
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    DashedOutline {
        anchors.fill: parent
        anchors.margins: 6
        radius: Math.max(0, hint.radius - 6)
        lineWidth: 2
        dash: 8
        gap: 6
        color: Qt.rgba(1, 1, 1, 0.7)
    }
    Rectangle {
        anchors.centerIn: parent
        width: label.implicitWidth + 32
        height: label.implicitHeight + 20
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.55)

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.up.doc.fill"
                size: 16
            }
            Text {
                text: hint.text
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }
}
