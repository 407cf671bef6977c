import QtQuick
import QtQuick.Layouts
import Pondwick

// One quick action of the start view: its coloured tile, title and detail, and the keys that run it
// (or "Open ↩" while selected). The start view gives it its height (60) and handles clicks and keys.
RowFrame {
    id: row

    // One entry of the quick-action table (AppModel's quick actions).
    property var action
    // The row is the start view's selected entry.
    property bool isSelected

    highlight: presenter.highlight

    Accessible.role: Accessible.Button
    Accessible.name: presenter.accessibleName
    Accessible.description: presenter.accessibleDescription
    Accessible.selected: row.isSelected

    ListRowPresenter {
        id: presenter
        kind: ListRowPresenter.QuickAction
        action: row.action
        isSelected: row.isSelected
    }

    Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 10
        color: presenter.tile
        Accessible.ignored: true

        SymbolIcon {
            anchors.centerIn: parent
            symbol: presenter.symbol
            size: 19
            color: presenter.glyph
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 2

        Text {
            Layout.fillWidth: true
            text: presenter.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            Layout.fillWidth: true
            text: presenter.secondLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.62)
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
