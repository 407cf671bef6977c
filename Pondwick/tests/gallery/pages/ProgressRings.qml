import QtQuick
import Pondwick

// The progress ring at several fractions (columns) and sizes (rows); the last row is hovered.
Rectangle {
    width: 560
    height: 250
    color: "#15171c"

    Grid {
        x: 20
        y: 20
        columns: 7
        columnSpacing: 24
        rowSpacing: 20

        Repeater {
            model: [
                [32, false], [32, false], [32, false], [32, false], [32, false], [32, false], [32, false],
                [20, false], [20, false], [20, false], [20, false], [20, false], [20, false], [20, false],
                [32, true], [32, true], [32, true], [32, true], [32, true], [32, true], [32, true]
            ]

            Item {
                id: cell
                required property var modelData
                required property int index
                readonly property var fractions: [0, 0.01, 0.25, 0.5, 0.75, 0.99, 1]
                width: 48
                height: 48

                ProgressRing {
                    anchors.centerIn: parent
                    width: cell.modelData[0]
                    height: cell.modelData[0]
                    fraction: cell.fractions[cell.index % 7]
                    isHovered: cell.modelData[1]
                }
            }
        }
    }
    Text {
        x: 20
        y: 220
        text: "0 · 0.01 · 0.25 · 0.5 · 0.75 · 0.99 · 1"
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.5)
    }
}
