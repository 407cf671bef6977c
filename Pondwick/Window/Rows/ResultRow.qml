pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pondwick

// One Drive file in the window's lists: its icon, name, facts line and folder path, and a trailing
// area that changes with the row's state (the Return hint and the download button while idle, the
// action chips while selected, hovered or just copied, "Upload here" while files are dragged over a
// folder). It draws what its list model decided, a role per property; the pointer only chooses
// between the values at rest and under it. Each action is a signal the list turns into one call on
// its model by the row's id.
RowFrame {
    id: row

    required property string rowID
    required property string title
    required property string facts
    required property string accessibleName
    required property string mimeType
    required property string name
    // The file has a parent folder: the path line keeps its place, shown once the path is known.
    required property bool showsPathLine
    required property bool pathKnown
    // The path line after its folder symbol: records with kind, text, help, color, hoveredColor,
    // clickable, shrinks and accessibleName.
    required property var pathItems
    required property bool isSelected
    required property bool isDropTarget
    // ResultListModel.Trailing values, at rest and under the pointer.
    required property int trailing
    required property int hoveredTrailing
    required property real restingHighlight
    required property real hoveredHighlight
    // The chips' records and the download chip's glyph.
    required property var openChip
    required property var copyLinkChip
    required property var downloadChip
    required property var downloadChipIcon
    // The idle download button.
    required property bool showsDownloadButton
    required property var downloadIcon
    required property var hoveredDownloadIcon
    required property string downloadAccessibleName
    required property string downloadAccessibleValue
    // Nothing is selected and Return would open this row.
    required property bool isReturnTarget
    // The download button's help tag; the list reads it when the pointer arrives.
    property string downloadHelp
    readonly property alias downloadButtonHovered: downloadButton.isHovered

    readonly property int shownTrailing: row.hovered ? row.hoveredTrailing : row.trailing

    // Open the file: a click on the body, the Open chip and the accessibility action.
    signal open
    // Open the folder of the path item at `item`.
    signal openFolder(int item)
    // The download action of the file's current state: the Download chip and the download button.
    signal download
    // Copy the file's web link: the Copy Link chip.
    signal copyLink
    // A right click on the body, at a point of the row.
    signal menuRequested(real x, real y)

    highlight: row.hovered ? row.hoveredHighlight : row.restingHighlight
    showsBorder: row.isDropTarget
    clickButtons: Qt.LeftButton | Qt.RightButton
    onBodyClicked: (button, x, y) => {
        if (button === Qt.RightButton)
            row.menuRequested(x, y);
        else
            row.open();
    }

    FileIcon {
        id: icon
        mimeType: row.mimeType
        name: row.name
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 3

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Accessible.role: Accessible.Button
            Accessible.name: row.accessibleName
            Accessible.description: icon.label
            Accessible.selected: row.isSelected
            Accessible.onPressAction: row.open()

            TruncatedText {
                Layout.fillWidth: true
                text: row.title
                elide: Text.ElideMiddle
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "white"
            }
            TruncatedText {
                Layout.fillWidth: true
                text: row.facts
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.62)
            }
        }

        // Keeps its place while the path loads, so the row does not grow when it arrives. The
        // line asks for the width its items take uncut; when it gets less, the folder names share
        // it out.
        Item {
            id: pathLine
            Layout.fillWidth: true
            implicitWidth: folderSymbol.width + pathLine.spacing + pathLine.naturalWidth
            implicitHeight: Math.max(folderSymbol.height, placeholder.implicitHeight, segmentsRow.implicitHeight)
            visible: row.showsPathLine
            opacity: row.pathKnown ? 1 : 0

            readonly property real spacing: 5
            // Each item's uncut width, in the order of the items.
            readonly property var naturalWidths: {
                const widths = [];
                for (let i = 0; i < segments.count; ++i)
                    widths.push(Math.ceil(segments.itemAt(i)?.implicitWidth ?? 0));
                return widths;
            }
            readonly property real naturalWidth: RowRules.pathWidth(pathLine.naturalWidths, pathLine.spacing)
            readonly property var widths: RowRules.fitPathWidths(pathLine.naturalWidths, row.pathItems.map(item => item.shrinks),
                                                         segmentsRow.width, pathLine.spacing)

            SymbolIcon {
                id: folderSymbol
                anchors.verticalCenter: parent.verticalCenter
                symbol: "folder"
                size: 11
                color: Qt.rgba(1, 1, 1, 0.45)
                Accessible.ignored: true
            }
            Text {
                id: placeholder
                visible: !row.pathKnown
                anchors.left: folderSymbol.right
                anchors.leftMargin: pathLine.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: " "
                font.pixelSize: 13
            }
            Row {
                id: segmentsRow
                anchors.left: folderSymbol.right
                anchors.leftMargin: pathLine.spacing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: pathLine.spacing

                Repeater {
                    id: segments
                    model: row.pathItems

                    delegate: PathFolderButton {
                        id: segment

                        required property var modelData
                        required property int index

                        width: pathLine.widths[segment.index] ?? implicitWidth
                        elide: segment.modelData.clickable ? Text.ElideMiddle : Text.ElideRight
                        clickable: segment.modelData.clickable
                        text: segment.modelData.text
                        otherwise: segment.modelData.help
                        accessibleName: segment.modelData.accessibleName
                        font.pixelSize: 13
                        restingColor: segment.modelData.color
                        hoveredColor: segment.modelData.hoveredColor
                        onClicked: row.openFolder(segment.index)
                    }
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    // "Upload here" while files are dragged over the folder.
    Row {
        objectName: "uploadHere"
        visible: row.shownTrailing === ResultListModel.UploadHere
        spacing: 6

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up.doc.fill"
            size: 13
            color: Qt.rgba(1, 1, 1, 0.95)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: RowRules.uploadHere
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.95)
        }
    }

    // The action chips, with no space between them; each keeps its control while it shows. Made
    // the first time the row is hovered or selected: most rows never show their chips.
    KeptLoader {
        id: chips
        objectName: "chips"
        Layout.leftMargin: -2
        Layout.rightMargin: -2
        visible: row.shownTrailing === ResultListModel.Chips
        Component.onCompleted: chips.setSource(Qt.resolvedUrl("RowChips.qml"), {
            row: row
        })
    }

    // Idle: the Return hint and the download button.
    Row {
        objectName: "idle"
        visible: row.shownTrailing === ResultListModel.Idle
        spacing: 12

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.isReturnTarget
            text: "↩"
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.4)
            Accessible.ignored: true

            HoverHandler {
                id: returnHover
            }
            HelpTag {
                text: RowRules.returnHint
                shown: returnHover.hovered
            }
        }
        DownloadButton {
            id: downloadButton
            objectName: "downloadButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.showsDownloadButton
            icon: row.downloadIcon
            hoveredIcon: row.hoveredDownloadIcon
            help: row.downloadHelp
            accessibleName: row.downloadAccessibleName
            accessibleValue: row.downloadAccessibleValue
            onClicked: row.download()
        }
    }
}
