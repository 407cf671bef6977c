import QtQuick
import PondwickGallery
import Pondwick

// Every symbol of the symbol table, white on the window's dark, with its name.
Rectangle {
    width: 860
    height: grid.implicitHeight + 40
    color: "#15171c"

    Grid {
        id: grid
        x: 20
        y: 20
        columns: 6
        columnSpacing: 8
        rowSpacing: 12

        Repeater {
            model: SymbolNames.names

            Column {
                id: cell
                required property string modelData
                width: 130
                spacing: 4

                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: cell.modelData
                    size: 24
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    text: cell.modelData
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
            }
        }
    }
}
