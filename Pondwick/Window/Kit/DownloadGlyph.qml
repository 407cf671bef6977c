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
        // Made with the present fraction, which it does not sweep to from 0.
        function make() {
            if (ring.visible && ring.item === null)
                ring.setSource(Qt.resolvedUrl("ProgressRing.qml"), {
                    fraction: glyph.icon.fraction ?? 0,
                    isHovered: glyph.icon.isHovered ?? false
                });
        }
        onVisibleChanged: ring.make()
        Component.onCompleted: ring.make()
    }
    Binding {
        target: ring.item
        property: "fraction"
        value: glyph.icon.fraction ?? 0
        when: ring.item !== null
    }
    Binding {
        target: ring.item
        property: "isHovered"
        value: glyph.icon.isHovered ?? false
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
