pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pondwick

// The start screen's row of tab chips (Start, Continue, Upload), then the tab key that also switches
// them. A click on a chip sets the model's tab.
Item {
    id: chips

    // The app model (AppModel): homeView is read and written.
    required property var model

    implicitHeight: 18 + line.implicitHeight + 10

    ChipList {
        id: table
        kind: ChipList.HomeTabs
        current: chips.model.homeView
    }

    RowLayout {
        id: line
        x: 20
        y: 18
        width: chips.width - 20 - 24
        spacing: 10

        Repeater {
            model: table

            Chip {
                id: chip

                required property int value

                objectName: "homeChip:" + chip.title
                onClicked: chips.model.homeView = chip.value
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
            HoverHandler {
                id: keyHover
            }
            HelpTag {
                text: PanelTexts.tabKeyHelp
                shown: keyHover.hovered
            }
        }
    }
}
