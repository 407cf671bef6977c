pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The settings window's one root item: the tab bar and the three panes, of which the selected one
// shows. Each pane reports its full height (the tab bar included) to the controller, which fits
// the window to the selected one; this item never follows the window's height.
Item {
    id: root

    required property SettingsWindowController controller

    width: controller.contentWidth
    height: bar.height + [general, appearance, account][controller.selectedPane].implicitHeight

    // The desktop's light or dark colours, which every item and control below inherits.
    Component.onCompleted: controller.scheme.attach(root)

    Rectangle {
        anchors.fill: parent
        color: root.palette.window
    }

    Item {
        id: bar

        width: root.width
        height: tabs.height + 17

        Row {
            id: tabs

            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            spacing: 4

            Repeater {
                model: root.controller.panes

                delegate: SettingsTab {
                    required property var modelData
                    required property int index

                    objectName: "settingsTab:" + modelData.label
                    text: modelData.label
                    symbol: modelData.symbol
                    selected: root.controller.selectedPane === index
                    onClicked: root.controller.select(index)
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.rgba(root.palette.windowText.r, root.palette.windowText.g, root.palette.windowText.b, 0.14)
        }
    }

    GeneralPane {
        id: general

        y: bar.height
        width: root.width
        visible: root.controller.selectedPane === 0
        presenter: root.controller.general
        readonly property real fullHeight: bar.height + implicitHeight
        onFullHeightChanged: root.controller.reportPaneHeight(0, fullHeight)
        Component.onCompleted: root.controller.reportPaneHeight(0, fullHeight)
    }
    AppearancePane {
        id: appearance

        y: bar.height
        width: root.width
        visible: root.controller.selectedPane === 1
        presenter: root.controller.appearance
        readonly property real fullHeight: bar.height + implicitHeight
        onFullHeightChanged: root.controller.reportPaneHeight(1, fullHeight)
        Component.onCompleted: root.controller.reportPaneHeight(1, fullHeight)
    }
    AccountPane {
        id: account

        y: bar.height
        width: root.width
        visible: root.controller.selectedPane === 2
        presenter: root.controller.account
        readonly property real fullHeight: bar.height + implicitHeight
        onFullHeightChanged: root.controller.reportPaneHeight(2, fullHeight)
        Component.onCompleted: root.controller.reportPaneHeight(2, fullHeight)
    }
}
