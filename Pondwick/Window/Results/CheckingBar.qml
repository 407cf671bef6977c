import QtQuick
import Pondwick

// The bar shown while the saved sign-in is looked up: the search field's capsule with a small
// spinner, and its shadow in every view.
Item {
    implicitHeight: 78

    OuterShadow {
        anchors.fill: parent
        radius: height / 2
    }
    Glass {
        anchors.fill: parent
        radius: height / 2
        glass: WindowStyle.fieldGlass
    }
    FieldTint {
        anchors.fill: parent
        isSearching: false
    }
    Spinner {
        anchors.centerIn: parent
        width: 22
        height: 22
    }
}
