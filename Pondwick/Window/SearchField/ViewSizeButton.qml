import QtQuick
import Pondwick

// The round button in the search field that switches between the compact and the large view.
Item {
    id: button

    // The view actually shown is the large one.
    property bool isLarge
    // The pointer is over the button.
    readonly property alias isHovered: hover.hovered
    // The help tag the button shows.
    readonly property alias help: presenter.help

    // A click; the owner flips the large-view setting.
    signal clicked

    implicitWidth: 28
    implicitHeight: 28

    Accessible.role: Accessible.Button
    Accessible.name: presenter.accessibleName
    // Read out as "On" in the large view and "Off" in the compact one.
    Accessible.checkable: true
    Accessible.checked: button.isLarge
    Accessible.description: presenter.accessibleHint
    Accessible.onPressAction: button.clicked()

    ViewSizeButtonPresenter {
        id: presenter
        isLarge: button.isLarge
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, button.isHovered ? 0.26 : 0.16)
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: presenter.symbol
        size: 13
        color: Qt.rgba(1, 1, 1, button.isHovered ? 0.95 : 0.75)
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }

    HelpTag {
        text: presenter.help
        shown: hover.hovered
    }
}
