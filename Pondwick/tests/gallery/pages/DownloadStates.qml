pragma ComponentBehavior: Bound

import QtQuick
import Pondwick
import PondwickGallery

// One downloadable file in each download state: idle with the download button, hovered, and
// selected with the Download chip chosen (which shows the hovered icon).
Rectangle {
    id: page

    readonly property date now: new Date(Date.UTC(2026, 5, 15, 12, 0))
    readonly property var downloads: [
        {},
        { kind: DownloadQueue.Downloading, fraction: 0.42 },
        { kind: DownloadQueue.Downloading },
        { kind: DownloadQueue.WaitingForAccess },
        { kind: DownloadQueue.Finished, file: "/home/user/Downloads/Budget.pdf" },
        { kind: DownloadQueue.Failed, message: "Google refused the download." }
    ]
    readonly property var labels: ["none", "downloading 42%", "downloading, size unknown", "waiting for access", "finished", "failed"]
    property bool chosen
    property bool hovered

    width: 760
    height: rows.height + 24
    color: WindowStyle.panelGlass

    Column {
        id: rows
        y: 12
        width: parent.width

        Repeater {
            model: page.downloads.length

            delegate: Item {
                id: line

                required property int index

                width: rows.width
                height: 64

                Text {
                    x: 12
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.labels[line.index]
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
                SampleResults {
                    id: sample
                    now: page.now
                    selection: page.chosen ? "f" + line.index : ""
                    rowAction: AppModel.Download
                    rows: [{
                            id: "f" + line.index,
                            name: "Budget.pdf",
                            mimeType: "application/pdf",
                            ownerIsMe: true,
                            ownerName: "Ana Lima",
                            modifiedTime: new Date(Date.UTC(2026, 3, 2)),
                            webViewURL: "https://drive.google.com/file/d/f1/view",
                            size: 2400000,
                            hasDownloadTarget: true,
                            downloadState: page.downloads[line.index]
                        }]
                }
                Repeater {
                    model: sample

                    delegate: ResultRow {
                        id: row
                        x: 120
                        width: line.width - 200
                        height: line.height

                        // Beside the row, at the line's right end.
                        overlay: DownloadButton {
                            x: line.width - 24 - width - row.x
                            anchors.verticalCenter: parent.verticalCenter
                            icon: row.downloadIcon
                            hoveredIcon: row.hoveredDownloadIcon
                            isHovered: page.hovered
                        }
                    }
                }
            }
        }
    }

    states: [
        State {
            name: "idle"
        },
        State {
            name: "hovered"
            PropertyChanges {
                target: page
                hovered: true
            }
        },
        State {
            name: "chipChosen"
            PropertyChanges {
                target: page
                chosen: true
            }
        }
    ]
}
