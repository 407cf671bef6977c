import QtQuick
import Pondwick

// A panel card: its content across the column's full width on the panel's tint and glass, with the
// shadow outside the card's rounded shape. Its items stack from the top; each sets its own width.
Item {
    id: card

    default property alias content: column.data

    implicitHeight: column.implicitHeight

    OuterShadow {
        anchors.fill: parent
        radius: 30
    }
    Glass {
        anchors.fill: parent
        radius: 30
        glass: WindowStyle.panelGlass
    }
    PanelTint {
        anchors.fill: parent
        radius: 30
    }
    Column {
        id: column
        width: card.width
    }
}
