import QtQuick

// A help tag (tooltip, HelpTagBubble) over its parent item, made only while it shows. The tooltip's
// type is loaded at the first showing too, with the controls it needs: the window's rows and
// buttons carry help tags, and loading those controls with them held up the first frame.
Item {
    id: help

    property string text
    property bool shown

    readonly property bool showing: help.shown && help.text !== ""
    property var tag: null

    anchors.fill: parent

    onShowingChanged: {
        if (help.showing) {
            const bubble = Qt.createComponent(Qt.resolvedUrl("HelpTagBubble.qml"));
            if (bubble.status !== Component.Ready) {
                console.warn(bubble.errorString());
                return;
            }
            help.tag = bubble.createObject(help, {
                text: Qt.binding(() => help.text)
            });
            help.tag.open();
        } else if (help.tag) {
            help.tag.destroy();
            help.tag = null;
        }
    }
}
