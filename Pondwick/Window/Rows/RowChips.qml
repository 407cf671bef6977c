import QtQuick
import Pondwick

// A result row's action chips, in the actions' order: Open, Copy Link and Download. The row makes
// them the first time it is hovered or selected.
Row {
    id: chips

    required property ResultRow row

    RowActionChip {
        objectName: "rowChip:Open"
        record: chips.row.openChip
        onClicked: chips.row.open()
    }
    RowActionChip {
        objectName: "rowChip:CopyLink"
        record: chips.row.copyLinkChip
        onClicked: chips.row.copyLink()
    }
    RowActionChip {
        objectName: "rowChip:Download"
        record: chips.row.downloadChip
        icon: chips.row.downloadChipIcon
        onClicked: chips.row.download()
    }
}
