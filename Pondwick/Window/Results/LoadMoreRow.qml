import QtQuick
import QtQuick.Layouts
import Pondwick

// The row that fetches the next page of results: a spinner and "Loading…" while it loads, "Load ↩"
// while selected. The list gives it its height (52), its title, and handles keys;
// a click or the accessibility press activates it.
RowFrame {
    id: row

    // The text shown while not loading, e.g. "Load More Results".
    property string title
    // The next page is being fetched.
    property bool isLoading
    property bool isSelected

    // What the row shows, from the rules.
    readonly property var look: ListRowRules.loadMoreRow(row.title, row.isSelected, row.isLoading)

    highlight: row.look.highlight

    // A click on the row or the accessibility press.
    signal activated

    clickButtons: Qt.LeftButton
    onBodyClicked: row.activated()

    Accessible.role: Accessible.Button
    Accessible.name: row.look.accessibleName
    Accessible.selected: row.isSelected
    Accessible.onPressAction: row.activated()

    Item {
        implicitWidth: 40
        implicitHeight: 40
        Accessible.ignored: true

        SymbolIcon {
            anchors.centerIn: parent
            visible: !row.isLoading
            symbol: "arrow.down.circle"
            size: 20
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Spinner {
            anchors.centerIn: parent
            visible: row.isLoading
            width: 20
            height: 20
        }
    }

    Text {
        Layout.fillWidth: true
        text: row.look.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.9)
    }

    RowHint {
        showsActionHint: row.look.showsActionHint
        showsKeyHint: row.look.showsKeyHint
        text: row.look.hintText
    }
}
