import QtQuick
import Pondwick

// Behind the results panel: shadow, glass and tint in the compact view; nothing in the large view,
// where the backdrop dims the screen instead. Fill the panel's shape with it.
Item {
    // The large view is shown.
    property bool isLarge
    // Corner radius of the panel's shape.
    property real radius: 30

    OuterShadow {
        anchors.fill: parent
        visible: !parent.isLarge
        radius: parent.radius
    }
    Glass {
        anchors.fill: parent
        visible: !parent.isLarge
        radius: parent.radius
        glass: WindowStyle.panelGlass
    }
    PanelTint {
        anchors.fill: parent
        visible: !parent.isLarge
        radius: parent.radius
    }
}
