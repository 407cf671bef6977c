import QtQuick
import Pondwick

// The hint at a list row's trailing end: on the selected row what Return does ("Open" and the
// Return key cap), on the others the keys that reach the row.
Row {
    id: hint

    property bool showsActionHint
    property bool showsKeyHint
    property string text

    spacing: 8
    Accessible.ignored: true

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.showsActionHint
        text: hint.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.6)
    }
    KeyCap {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.showsActionHint
        label: ListRowRules.returnCap
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.showsKeyHint
        text: hint.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.4)
    }
}
