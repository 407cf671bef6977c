import QtQuick
import Pondwick

// The whole-window drop hint over the results panel, compact and large.
Rectangle {
    id: page

    property bool large

    width: 760
    height: 380
    color: "#3b4452"

    Rectangle {
        anchors.fill: parent
        visible: page.large
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    ResultsBackground {
        anchors.fill: panel
        isLarge: page.large
    }
    MessageView {
        id: panel
        x: 64
        y: 40
        width: 632
        height: 300
        symbol: "clock"
        title: "No recent files"
        detail: "Files that you open in Google Drive show up here."
    }
    DropHint {
        anchors.fill: panel
        text: PanelTexts.dropHint
    }

    states: [
        State {
            name: "compact"
        },
        State {
            name: "large"
            PropertyChanges {
                target: page
                large: true
            }
        }
    ]
}
