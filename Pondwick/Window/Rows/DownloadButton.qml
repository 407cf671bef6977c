import QtQuick
import QtQuick.Controls
import Pondwick

// The round download control of an idle result row: its icon, help tag and spoken texts follow the
// file's download state. Only the circle inside its 32-point square takes the pointer.
Item {
    id: button

    // The file's download state as the app model gives it; empty when none was started.
    property var downloadState: ({})
    // The file's size in bytes; undefined when Drive gave none.
    property var size
    // The settings, whose download place the help tag names.
    property QtObject settings
    // The pointer is over the button's circle (the gallery sets it).
    property bool isHovered: hover.hovered
    // The help tag shown under the pointer.
    readonly property alias help: presenter.hint

    // A click: the download action of the current state (start, stop, show the file, try again).
    signal clicked

    implicitWidth: 32
    implicitHeight: 32
    containmentMask: CapsuleHitArea {
        width: button.width
        height: button.height
    }

    Accessible.role: Accessible.Button
    Accessible.name: presenter.accessibleName
    Accessible.description: presenter.accessibleValue
    Accessible.onPressAction: button.clicked()

    DownloadButtonPresenter {
        id: presenter
        downloadState: button.downloadState
        size: button.size
        isHovered: button.isHovered
        settings: button.settings
    }

    DownloadGlyph {
        anchors.centerIn: parent
        icon: presenter.icon
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }

    ToolTip.visible: button.isHovered
    ToolTip.text: presenter.hint
    ToolTip.delay: 600
}
