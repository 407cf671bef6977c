import QtQuick
import QtQuick.Controls

// One row of a settings section: a title with a detail line under it on the leading side, the
// row's control on the trailing side. A detail line that reports a problem is orange.
Item {
    id: row

    property string title
    property string detail
    property bool detailIsProblem
    // A thin line above the row; off for a section's first row.
    property bool showsSeparator: true
    default property alias control: trailing.data

    // The orange of a problem, lighter on a dark window so that it reads as well.
    readonly property color problemColor: row.palette.window.hslLightness < 0.5 ? "#ffa348" : "#c9640a"

    width: parent ? parent.width : 0
    implicitHeight: Math.max(labels.implicitHeight, trailing.height) + 20

    Rectangle {
        visible: row.showsSeparator
        x: 12
        width: row.width - 24
        height: 1
        color: Qt.rgba(row.palette.windowText.r, row.palette.windowText.g, row.palette.windowText.b, 0.1)
    }
    Column {
        id: labels

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: trailing.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Label {
            id: titleLabel

            visible: text !== ""
            width: parent.width
            text: row.title
            // Details can hold a folder's path or a message from Google: shown as written.
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Label {
            visible: text !== ""
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: Math.max(1, titleLabel.font.pointSize - 1)
            color: row.detailIsProblem ? row.problemColor : Qt.rgba(row.palette.windowText.r, row.palette.windowText.g, row.palette.windowText.b, 0.62)
        }
    }
    Item {
        id: trailing

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
