import QtQuick
import Pondwick

// The file-type chips on the results panel, with each type chosen, and in a window too narrow for
// the whole row.
Rectangle {
    id: page

    width: 680 + 2 * 40
    height: 140
    color: "#3b4452"

    QtObject {
        id: fakeModel
        property int fileType: Drive.All
    }

    Item {
        id: panel
        x: 40
        y: 40
        width: 680
        height: chips.height

        ResultsBackground {
            anchors.fill: parent
        }
        FilterChips {
            id: chips
            width: parent.width
            model: fakeModel
        }
    }

    states: [
        State {
            name: "all"
        },
        State {
            name: "docs"
            PropertyChanges { target: fakeModel; fileType: Drive.Docs }
        },
        State {
            name: "sheets"
            PropertyChanges { target: fakeModel; fileType: Drive.Sheets }
        },
        State {
            name: "slides"
            PropertyChanges { target: fakeModel; fileType: Drive.Slides }
        },
        State {
            name: "pdfs"
            PropertyChanges { target: fakeModel; fileType: Drive.Pdfs }
        },
        State {
            name: "folders"
            PropertyChanges { target: fakeModel; fileType: Drive.Folders }
        },
        State {
            name: "narrow"
            PropertyChanges { target: fakeModel; fileType: Drive.Folders }
            PropertyChanges { target: panel; width: 420 }
        }
    ]
}
