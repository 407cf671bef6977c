import QtQuick
import QtQuick.Controls

// The tooltip a HelpTag shows. Its text shows as written: a name from Drive read as markup would
// show another text and fetch the images it names.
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
