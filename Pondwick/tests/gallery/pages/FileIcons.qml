import QtQuick
import Pondwick

// Every file kind's icon, with its label under it, and a few of them three times as large.
Rectangle {
    width: 760
    height: grid.implicitHeight + 220
    color: "#15171c"

    Row {
        x: 20
        y: grid.implicitHeight + 40
        spacing: 16

        Repeater {
            model: [
                ["application/zip", "archive.zip"],
                ["application/json", "config.json"],
                ["application/vnd.google-apps.presentation", "Deck"],
                ["application/vnd.google-apps.script", "Macro"],
                ["application/vnd.google-apps.document", "Notes"]
            ]

            Item {
                id: large
                required property var modelData
                width: 120
                height: 120

                FileIcon {
                    anchors.centerIn: parent
                    scale: 3
                    mimeType: large.modelData[0]
                    name: large.modelData[1]
                }
            }
        }
    }

    Grid {
        id: grid
        x: 20
        y: 20
        columns: 6
        columnSpacing: 12
        rowSpacing: 14

        Repeater {
            model: [
                ["application/vnd.google-apps.folder", "Plans"],
                ["application/vnd.google-apps.document", "Notes"],
                ["application/vnd.google-apps.spreadsheet", "Budget"],
                ["application/vnd.google-apps.presentation", "Deck"],
                ["application/vnd.google-apps.form", "Survey"],
                ["application/vnd.google-apps.drawing", "Sketch"],
                ["application/vnd.google-apps.site", "Site"],
                ["application/vnd.google-apps.script", "Macro"],
                ["application/vnd.google-apps.shortcut", "Link"],
                ["application/pdf", "Scan.pdf"],
                ["application/msword", "Letter.doc"],
                ["text/csv", "data.csv"],
                ["application/vnd.ms-powerpoint", "Talk.ppt"],
                ["image/jpeg", "photo.jpeg"],
                ["video/mp4", "clip.mp4"],
                ["audio/mpeg", "song.mp3"],
                ["application/zip", "archive.zip"],
                ["application/octet-stream", "report.docx"],
                ["text/plain", "readme.txt"],
                ["application/x-sh", "a.c"],
                ["application/vnd.google-apps.map", "Trip map"],
                ["Application/PDF", "Scan.PDF"],
                ["application/octet-stream", "menu.café"],
                ["application/json", "config.json"]
            ]

            Column {
                id: cell
                required property var modelData
                width: 112
                spacing: 6

                FileIcon {
                    id: icon
                    anchors.horizontalCenter: parent.horizontalCenter
                    mimeType: cell.modelData[0]
                    name: cell.modelData[1]
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: icon.label
                    font.pixelSize: 12
                    color: "white"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideMiddle
                    text: cell.modelData[1]
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }
    }
}
