import QtQuick
import QtQuick.Controls

// A help tag (tooltip) over its parent item, made only while it shows. Its text shows as written:
// a name from Drive read as markup would show another text and fetch the images it names.
Item {
    id: help

    property string text
    property bool shown

    readonly property bool showing: help.shown && help.text !== ""
    property ToolTip tag: null

    anchors.fill: parent

    onShowingChanged: {
        if (help.showing) {
            help.tag = popup.createObject(help, {
                text: Qt.binding(() => help.text)
            }) as ToolTip;
            help.tag.open();
        } else if (help.tag) {
            help.tag.destroy();
            help.tag = null;
        }
    }

    Component {
        id: popup

        ToolTip {
            id: tag
            objectName: "helpTag"
            delay: 600
            contentItem: Text {
                text: tag.text
                font: tag.font
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: tag.palette.toolTipText
            }
        }
    }
}
