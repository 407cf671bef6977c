import QtQuick
import Pondwick

// A one-line text that fits, then narrowed until cut short, with the help tag it would show.
Rectangle {
    id: page

    property real lineWidth: 400

    width: 440
    height: 110
    color: "#15171c"

    Column {
        x: 20
        y: 20
        spacing: 10

        TruncatedText {
            id: title
            width: page.lineWidth
            text: "Quarterly plan for the northern region.xlsx"
            font.pixelSize: 15
            color: "white"
        }
        TruncatedText {
            id: folder
            width: page.lineWidth / 2
            elide: Text.ElideMiddle
            text: "Shared with the whole team"
            otherwise: "Open this folder in the browser"
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.68)
        }
        Text {
            text: "help: “" + title.help + "” / “" + folder.help + "”"
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.5)
        }
    }

    states: [
        State {
            name: "fits"
        },
        State {
            name: "narrowed"
            PropertyChanges {
                target: page
                lineWidth: 180
            }
        }
    ]
}
