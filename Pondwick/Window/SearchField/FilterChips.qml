pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The row of file-type chips above the results: one chip per type, scrolling sideways when the
// window is too narrow for all. A click on a chip sets the model's file type.
Item {
    id: chips

    // The app model (AppModel): fileType is read and written.
    required property var model

    implicitHeight: 18 + row.implicitHeight + 10

    // Kept between searches: each search starts with the row scrolled to its start.
    onVisibleChanged: {
        if (chips.visible)
            flick.contentX = 0;
    }

    ChipList {
        id: table
        kind: ChipList.FileTypes
        current: chips.model.fileType
    }

    Flickable {
        id: flick
        objectName: "filterChips"
        y: 18
        width: chips.width
        height: row.implicitHeight
        contentWidth: row.implicitWidth + 2 * 20
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: row
            x: 20
            spacing: 10

            Repeater {
                model: table

                Chip {
                    id: chip

                    required property int value

                    objectName: "filterChip:" + chip.title
                    onClicked: chips.model.fileType = chip.value
                }
            }
        }
    }
}
