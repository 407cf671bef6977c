import QtQuick
import QtQuick.Layouts

// The frame shared by the window's list rows: 10 points of outer margin left and right, inside it
// the row's highlight (a rounded rectangle), inside that 14 points of inner margin, and the row's
// parts side by side, 14 points apart, centred in the height the list gives the row.
Item {
    id: frame

    // The white behind the row, from 0 (none) to 1.
    property real highlight
    // A border of the drop target inside the highlight's edge.
    property bool showsBorder
    // The pointer is over the row, inside its outer margin (the gallery sets it).
    property bool hovered: hover.hovered
    // The row's parts, left to right: a 40 × 40 icon first.
    default property alias content: line.data

    Rectangle {
        id: background
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        radius: 18
        color: Qt.rgba(1, 1, 1, frame.highlight)
        border.width: frame.showsBorder ? 1.5 : 0
        border.color: Qt.rgba(1, 1, 1, 0.7)

        HoverHandler {
            id: hover
        }
    }

    RowLayout {
        id: line
        anchors.fill: background
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14
    }
}
