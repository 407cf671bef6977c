import QtQuick
import Pondwick

// The download icon of a state, as DownloadButtonRules describes it: a symbol, the progress
// ring or the spinner, centred in its square. Every row holds several glyphs, nearly all showing a
// symbol: the ring and the spinner are made the first time they show, at the slot's size.
Item {
    id: glyph

    // The icon's record: kind ("symbol", "ring", "spinner"), symbol, color, fraction, isHovered, side.
    property var icon: ({})

    implicitWidth: 22
    implicitHeight: 22
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        visible: glyph.icon.kind === "symbol"
        symbol: glyph.icon.symbol ?? ""
        color: glyph.icon.color ?? "transparent"
        size: glyph.icon.side ?? 22
    }
    KeptLoader {
        id: ring
        objectName: "ring"
        anchors.centerIn: parent
        width: glyph.icon.side ?? 0
        height: width
        visible: glyph.icon.kind === "ring"

        // What the ring shows: given when it is made, so that it does not sweep up from 0, and bound after.
        readonly property real fraction: glyph.icon.fraction ?? 0
        readonly property bool isHovered: glyph.icon.isHovered ?? false

        function make() {
            if (ring.visible && ring.item === null)
                ring.setSource(Qt.resolvedUrl("ProgressRing.qml"), {
                    fraction: ring.fraction,
                    isHovered: ring.isHovered
                });
        }
        onVisibleChanged: ring.make()
        Component.onCompleted: ring.make()
    }
    Binding {
        target: ring.item
        property: "fraction"
        value: ring.fraction
        when: ring.item !== null
    }
    Binding {
        target: ring.item
        property: "isHovered"
        value: ring.isHovered
        when: ring.item !== null
    }
    KeptLoader {
        id: spinner
        objectName: "spinner"
        anchors.centerIn: parent
        width: glyph.icon.side ?? 0
        height: width
        visible: glyph.icon.kind === "spinner"
        Component.onCompleted: spinner.setSource(Qt.resolvedUrl("Spinner.qml"), {})
    }
}
