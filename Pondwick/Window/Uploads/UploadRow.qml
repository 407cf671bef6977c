pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pondwick

// One queued file: its icon, its name, a line that says what happens to it, and the buttons that fit
// its state (stop, try again, open, copy the link, move to Google Drive's trash, open the trash). It
// draws what its list model decided, a role per property, and reports a control's action by its
// key; it is never highlighted. A progress report changes only the ring's fraction.
RowFrame {
    id: row

    required property string itemID
    required property string name
    required property string mimeType
    required property string detail
    required property color detailColor
    required property string accessibleName
    // Left to right: records with kind, action, symbol, help, accessibleName, color, hoveredColor.
    required property var controls
    // The stop ring's fraction and spoken value.
    required property real fraction
    required property string progressValue

    // A control's action key (UploadRowRules.Action).
    signal perform(string action)

    FileIcon {
        mimeType: row.mimeType
        name: row.name
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 3

        Accessible.role: Accessible.StaticText
        Accessible.name: row.accessibleName

        TruncatedText {
            Layout.fillWidth: true
            text: row.name
            elide: Text.ElideMiddle
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: "white"
        }
        TruncatedText {
            Layout.fillWidth: true
            text: row.detail
            font.pixelSize: 13
            color: row.detailColor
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
            model: row.controls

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
                    objectName: control.modelData.kind === "ring" ? "uploadStop" : ""
                    anchors.fill: parent
                    visible: control.modelData.kind === "ring"
                    containmentMask: CapsuleHitArea {
                        width: stop.width
                        height: stop.height
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: control.modelData.accessibleName
                    Accessible.description: row.progressValue
                    Accessible.onPressAction: row.perform(control.modelData.action)

                    ProgressRing {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        fraction: row.fraction
                        isHovered: false
                    }
                    HoverHandler {
                        id: stopHover
                        enabled: stop.visible
                    }
                    TapHandler {
                        enabled: stop.visible
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: row.perform(control.modelData.action)
                    }
                    HelpTag {
                        text: control.modelData.help
                        shown: stopHover.hovered
                    }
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
}
