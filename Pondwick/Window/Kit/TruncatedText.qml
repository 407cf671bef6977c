import QtQuick
import Pondwick

// One line of text, cut with an ellipsis when it does not fit, whose help tag shows the full wording
// only while it is cut short (else `otherwise`, or no tag when that is empty).
Text {
    id: line

    // The help while the text fits.
    property string otherwise
    // The help tag to show now; empty for none.
    readonly property alias help: truncation.text

    elide: Text.ElideRight
    maximumLineCount: 1
    textFormat: Text.PlainText

    TruncationHelp {
        id: truncation
        fullText: line.text
        otherwise: line.otherwise
        shownWidth: line.width
        fullWidth: line.implicitWidth
    }

    HoverHandler {
        id: hover
    }

    HelpTag {
        text: truncation.text
        shown: hover.hovered
    }
}
