import QtQuick
import Pondwick

// A drop shadow drawn only outside the item's rounded rectangle; fill the shape with it.
Item {
    // Corner radius of the shape; half the height or more gives a capsule.
    property real radius

    Accessible.ignored: true

    OuterShadowItem {
        x: -margin
        y: -margin
        width: parent.width + 2 * margin
        height: parent.height + 2 * margin
        margin: 64
        radius: parent.radius
    }
}
