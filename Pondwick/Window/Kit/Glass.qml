import QtQuick
import Pondwick

// Where the window is glass: one of the named dark bases (WindowStyle.fieldGlass or panelGlass) in a
// rounded shape, nearly opaque, as nothing blurs the desktop behind the window.
RoundedFill {
    // WindowStyle.fieldGlass or WindowStyle.panelGlass; radius as the shape's.
    property color glass: WindowStyle.panelGlass

    color: glass
}
