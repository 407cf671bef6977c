pragma ComponentBehavior: Bound

import QtQuick
import Pondwick
import PondwickGallery

// Result rows on the results panel: a file in a deep folder path, a folder, and a Google Doc whose
// path is still loading, in each state of the row.
Rectangle {
    id: page

    readonly property date now: new Date(Date.UTC(2026, 5, 15, 12, 0))
    property var documentPath: []
    // The row the pointer is over.
    property string hoveredRow
    readonly property var deepPath: [
        { name: "Drive", isSharedDriveRoot: true, webViewURL: "https://drive.google.com/drive/folders/d0" },
        { name: "Finance", webViewURL: "https://drive.google.com/drive/folders/d1" },
        { name: "Planning", webViewURL: "https://drive.google.com/drive/folders/d2" },
        { name: "2026", webViewURL: "https://drive.google.com/drive/folders/d3" },
        { name: "Quarterly reviews", webViewURL: "https://drive.google.com/drive/folders/d4" },
        { name: "Drafts" },
        { name: "Budget", webViewURL: "https://drive.google.com/drive/folders/d6" }
    ]

    readonly property var file: ({
        id: "f1",
        name: "Quarterly budget with the long name the column cuts in the middle.pdf",
        mimeType: "application/pdf",
        ownerName: "Ana Lima",
        ownerIsMe: true,
        createdTime: new Date(Date.UTC(2026, 2, 5, 9)),
        modifiedTime: new Date(Date.UTC(2025, 10, 20, 16, 30)),
        viewedByMeTime: new Date(Date.UTC(2026, 5, 15, 9)),
        parentID: "d6",
        webViewURL: "https://drive.google.com/file/d/f1/view",
        size: 2400000,
        hasDownloadTarget: true,
        folderPath: page.deepPath
    })
    readonly property var folder: ({
        id: "f2",
        name: "Reports",
        mimeType: "application/vnd.google-apps.folder",
        ownerName: "Rui Costa",
        ownerIsMe: false,
        modifiedTime: new Date(Date.UTC(2026, 4, 30, 8)),
        viewedByMeTime: new Date(Date.UTC(2026, 5, 14, 12)),
        parentID: "d0",
        webViewURL: "https://drive.google.com/drive/folders/f2",
        hasDownloadTarget: false,
        folderPath: [page.deepPath[0]]
    })
    readonly property var document: ({
        id: "f3",
        name: "",
        mimeType: "application/vnd.google-apps.document",
        createdTime: new Date(Date.UTC(2023, 2, 5, 9)),
        parentID: "d9",
        hasDownloadTarget: false,
        folderPath: page.documentPath
    })

    width: 680
    height: rows.height + 24
    color: WindowStyle.panelGlass

    SampleResults {
        id: samples
        rows: [page.file, page.folder, page.document]
        now: page.now
    }

    Column {
        id: rows
        y: 12
        width: parent.width

        Repeater {
            model: samples

            delegate: ResultRow {
                id: row
                width: rows.width
                height: 70
                hovered: row.rowID === page.hoveredRow
            }
        }
    }

    states: [
        State {
            name: "idle"
        },
        State {
            name: "returnTarget"
            PropertyChanges { target: samples; returnTarget: "f1" }
        },
        State {
            name: "selected"
            PropertyChanges { target: samples; selection: "f1" }
        },
        State {
            name: "selectedDownloadChosen"
            PropertyChanges { target: samples; selection: "f1"; rowAction: AppModel.Download }
        },
        State {
            name: "hovered"
            PropertyChanges { target: page; hoveredRow: "f2" }
        },
        State {
            name: "linkCopied"
            PropertyChanges { target: samples; copiedLinkID: "f1" }
        },
        State {
            name: "dropTarget"
            PropertyChanges { target: samples; dropFolderID: "f2"; selection: "f2" }
        },
        State {
            name: "startView"
            PropertyChanges { target: samples; showsOpenedTime: true }
        },
        State {
            name: "pathLoaded"
            PropertyChanges {
                target: page
                documentPath: [{ name: "Team notes", webViewURL: "https://drive.google.com/drive/folders/t1" }]
            }
        }
    ]
}
