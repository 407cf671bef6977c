import QtQuick
import Pondwick

// How far a transfer has come: a ring that fills clockwise from the top, with a stop square in its
// middle. It fills the space its parent gives it.
Item {
    // Part done, 0 to 1.
    property real fraction
    // The pointer is over the button that holds the ring.
    property bool isHovered

    Accessible.ignored: true

    ProgressRingItem {
        // Room for the outer half of the stroke beyond the ring's square.
        anchors.fill: parent
        anchors.margins: -margin
        margin: 8
        fraction: parent.fraction
        hovered: parent.isHovered

        Behavior on fraction {
            NumberAnimation {
                duration: WindowStyle.progressDuration
            }
        }
    }
}
