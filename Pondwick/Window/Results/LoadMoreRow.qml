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

    highlight: presenter.highlight

    // A click on the row or the accessibility press.
    signal activated

    clickButtons: Qt.LeftButton
    onBodyClicked: row.activated()

    Accessible.role: Accessible.Button
    Accessible.name: presenter.accessibleName
    Accessible.selected: row.isSelected
    Accessible.onPressAction: row.activated()

    ListRowPresenter {
        id: presenter
        kind: ListRowPresenter.LoadMore
        title: row.title
        isLoading: row.isLoading
        isSelected: row.isSelected
    }

    Item {
        implicitWidth: 40
        implicitHeight: 40
        Accessible.ignored: true

        SymbolIcon {
            anchors.centerIn: parent
            visible: !presenter.showsSpinner
            symbol: "arrow.down.circle"
            size: 20
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Spinner {
            anchors.centerIn: parent
            visible: presenter.showsSpinner
            width: 20
            height: 20
        }
    }

    Text {
        Layout.fillWidth: true
        text: presenter.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.9)
    }

    RowHint {
        presenter: presenter
    }
}
