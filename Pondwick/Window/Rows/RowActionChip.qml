import QtQuick
import Pondwick

// A capsule button for one row action: its glyph, and its title while it is open (chosen, hovered
// or told to stay open). It draws the chip's record from the row's list model; a click is the
// chip's alone and never reaches the row below it.
Item {
    id: chip

    // The chip's record: shown, title, isChosen, isOpen, hoveredIsOpen, symbol, color, accessibleHint.
    property var record: ({})
    // The download chip's glyph (a DownloadIcon record); empty for the others, which draw a symbol.
    property var icon: ({})
    readonly property string title: chip.record.title ?? ""
    readonly property alias hovered: hover.hovered
    readonly property bool isOpen: chip.hovered ? chip.record.hoveredIsOpen === true : chip.record.isOpen === true

    signal clicked

    visible: chip.record.shown === true
    implicitWidth: capsule.width + 4
    implicitHeight: 44

    Accessible.role: Accessible.Button
    Accessible.name: chip.title
    Accessible.description: chip.record.accessibleHint ?? ""
    Accessible.selected: chip.record.isChosen === true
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
                visible: chip.icon.kind === undefined
                symbol: chip.record.symbol ?? ""
                color: chip.record.color ?? "transparent"
                size: 22
            }
            DownloadGlyph {
                anchors.centerIn: parent
                visible: chip.icon.kind !== undefined
                icon: chip.icon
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
    // Takes the press for itself, so the row under the chip never sees the click.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: chip.clicked()
    }
}
