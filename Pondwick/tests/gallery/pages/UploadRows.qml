import QtQuick
import Pondwick
import PondwickGallery

// The uploads section over the results panel: one item in each upload state (uploading, queued,
// finished, failed, waiting for access, removing, removed, and a finished item whose removal failed),
// four rows tall; from five items on the list scrolls.
Rectangle {
    id: page

    width: 680
    height: section.implicitHeight + 40
    color: WindowStyle.panelGlass

    SampleUploads {
        id: queue
        shownCount: 1
    }

    UploadsSection {
        id: section
        width: parent.width
        rows: queue
    }

    states: [
        State {
            name: "one"
        },
        State {
            name: "four"
            PropertyChanges {
                target: queue
                shownCount: 4
            }
        },
        State {
            name: "laterStates"
            PropertyChanges {
                target: queue
                first: 4
                shownCount: 4
            }
        },
        State {
            name: "copied"
            PropertyChanges {
                target: queue
                shownCount: 8
                copiedID: "00000000-0000-0000-0000-000000000003"
            }
        }
    ]
}
