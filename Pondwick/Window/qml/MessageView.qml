import QtQuick
import Pondwick

// A centred symbol, title and detail for empty, failed and configuration states. The detail wraps;
// the view grows rather than cutting anything off.
Item {
    id: message

    // A symbol name of SymbolTable, the title, and the detail sentence.
    property string symbol
    property string title
    property string detail

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.topMargin: 24
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: message.symbol
            size: 28
            color: Qt.rgba(1, 1, 1, 0.6)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: message.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: message.detail
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }
}
