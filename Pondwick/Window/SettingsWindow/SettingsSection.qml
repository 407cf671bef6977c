import QtQuick
import QtQuick.Controls

// One section of a settings form: its header, when it has one, above a rounded group of rows.
Column {
    id: section

    property string header
    default property alias rows: group.data

    width: parent ? parent.width : 0
    spacing: 6

    Label {
        visible: section.header !== ""
        leftPadding: 4
        text: section.header
        font.bold: true
    }
    Rectangle {
        width: section.width
        height: group.implicitHeight
        radius: 8
        color: section.palette.base
        border.color: Qt.rgba(section.palette.windowText.r, section.palette.windowText.g, section.palette.windowText.b, 0.14)

        Column {
            id: group

            width: parent.width
        }
    }
}
