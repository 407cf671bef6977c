import QtQuick
import Pondwick

// A folder's name in a result row's path line, which opens the folder in the browser. Its colour and
// underline come from the row, which hears of the pointer through `hovered`. The path line's other
// texts (a folder without a web page, the gap, the separators) use it unclickable.
TruncatedText {
    id: button

    property string accessibleName
    property bool underlined
    // Opens its folder; false for the line's plain texts.
    property bool clickable: true
    readonly property alias hovered: hover.hovered

    signal clicked

    elide: Text.ElideMiddle
    font.underline: button.underlined

    Accessible.role: button.clickable ? Accessible.Button : Accessible.StaticText
    Accessible.name: button.accessibleName
    Accessible.ignored: button.accessibleName === ""
    Accessible.onPressAction: button.clicked()

    HoverHandler {
        id: hover
        enabled: button.clickable
    }
    TapHandler {
        enabled: button.clickable
        onTapped: button.clicked()
    }
}
