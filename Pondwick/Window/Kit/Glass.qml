import QtQuick
import Pondwick

// Where the window is glass: one of the named dark bases (WindowStyle.fieldGlass or panelGlass) in a
// rounded shape, nearly opaque, as nothing blurs the desktop behind the window.
Rectangle {
    // WindowStyle.fieldGlass or WindowStyle.panelGlass; radius as any Rectangle.
    property color glass: WindowStyle.panelGlass

    color: glass
    antialiasing: true
}
