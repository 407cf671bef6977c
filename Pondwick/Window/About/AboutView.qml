import QtQuick
import Pondwick

// The About window's content: the program's icon, name and version, then the credits with their
// links, which open in the browser.
Item {
    id: root

    required property AboutPresenter about

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * column.y

    Column {
        id: column

        x: 24
        y: 24
        width: root.width - 2 * x
        spacing: 6

        VectorImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            source: root.about.iconSource
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.about.name
            color: root.about.textColor
            font.pointSize: 16
            font.bold: true
        }
        Text {
            width: parent.width
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            text: root.about.version
            color: root.about.textColor
            opacity: 0.6
            font.pointSize: 10
        }
        Text {
            id: credits

            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            text: root.about.credits
            linkColor: root.about.linkColor
            onLinkActivated: link => root.about.openLink(link)

            HoverHandler {
                cursorShape: credits.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
