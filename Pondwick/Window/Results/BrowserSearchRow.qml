import QtQuick
import QtQuick.Layouts
import Pondwick

// The last row of a result list, which continues the search on Google Drive's web page (or opens the
// recent files there). The list gives it its height (58), its texts, and handles keys;
// a click or the accessibility press activates it.
RowFrame {
    id: row

    // First line, e.g. "Continue Google Drive Search in Browser".
    property string title
    // Second line, e.g. the quoted query and the file type.
    property string detail
    property bool isSelected
    // Return would act on the row although it is not selected.
    property bool isReturnTarget
    // A thin line along the row's top edge (never while selected).
    property bool showsDivider

    // What the row shows, from the rules.
    readonly property var look: ListRowRules.browserSearchRow(row.title, row.detail, row.isSelected,
                                                              row.isReturnTarget, row.showsDivider)

    highlight: row.look.highlight

    // A click on the row or the accessibility press.
    signal activated

    clickButtons: Qt.LeftButton
    onBodyClicked: row.activated()

    Accessible.role: Accessible.Button
    Accessible.name: row.look.accessibleName
    Accessible.description: row.look.accessibleDescription
    Accessible.selected: row.isSelected
    Accessible.onPressAction: row.activated()

    Rectangle {
        parent: row
        visible: row.look.divider
        x: 24
        width: row.width - 48
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    Item {
        implicitWidth: 40
        implicitHeight: 40
        Accessible.ignored: true

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "arrow.up.forward.square"
            size: 20
            color: Qt.rgba(1, 1, 1, 0.7)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 2

        TruncatedText {
            Layout.fillWidth: true
            text: row.look.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        TruncatedText {
            Layout.fillWidth: true
            text: row.look.secondLine
            elide: Text.ElideMiddle
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.55)
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    RowHint {
        showsActionHint: row.look.showsActionHint
        showsKeyHint: row.look.showsKeyHint
        text: row.look.hintText
    }
}
