import QtQuick
import QtQuick.Controls
import Pondwick

// A pop-up picker of a settings row. It always shows `selectedIndex`, the choice in effect: a pick
// is reported through `picked`, and the owner decides whether it takes effect (a ComboBox drops its
// binding on a pick, so it is put back here).
ComboBox {
    id: picker

    property int selectedIndex

    signal picked(int index)

    currentIndex: selectedIndex
    implicitContentWidthPolicy: ComboBox.WidestText
    // Room for the longest choice beside the indicator.
    rightPadding: indicator.width + 16
    onActivated: index => {
        picker.picked(index);
        currentIndex = Qt.binding(() => picker.selectedIndex);
    }

    indicator: SymbolIcon {
        x: picker.width - width - 8
        y: (picker.height - height) / 2
        symbol: "chevron.up.chevron.down"
        size: 12
        color: Qt.rgba(picker.palette.buttonText.r, picker.palette.buttonText.g, picker.palette.buttonText.b, 0.7)
    }
}
