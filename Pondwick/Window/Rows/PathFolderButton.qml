import QtQuick
import Pondwick

// A folder's name in a result row's path line, which opens the folder in the browser: brighter and
// underlined under the pointer. The path line's other texts (a folder without a web page, the gap,
// the separators) use it unclickable. A click is the button's alone.
TruncatedText {
    id: button

    property string accessibleName
    // Opens its folder; false for the line's plain texts.
    property bool clickable: true
    property color restingColor
    property color hoveredColor
    readonly property alias hovered: hover.hovered

    signal clicked

    elide: Text.ElideMiddle
    font.underline: button.clickable && button.hovered
    color: button.hovered ? button.hoveredColor : button.restingColor

    Accessible.role: button.clickable ? Accessible.Button : Accessible.StaticText
    Accessible.name: button.accessibleName
    Accessible.ignored: button.accessibleName === ""
    Accessible.onPressAction: button.clicked()

    HoverHandler {
        id: hover
        enabled: button.clickable
    }
    // A mouse area, not a tap handler: a Text takes left presses for its links and turns them
    // down after its handlers had them, which hands the press on to the row below, and the row
    // takes the grab. The mouse area keeps the press, and clicks only when released on the name.
    MouseArea {
        anchors.fill: parent
        enabled: button.clickable
        onClicked: button.clicked()
    }
}
