import QtQuick

// A help tag (tooltip, HelpTagBubble) over its parent item, made only while it shows. The tooltip's
// type loads at the first showing too, on QML's loader thread, with the controls it needs: the
// window's rows and buttons carry help tags, and loading those controls with them held up the first
// frame; loading them at once on the window's thread held up the pointer's first hover.
Item {
    id: help

    property string text
    property bool shown

    readonly property bool showing: help.shown && help.text !== ""
    property var tag: null
    property Component bubble: null

    // Opens the tag if it is still to show once its type is ready.
    function openTag() {
        if (!help.showing || help.tag || !help.bubble || help.bubble.status === Component.Loading)
            return;
        if (help.bubble.status !== Component.Ready) {
            console.warn(help.bubble.errorString());
            return;
        }
        help.tag = help.bubble.createObject(help, {
            text: Qt.binding(() => help.text)
        });
        help.tag.open();
    }

    anchors.fill: parent

    onShowingChanged: {
        if (help.showing) {
            if (!help.bubble) {
                help.bubble = Qt.createComponent(Qt.resolvedUrl("HelpTagBubble.qml"), Component.Asynchronous);
                // Bound to the tag, so that a tag gone before its type loads is not called.
                help.bubble.statusChanged.connect(help, help.openTag);
            }
            help.openTag();
        } else if (help.tag) {
            help.tag.destroy();
            help.tag = null;
        }
    }
}
