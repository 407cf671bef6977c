import QtQuick
import QtQuick.Layouts
import Pondwick

// One quick action of the start view: its coloured tile, title and detail, and the keys that run it
// (or "Open ↩" while selected), as its QuickActionList decided. The start view gives it its height
// (60) and handles keys.
RowFrame {
    id: row

    required property string actionID
    required property string title
    required property string detail
    required property string symbol
    required property color tile
    required property color glyph
    // The row is the start view's selected entry.
    required property bool isSelected
    required property real restingHighlight
    required property bool showsActionHint
    required property bool showsKeyHint
    required property string hintText
    required property string accessibleName
    required property string accessibleDescription

    // A tap anywhere on the row, or the accessibility press.
    signal activated

    highlight: row.restingHighlight

    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.description: row.accessibleDescription
    Accessible.selected: row.isSelected
    Accessible.onPressAction: row.activated()

    // The whole row's rectangle takes the tap, its margins included.
    TapHandler {
        parent: row
        onTapped: row.activated()
    }

    Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 10
        color: row.tile
        Accessible.ignored: true

        SymbolIcon {
            anchors.centerIn: parent
            symbol: row.symbol
            size: 19
            color: row.glyph
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        spacing: 2

        Text {
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            Layout.fillWidth: true
            text: row.detail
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
        showsActionHint: row.showsActionHint
        showsKeyHint: row.showsKeyHint
        text: row.hintText
    }
}
