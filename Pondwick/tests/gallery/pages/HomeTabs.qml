import QtQuick
import Pondwick
import PondwickGallery

// The start screen on the results panel, over a stand-in model: each tab, the Start tab's top entry
// in each of its forms, a selected quick action or recent file, a drag over the most recent file
// when it is a folder, and its menu.
Rectangle {
    id: page

    readonly property var recentWithFolder: ({
            id: "r1",
            name: "Quarterly budget review.pdf",
            mimeType: "application/pdf",
            ownerName: "Ana Lima",
            ownerIsMe: true,
            viewedByMeTime: new Date(Date.UTC(2026, 5, 15, 9, 30)),
            modifiedTime: new Date(Date.UTC(2026, 5, 14, 16)),
            parentID: "d2",
            webViewURL: "https://drive.google.com/file/d/r1/view",
            hasDownloadTarget: true,
            rowActions: [AppModel.Open, AppModel.CopyLink, AppModel.Download],
            folderPath: [
                { name: "My Drive", webViewURL: "https://drive.google.com/drive/my-drive" },
                { name: "Finance", webViewURL: "https://drive.google.com/drive/folders/d1" },
                { name: "Planning", webViewURL: "https://drive.google.com/drive/folders/d2" }
            ],
            downloadState: ({})
        })
    readonly property var recentWithoutFolder: ({
            id: "r2",
            name: "Team offsite notes",
            mimeType: "application/vnd.google-apps.document",
            ownerName: "Ben Ortiz",
            ownerIsMe: false,
            viewedByMeTime: new Date(Date.UTC(2026, 5, 15, 11, 10)),
            modifiedTime: new Date(Date.UTC(2026, 5, 15, 11)),
            webViewURL: "https://drive.google.com/file/d/r2/view",
            rowActions: [AppModel.Open, AppModel.CopyLink],
            folderPath: [],
            downloadState: ({})
        })
    readonly property var recentFolder: ({
            id: "r3",
            name: "Budget reviews",
            mimeType: "application/vnd.google-apps.folder",
            ownerName: "Ana Lima",
            ownerIsMe: true,
            viewedByMeTime: new Date(Date.UTC(2026, 5, 15, 8, 45)),
            modifiedTime: new Date(Date.UTC(2026, 5, 12, 8)),
            parentID: "d1",
            webViewURL: "https://drive.google.com/drive/folders/r3",
            uploadFolderID: "r3",
            hasDownloadTarget: false,
            rowActions: [AppModel.Open, AppModel.CopyLink],
            folderPath: [
                { name: "My Drive", webViewURL: "https://drive.google.com/drive/my-drive" },
                { name: "Finance", webViewURL: "https://drive.google.com/drive/folders/d1" }
            ],
            downloadState: ({})
        })

    width: 680 + 2 * 40
    height: 720
    color: "#3b4452"

    QtObject {
        id: fakeSettings
        property int downloadPlace: 0
    }
    QtObject {
        id: fakeModel
        property int homeView: AppModel.Start
        property int statusKind: AppModel.Loaded
        property int rowAction: AppModel.Open
        property bool panelPresented: true
        readonly property bool isHome: true
        property bool hasMoreResults: true
        readonly property bool isLoadingMore: false
        readonly property bool showsBrowserSearchRow: true
        readonly property int fileType: Drive.All
        readonly property int mode: Drive.Name
        readonly property bool searchedFileText: false
        readonly property string query: ""
        readonly property string loadMoreRowID: "pondwick:load-more"
        readonly property string browserSearchRowID: "pondwick:continue-in-browser"
        readonly property QtObject settings: fakeSettings

        function chooseFilesToUpload() {}
        function run(id) {}
        function open(id, selects) {}
        function openFolder(url) {}
        function downloadAction(id) {}
        function copyLink(id) {}
        function download(id, selects) {}
        function cancelDownload(id) {}
        function uploadFiles(urls, folderID, name) {}
        function loadFolderPath(id) {}
    }
    QtObject {
        id: fakeApp
        readonly property QtObject model: fakeModel
        readonly property SampleResults recentFile: recentSample
        readonly property SampleResults results: recentResults
        readonly property string statusMessage: ""
        property string selection: ""
        readonly property string returnTarget: ""
        property string actionSelection: ""
        property string copiedLinkID: ""
    }
    SampleResults {
        id: recentResults
        rows: [page.recentWithFolder, page.recentWithoutFolder, page.recentFolder]
        selection: fakeApp.selection
        copiedLinkID: fakeApp.copiedLinkID
        showsOpenedTime: true
    }
    SampleResults {
        id: recentSample
        rows: [page.recentWithFolder]
        selection: fakeApp.selection
        copiedLinkID: fakeApp.copiedLinkID
        showsOpenedTime: true
    }
    SampleHomeRules {
        id: homeRules
        homeView: fakeModel.homeView
        status: fakeModel.statusKind
        recentFile: recentSample
    }
    SampleAreaRules {
        id: areaRules
        status: fakeModel.statusKind
        resultCount: recentResults.count
        isHome: true
        hasMoreResults: fakeModel.hasMoreResults
        showsBrowserSearchRow: fakeModel.showsBrowserSearchRow
        maxListHeight: 426
        selection: fakeApp.selection
        returnTarget: fakeApp.returnTarget
    }
    // The window's root view: the mark of the folder row that files are dragged over.
    QtObject {
        id: fakePanel
        property string dropFolderID: ""
    }

    Item {
        x: 40
        y: 40
        width: 680
        height: home.height

        ResultsBackground {
            anchors.fill: parent
        }
        HomeView {
            id: home
            width: parent.width
            app: fakeApp
            presenter: homeRules
            areaPresenter: areaRules
            dropFolderID: fakePanel.dropFolderID
            onDropFolderMarked: id => fakePanel.dropFolderID = id
        }
    }

    states: [
        State {
            name: "start"
        },
        State {
            name: "startWithoutFolder"
            PropertyChanges { target: recentSample; rows: [page.recentWithoutFolder] }
        },
        State {
            name: "startLoading"
            PropertyChanges { target: recentSample; rows: [] }
            PropertyChanges { target: fakeModel; statusKind: AppModel.Searching }
        },
        State {
            name: "startNoRecentFiles"
            PropertyChanges { target: recentSample; rows: [] }
        },
        State {
            name: "startRecentFileSelected"
            PropertyChanges { target: fakeApp; selection: "r1" }
        },
        State {
            name: "startActionSelected"
            PropertyChanges { target: fakeApp; actionSelection: "new-sheet" }
        },
        State {
            name: "startDragOverFolder"
            PropertyChanges { target: recentSample; rows: [page.recentFolder] }
            PropertyChanges { target: fakePanel; dropFolderID: "r3" }
        },
        State {
            name: "continue"
            PropertyChanges { target: fakeModel; homeView: AppModel.ContinueWork }
        },
        State {
            name: "upload"
            PropertyChanges { target: fakeModel; homeView: AppModel.Upload }
        },
        State {
            name: "startMenu"
            StateChangeScript {
                script: home.openMenu()
            }
        }
    ]
}
