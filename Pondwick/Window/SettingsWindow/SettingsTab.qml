import QtQuick
import QtQuick.Controls
import Pondwick

// One tab of the settings window's tab bar: the pane's symbol above its name.
AbstractButton {
    id: tab

    property string symbol
    property bool selected

    implicitWidth: Math.max(76, contentItem.implicitWidth + 16)
    implicitHeight: contentItem.implicitHeight + 12

    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: 6
        color: Qt.rgba(tab.palette.windowText.r, tab.palette.windowText.g, tab.palette.windowText.b,
                       tab.selected ? 0.1 : (tab.hovered ? 0.05 : 0))
    }
    contentItem: Column {
        spacing: 2

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: tab.symbol
            size: 22
            color: tab.selected ? tab.palette.highlight : Qt.rgba(tab.palette.windowText.r, tab.palette.windowText.g, tab.palette.windowText.b, 0.7)
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tab.text
            color: tab.selected ? tab.palette.highlight : tab.palette.windowText
        }
    }
}
