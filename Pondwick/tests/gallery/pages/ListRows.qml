pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The rows that are not files: the first and the sixth quick action, the row that continues the
// search in the browser, and Load More, in each of their states.
Rectangle {
    id: page

    width: 680
    height: rows.height + 24
    color: WindowStyle.panelGlass

    QuickActionList {
        id: actions
    }

    Column {
        id: rows
        y: 12
        width: parent.width

        // The first and the sixth action.
        Repeater {
            model: actions

            QuickActionRow {
                id: action

                required property int index

                width: rows.width
                height: action.index === 0 || action.index === 5 ? 60 : 0
                visible: action.index === 0 || action.index === 5
            }
        }
        LoadMoreRow {
            id: more
            width: parent.width
            height: 52
            title: "Load More Results"
        }
        BrowserSearchRow {
            id: browser
            width: parent.width
            height: 58
            title: "Continue Google Drive Search in Browser"
            detail: "“quarterly budget with a query long enough to be cut in the middle of the line” in PDFs"
            showsDivider: true
        }
    }

    states: [
        State {
            name: "idle"
        },
        State {
            name: "selected"
            PropertyChanges {
                target: actions
                selection: "new-doc"
            }
            PropertyChanges {
                target: more
                isSelected: true
            }
        },
        State {
            name: "returnTarget"
            PropertyChanges {
                target: browser
                isReturnTarget: true
            }
        },
        State {
            name: "browserSelected"
            PropertyChanges {
                target: browser
                isSelected: true
                isReturnTarget: true
            }
            PropertyChanges {
                target: actions
                selection: "open-drive"
            }
        },
        State {
            name: "loading"
            PropertyChanges {
                target: more
                isLoading: true
                isSelected: true
            }
        }
    ]
}
