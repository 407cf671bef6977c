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

    highlight: presenter.highlight

    // A click on the row or the accessibility press.
    signal activated

    clickButtons: Qt.LeftButton
    onBodyClicked: row.activated()

    Accessible.role: Accessible.Button
    Accessible.name: presenter.accessibleName
    Accessible.description: presenter.accessibleDescription
    Accessible.selected: row.isSelected
    Accessible.onPressAction: row.activated()

    ListRowPresenter {
        id: presenter
        kind: ListRowPresenter.BrowserSearch
        title: row.title
        detail: row.detail
        isSelected: row.isSelected
        isReturnTarget: row.isReturnTarget
        showsDivider: row.showsDivider
    }

    Rectangle {
        parent: row
        visible: presenter.divider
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
            text: presenter.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        TruncatedText {
            Layout.fillWidth: true
            text: presenter.secondLine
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
        presenter: presenter
    }
}
