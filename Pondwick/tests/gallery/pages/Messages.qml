import QtQuick
import Pondwick

// The message view in the states that show it, on the results panel's glass.
Item {
    id: page

    width: 640
    height: panel.height + 80

    ResultsBackground {
        anchors.fill: panel
    }
    MessageView {
        id: panel
        x: 40
        y: 30
        width: 560
        height: implicitHeight
    }

    states: [
        State {
            name: "noRecentFiles"
            PropertyChanges {
                target: panel
                symbol: "clock"
                title: "No recent files"
                detail: "Files that you open in Google Drive show up here."
            }
        },
        State {
            name: "noMatches"
            PropertyChanges {
                target: panel
                symbol: "doc.questionmark"
                title: "No matches"
                detail: "No file names match “quarterly plan”."
            }
        },
        State {
            name: "searchFailed"
            PropertyChanges {
                target: panel
                symbol: "exclamationmark.triangle"
                title: "Search failed"
                detail: "The computer is offline. Check the connection, then try again. The search runs again by itself once the network is back, so there is nothing else to do."
            }
        },
        State {
            name: "missingConfiguration"
            PropertyChanges {
                target: panel
                symbol: "exclamationmark.triangle"
                title: "Google client configuration is missing"
                detail: PanelTexts.missingConfigurationDetail
            }
        }
    ]
}
