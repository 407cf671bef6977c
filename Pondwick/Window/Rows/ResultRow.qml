pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pondwick

// One Drive file in the window's lists: its icon, name, facts line and folder path, and a trailing
// area that changes with the row's state (the Return hint and the download button while idle, the
// action chips while selected, hovered or just copied, "Upload here" while files are dragged over a
// folder). It holds no state but the pointer's; its parent passes every value and hears the clicks
// through the signals. The list owns clicks on the row body and the context menu.
RowFrame {
    id: row

    // The file: a record with the result list's roles (the list's model data, or a map).
    property var result: ({})
    // The folders above the file, root first: records with name, webViewURL and isSharedDriveRoot;
    // empty until the app model has resolved the path.
    property var folderPath: []
    // The file's download state as the app model gives it; empty when none was started.
    property var downloadState: ({})
    // The time the facts line is written against: the window's clock.
    property date now
    // The row is the app model's selection.
    property bool isSelected
    // Nothing is selected and Return would open this row.
    property bool isReturnTarget
    // The AppModel.RowAction value that Return runs on the selected row.
    property int rowAction
    // Files are dragged over this row (only folder rows accept drops).
    property bool isDropTarget
    // The file's link was copied a moment ago.
    property bool linkCopied
    // The start view shows: the facts line prefers the time the user last opened the file.
    property bool showsOpenedTime
    // The settings, whose download place the download button's help tag names.
    property QtObject settings

    // Open the file: the Open chip and the accessibility action.
    signal open
    // Open one folder of the path, given its web link.
    signal openFolder(url url)
    // The download action of the file's current state: the Download chip and the download button.
    signal download
    // Copy the file's web link: the Copy Link chip.
    signal copyLink

    highlight: presenter.highlight
    showsBorder: presenter.showsDropBorder

    ResultRowPresenter {
        id: presenter
        result: row.result
        folderPath: row.folderPath
        downloadState: row.downloadState
        now: row.now
        isSelected: row.isSelected
        isReturnTarget: row.isReturnTarget
        isHovered: row.hovered
        isDropTarget: row.isDropTarget
        linkCopied: row.linkCopied
        showsOpenedTime: row.showsOpenedTime
        rowAction: row.rowAction
        // Each path item's uncut width, read again when an item's text changes.
        pathNaturalWidths: {
            const widths = [];
            for (let i = 0; i < segments.count; ++i)
                widths.push(segments.itemAt(i)?.implicitWidth ?? 0);
            return widths;
        }
        pathAvailableWidth: segmentsRow.width
    }

    FileIcon {
        id: icon
        mimeType: presenter.mimeType
        name: presenter.fileName
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 3

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Accessible.role: Accessible.Button
            Accessible.name: presenter.accessibleName
            Accessible.description: icon.label
            Accessible.selected: row.isSelected
            Accessible.onPressAction: row.open()

            TruncatedText {
                Layout.fillWidth: true
                text: presenter.title
                elide: Text.ElideMiddle
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "white"
            }
            TruncatedText {
                Layout.fillWidth: true
                text: presenter.facts
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.62)
            }
        }

        // Keeps its place while the path loads, so the row does not grow when it arrives. The
        // line asks for the width its items take uncut; when it gets less, the presenter shares it
        // out among the folder names.
        Item {
            id: pathLine
            Layout.fillWidth: true
            implicitWidth: folderSymbol.width + pathLine.spacing + presenter.pathNaturalWidth
            implicitHeight: Math.max(folderSymbol.height, placeholder.implicitHeight, segmentsRow.implicitHeight)
            visible: presenter.showsPathLine
            opacity: presenter.pathKnown ? 1 : 0

            readonly property real spacing: 5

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
                visible: !presenter.pathKnown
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
                    model: presenter.pathItems

                    delegate: PathFolderButton {
                        id: segment

                        required property var modelData
                        required property int index

                        width: presenter.pathWidths[segment.index] ?? implicitWidth
                        elide: segment.modelData.kind === "button" ? Text.ElideMiddle : Text.ElideRight
                        clickable: segment.modelData.kind === "button"
                        text: segment.modelData.text
                        otherwise: segment.modelData.help
                        accessibleName: segment.modelData.accessibleName
                        underlined: segment.hovered && segment.modelData.hoveredUnderline
                        font.pixelSize: 13
                        color: segment.hovered ? segment.modelData.hoveredColor : segment.modelData.color
                        onClicked: row.openFolder(segment.modelData.url)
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
        visible: presenter.showsUploadHere
        spacing: 6

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up.doc.fill"
            size: 13
            color: Qt.rgba(1, 1, 1, 0.95)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: presenter.uploadHereText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.95)
        }
    }

    // The action chips, with no space between them.
    Row {
        objectName: "chips"
        Layout.leftMargin: -2
        Layout.rightMargin: -2
        visible: presenter.showsChips

        Repeater {
            model: presenter.chips

            delegate: RowActionChip {
                id: chip

                required property var modelData
                required property int index

                objectName: "rowChip:" + chip.modelData.key
                title: chip.modelData.title
                isChosen: chip.modelData.isChosen
                isOpen: presenter.chipIsOpen(chip.modelData.isChosen, chip.hovered, chip.modelData.showsTitle)
                symbol: chip.modelData.symbol
                color: chip.modelData.color
                icon: chip.modelData.icon
                accessibleHint: chip.modelData.accessibleHint
                onClicked: {
                    switch (chip.modelData.action) {
                    case AppModel.CopyLink:
                        row.copyLink();
                        break;
                    case AppModel.Download:
                        row.download();
                        break;
                    default:
                        row.open();
                    }
                }
            }
        }
    }

    // Idle: the Return hint and the download button.
    Row {
        objectName: "idle"
        visible: presenter.showsIdle
        spacing: 12

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: presenter.showsReturnHint
            text: "↩"
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.4)
            Accessible.ignored: true

            HoverHandler {
                id: returnHover
            }
            ToolTip.visible: returnHover.hovered
            ToolTip.text: presenter.returnHint
            ToolTip.delay: 600
        }
        DownloadButton {
            objectName: "downloadButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: presenter.showsDownloadButton
            downloadState: row.downloadState
            size: presenter.size
            settings: row.settings
            onClicked: row.download()
        }
    }
}
