import QtQuick
import Pondwick

// A capsule button for one row action: its glyph, and its title while it is open (chosen, hovered
// or told to stay open). The row decides everything it shows from ResultRowPresenter's chip record.
Item {
    id: chip

    property string title
    // This chip's action is the one Return runs on the selected row.
    property bool isChosen
    // The capsule and the title show.
    property bool isOpen
    // The glyph: a symbol in a colour, or the download icon's record (`icon`) for the download chip.
    property string symbol
    property color color
    property var icon
    // Read while the chip is chosen.
    property string accessibleHint
    readonly property alias hovered: hover.hovered

    signal clicked

    implicitWidth: capsule.width + 4
    implicitHeight: 44

    Accessible.role: Accessible.Button
    Accessible.name: chip.title
    Accessible.description: chip.accessibleHint
    Accessible.selected: chip.isChosen
    Accessible.onPressAction: chip.clicked()

    Rectangle {
        id: capsule
        x: 2
        y: 6
        height: 32
        width: 5 + 22 + (chip.isOpen ? 6 + label.implicitWidth + 12 : 5)
        radius: height / 2
        color: Qt.rgba(1, 1, 1, chip.isOpen ? 0.16 : 0)
        clip: true

        Behavior on width {
            NumberAnimation {
                duration: 200
            }
        }
        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }

        Item {
            id: glyph
            x: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22

            SymbolIcon {
                anchors.centerIn: parent
                visible: chip.icon === undefined
                symbol: chip.symbol
                color: chip.color
                size: 22
            }
            DownloadGlyph {
                anchors.centerIn: parent
                visible: chip.icon !== undefined
                icon: chip.icon ?? ({})
            }
        }
        Text {
            id: label
            x: glyph.x + glyph.width + 6
            anchors.verticalCenter: parent.verticalCenter
            text: chip.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.95)
            opacity: chip.isOpen ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: chip.clicked()
    }
}
