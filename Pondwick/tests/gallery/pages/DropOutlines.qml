import QtQuick
import Pondwick

// The dashed frames of the drop areas: the whole-panel hint and the upload tab's area.
Rectangle {
    width: 640
    height: 300
    color: "#202329"

    Item {
        x: 20
        y: 20
        width: 290
        height: 260

        Rectangle {
            anchors.fill: parent
            radius: 30
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        DashedOutline {
            anchors.fill: parent
            anchors.margins: 6
            radius: 24
            lineWidth: 2
            dash: 8
            gap: 6
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Rectangle {
            anchors.centerIn: parent
            width: hint.implicitWidth + 32
            height: hint.implicitHeight + 20
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.55)

            Row {
                id: hint
                anchors.centerIn: parent
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.up.doc.fill"
                    size: 16
                }
                Text {
                    text: "Upload to My Drive"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
    }

    DashedOutline {
        x: 330
        y: 20
        width: 290
        height: 260
        radius: 10
        lineWidth: 1.5
        dash: 7
        gap: 6
        color: Qt.rgba(1, 1, 1, 0.35)

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "arrow.up.doc"
            size: 34
            color: Qt.rgba(1, 1, 1, 0.75)
        }
    }
}
