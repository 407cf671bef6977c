import QtQuick
import Pondwick

// The window's glass pieces together: the search field's capsule with its tint and searching line,
// and the results panel's background, compact and large.
Item {
    id: page

    property bool searching
    property bool large

    width: 760
    height: 470

    // The large view's backdrop dims the screen; stand in for it here.
    Rectangle {
        anchors.fill: parent
        visible: page.large
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    OuterShadow {
        anchors.fill: field
        radius: height / 2
    }
    Glass {
        anchors.fill: field
        radius: height / 2
        glass: WindowStyle.fieldGlass
    }
    FieldTint {
        id: field
        x: 64
        y: 40
        width: 632
        height: 78
        isSearching: page.searching
    }
    SymbolIcon {
        anchors.verticalCenter: field.verticalCenter
        x: field.x + 28
        symbol: "magnifyingglass"
        size: 26
        brandFill: true
    }
    Text {
        anchors.verticalCenter: field.verticalCenter
        x: field.x + 68
        text: "quarterly plan"
        font.pixelSize: 24
        color: "white"
    }
    ViewSizeButton {
        anchors.verticalCenter: field.verticalCenter
        anchors.right: field.right
        anchors.rightMargin: 24
        isLarge: page.large
    }
    SearchingLine {
        visible: page.searching
        anchors.left: field.left
        anchors.right: field.right
        anchors.bottom: field.bottom
        anchors.leftMargin: 30
        anchors.rightMargin: 30
    }

    ResultsBackground {
        anchors.fill: results
        isLarge: page.large
    }
    MessageView {
        id: results
        x: 64
        y: 140
        width: 632
        height: 260
        symbol: "clock"
        title: "No recent files"
        detail: "Files that you open in Google Drive show up here."
    }

    states: [
        State {
            name: "idle"
        },
        State {
            name: "searching"
            PropertyChanges {
                target: page
                searching: true
            }
        },
        State {
            name: "large"
            PropertyChanges {
                target: page
                large: true
            }
        }
    ]
}
