import QtQuick
import Pondwick

// The round symbol button of an upload row: the symbol centred in a 32-point square, of which only
// the inscribed circle takes the pointer. Its colour comes from the row, which hears of the pointer
// through `hovered`.
Item {
    id: button

    property string symbol
    // The help tag, always shown under the pointer.
    property string help
    property string accessibleName
    property color color
    // The symbol's point size; every button of an upload row uses 20.
    property real size: 20
    readonly property alias hovered: hover.hovered

    signal clicked

    implicitWidth: 32
    implicitHeight: 32
    containmentMask: CapsuleHitArea {
        width: button.width
        height: button.height
    }

    Accessible.role: Accessible.Button
    Accessible.name: button.accessibleName
    Accessible.onPressAction: button.clicked()

    SymbolIcon {
        anchors.centerIn: parent
        symbol: button.symbol
        size: button.size
        color: button.color
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }
    HelpTag {
        text: button.help
        shown: hover.hovered
    }
}
