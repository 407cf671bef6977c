import QtQuick
import QtQuick.Layouts

// The frame shared by the window's list rows: 10 points of outer margin left and right, inside it
// the row's highlight (a rounded rectangle), inside that 14 points of inner margin, and the row's
// parts side by side, 14 points apart, centred in the height the list gives the row. A click on the
// row's body, outside its controls, is reported; the controls take their own clicks.
Item {
    id: frame

    // The white behind the row, from 0 (none) to 1.
    property real highlight
    // A border of the drop target inside the highlight's edge.
    property bool showsBorder
    // The pointer is over the row, inside its outer margin, its controls included (the gallery
    // sets it).
    property bool hovered: hover.hovered
    // The body takes clicks of these buttons; none by default.
    property int clickButtons: Qt.NoButton
    // The row's parts, left to right: a 40 × 40 icon first.
    default property alias content: line.data
    // Items over the whole frame, above its parts (a drop area).
    property alias overlay: overlaySlot.data

    // A click on the body, at a point of the frame.
    signal bodyClicked(int button, real x, real y)

    Rectangle {
        id: background
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        radius: 18
        color: Qt.rgba(1, 1, 1, frame.highlight)
        border.width: frame.showsBorder ? 1.5 : 0
        border.color: Qt.rgba(1, 1, 1, 0.7)

        // The row's parts lie inside: the pointer on a control is still on the row.
        HoverHandler {
            id: hover
        }
        MouseArea {
            id: body
            anchors.fill: parent
            enabled: frame.clickButtons !== Qt.NoButton
            acceptedButtons: frame.clickButtons
            onClicked: mouse => {
                const point = body.mapToItem(frame, mouse.x, mouse.y);
                frame.bodyClicked(mouse.button, point.x, point.y);
            }
        }
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 14
        }
    }

    Item {
        id: overlaySlot
        anchors.fill: parent
    }
}
