pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pondwick

// One queued file: its icon, its name, a line that says what happens to it, and the buttons that fit
// its state (stop, try again, open, copy the link, move to Google Drive's trash, open the trash). It
// holds no state but the pointer's and reports clicks through its signals; it is never highlighted.
RowFrame {
    id: row

    // The item: a record with the upload queue's roles (the list's model data, or a map).
    property var item: ({})
    // The item's link was copied a moment ago.
    property bool linkCopied

    signal cancel
    signal retry
    signal remove
    signal open
    signal copyLink
    signal openTrash

    UploadRowPresenter {
        id: presenter
        item: row.item
        linkCopied: row.linkCopied
    }

    FileIcon {
        mimeType: presenter.mimeType
        name: presenter.name
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 3

        Accessible.role: Accessible.StaticText
        Accessible.name: presenter.accessibleName

        TruncatedText {
            Layout.fillWidth: true
            text: presenter.name
            elide: Text.ElideMiddle
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: "white"
        }
        TruncatedText {
            Layout.fillWidth: true
            text: presenter.detail
            font.pixelSize: 13
            color: presenter.detailColor
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    Row {
        objectName: "controls"
        spacing: 6

        Repeater {
            model: presenter.controls

            delegate: Item {
                id: control

                required property var modelData
                required property int index

                implicitWidth: 32
                implicitHeight: 32

                RowIconButton {
                    objectName: "uploadControl:" + control.modelData.action
                    anchors.fill: parent
                    visible: control.modelData.kind === "button"
                    symbol: control.modelData.symbol
                    help: control.modelData.help
                    accessibleName: control.modelData.accessibleName
                    color: hovered ? control.modelData.hoveredColor : control.modelData.color
                    onClicked: row.perform(control.modelData.action)
                }

                // The stop button of an upload in progress: the ring, with its stop square.
                Item {
                    id: stop
                    anchors.fill: parent
                    visible: control.modelData.kind === "ring"
                    containmentMask: CapsuleHitArea {
                        width: stop.width
                        height: stop.height
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: control.modelData.accessibleName
                    Accessible.description: control.modelData.accessibleValue
                    Accessible.onPressAction: row.perform(control.modelData.action)

                    ProgressRing {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        fraction: control.modelData.fraction
                        isHovered: false
                    }
                    HoverHandler {
                        id: stopHover
                        enabled: stop.visible
                    }
                    TapHandler {
                        enabled: stop.visible
                        onTapped: row.perform(control.modelData.action)
                    }
                    ToolTip.visible: stopHover.hovered
                    ToolTip.text: control.modelData.help
                    ToolTip.delay: 600
                }

                Spinner {
                    anchors.centerIn: parent
                    visible: control.modelData.kind === "spinner"
                    width: 20
                    height: 20
                }
            }
        }
    }

    // One signal per action key of the presenter's controls.
    function perform(action: string) {
        switch (action) {
        case "cancel":
            row.cancel();
            break;
        case "retry":
            row.retry();
            break;
        case "remove":
            row.remove();
            break;
        case "open":
            row.open();
            break;
        case "copyLink":
            row.copyLink();
            break;
        case "openTrash":
            row.openTrash();
            break;
        }
    }
}
