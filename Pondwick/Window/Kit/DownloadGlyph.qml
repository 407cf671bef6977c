import QtQuick
import Pondwick

// The download icon of a state, as DownloadButtonRules describes it: a symbol, the progress
// ring or the spinner, centred in its square.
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
    ProgressRing {
        anchors.centerIn: parent
        visible: glyph.icon.kind === "ring"
        width: glyph.icon.side ?? 0
        height: width
        fraction: glyph.icon.fraction ?? 0
        isHovered: glyph.icon.isHovered ?? false
    }
    Spinner {
        anchors.centerIn: parent
        visible: glyph.icon.kind === "spinner"
        width: glyph.icon.side ?? 0
        height: width
    }
}
