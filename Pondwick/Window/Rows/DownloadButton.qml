import QtQuick
import Pondwick

// The round download control of an idle result row: its icon at rest and under the pointer, its
// help tag and spoken texts, all as the row's list model gives them. Only the circle inside its
// 32-point square takes the pointer, and a click is the button's alone.
Item {
    id: button

    // DownloadIcon records, at rest and under the pointer.
    property var icon: ({})
    property var hoveredIcon: ({})
    // The help tag shown under the pointer; read by the row when the pointer arrives.
    property string help
    property string accessibleName
    property string accessibleValue
    // The pointer is over the button's circle (the gallery sets it).
    property bool isHovered: hover.hovered

    // A click: the download action of the current state (start, stop, show the file, try again).
    signal clicked

    implicitWidth: 32
    implicitHeight: 32
    containmentMask: CapsuleHitArea {
        width: button.width
        height: button.height
    }

    Accessible.role: Accessible.Button
    Accessible.name: button.accessibleName
    Accessible.description: button.accessibleValue
    Accessible.onPressAction: button.clicked()

    DownloadGlyph {
        anchors.centerIn: parent
        icon: button.isHovered ? button.hoveredIcon : button.icon
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }

    // The help may hold a message from Google.
    HelpTag {
        text: button.help
        shown: button.isHovered
    }
}
