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

    implicitWidth: Math.max(titleText.implicitWidth, detailText.implicitWidth) + 80
    implicitHeight: detailText.y + detailText.height + 24

    SymbolIcon {
        id: icon
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        symbol: message.symbol
        size: 28
        color: Qt.rgba(1, 1, 1, 0.6)
    }
    Text {
        id: titleText
        x: 40
        width: message.width - 80
        anchors.top: icon.bottom
        anchors.topMargin: 8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: message.title
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: "white"
    }
    Text {
        id: detailText
        x: 40
        width: message.width - 80
        anchors.top: titleText.bottom
        anchors.topMargin: 8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: message.detail
        font.pixelSize: 13
        color: Qt.rgba(1, 1, 1, 0.6)
    }
}
