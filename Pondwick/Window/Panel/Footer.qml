import QtQuick
import Pondwick

// The results panel's last row: the one-line note, or a thin strip without one. It has no click
// action, so a drag that starts on it moves the window.
Item {
    id: footer

    // Empty for none.
    property string note
    property bool isLarge

    readonly property bool hasNote: note !== ""

    implicitHeight: hasNote ? line.y + line.implicitHeight + (isLarge ? 16 : 14) : 10

    Rectangle {
        x: 24
        width: footer.width - 48
        height: 1
        visible: footer.hasNote && footer.isLarge
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    TruncatedText {
        id: line
        objectName: "footerNote"
        x: 24
        y: footer.isLarge ? 16 : 6
        width: footer.width - 48
        visible: footer.hasNote
        text: footer.note
        font.pixelSize: footer.isLarge ? 13 : 12
        color: Qt.rgba(1, 1, 1, 0.6)
    }
}
