import QtQuick
import Pondwick

// A file's kind at a glance: a 40-point tile with the kind's symbol, or a page with the name's
// extension for files of no known kind.
Item {
    id: icon

    // The file's MIME type and name, as the row has them.
    property string mimeType
    property string name
    // The kind in words, for the row's accessible description.
    readonly property string label: kind.label

    implicitWidth: 40
    implicitHeight: 40
    Accessible.ignored: true

    FileIconPresenter {
        id: kind
        mimeType: icon.mimeType
        name: icon.name
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: kind.tile
    }

    SymbolIcon {
        anchors.centerIn: parent
        visible: kind.badge === ""
        symbol: kind.symbol
        size: 22
        color: kind.glyph
    }

    Item {
        anchors.fill: parent
        visible: kind.badge !== ""

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "doc.fill"
            size: 28
            color: Qt.rgba(1, 1, 1, 0.9)
        }

        // The page symbol is an outline, so the extension sits on a label of its own to stay legible.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 4
            width: badgeText.implicitWidth + 4
            height: badgeText.implicitHeight
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.9)

            Text {
                id: badgeText
                anchors.centerIn: parent
                text: kind.badge
                font.pixelSize: kind.badgePointSize
                font.weight: Font.Black
                color: Qt.rgba(0, 0, 0, 0.7)
            }
        }
    }
}
