pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pondwick

// The start screen's row of tab chips (Start, Continue, Upload), then the tab key that also switches
// them. A click on a chip sets the model's tab.
Item {
    id: chips

    // The app model (AppModel): homeView is read and written.
    required property var model

    implicitHeight: 18 + line.implicitHeight + 10

    ChipPresenter {
        id: table
    }

    RowLayout {
        id: line
        x: 20
        y: 18
        width: chips.width - 20 - 24
        spacing: 10

        Repeater {
            model: table.homeChips

            Chip {
                required property var modelData

                objectName: "homeChip:" + modelData.title
                title: modelData.title
                isSelected: chips.model.homeView === modelData.value
                onClicked: chips.model.homeView = modelData.value
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        KeyCap {
            objectName: "tabKeyCap"
            label: PanelTexts.tabKey
            opacity: 0.6
            Accessible.ignored: true
            ToolTip.visible: keyHover.hovered
            ToolTip.text: PanelTexts.tabKeyHelp
            ToolTip.delay: 600

            HoverHandler {
                id: keyHover
            }
        }
    }
}
