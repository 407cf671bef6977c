import QtQuick
import Pondwick
import PondwickGallery

// The results area under a search (left) and the start view's Continue tab (right) over stand-in
// models: the list with folder paths, Load More and the browser row, each message, a failed search,
// a drag over a folder row and a result's menu.
Rectangle {
    id: page

    readonly property var projects: [
        { name: "My Drive", webViewURL: "https://drive.google.com/drive/my-drive" },
        { name: "Projects", webViewURL: "https://drive.google.com/drive/folders/p1" },
        { name: "Finance", webViewURL: "https://drive.google.com/drive/folders/p2" }
    ]
    readonly property var files: [
        { id: "r1", name: "Quarterly budget 2026.pdf", mimeType: "application/pdf", ownerName: "Ana Lima", ownerIsMe: true, createdTime: new Date(Date.UTC(2026, 2, 5, 9)), viewedByMeTime: new Date(Date.UTC(2026, 5, 15, 9)), parentID: "p2", webViewURL: "https://drive.google.com/file/d/r1/view", size: 2400000, hasDownloadTarget: true, folderPath: page.projects },
        { id: "r2", name: "Budget planning", mimeType: "application/vnd.google-apps.spreadsheet", ownerName: "Rui Costa", ownerIsMe: false, createdTime: new Date(Date.UTC(2025, 10, 20, 16)), viewedByMeTime: new Date(Date.UTC(2026, 5, 14, 12)), parentID: "p1", webViewURL: "https://drive.google.com/file/d/r2/view", hasDownloadTarget: false, folderPath: page.projects.slice(0, 2) },
        { id: "r3", name: "Budget reviews", mimeType: "application/vnd.google-apps.folder", ownerName: "Ana Lima", ownerIsMe: true, createdTime: new Date(Date.UTC(2024, 4, 20, 8)), viewedByMeTime: new Date(Date.UTC(2026, 5, 10, 8)), parentID: "p1", webViewURL: "https://drive.google.com/drive/folders/r3", uploadFolderID: "r3", hasDownloadTarget: false, folderPath: page.projects.slice(0, 2) },
        { id: "r4", name: "Budget notes.docx", mimeType: "application/vnd.openxmlformats-officedocument.wordprocessingml.document", ownerName: "Ana Lima", ownerIsMe: true, createdTime: new Date(Date.UTC(2023, 1, 2, 10)), viewedByMeTime: new Date(Date.UTC(2026, 4, 1, 10)), webViewURL: "https://drive.google.com/file/d/r4/view", size: 48000, hasDownloadTarget: true, downloadState: { kind: 0, fraction: 0.4 } }
    ]
    readonly property date now: new Date(Date.UTC(2026, 5, 15, 12, 0))

    width: 680 * 2 + 60
    height: 560
    color: "#3b4452"

    QtObject {
        id: fakeSettings
        property int downloadPlace: 0
    }
    component FakeModel: QtObject {
        property int statusKind: AppModel.Loaded
        property bool isHome: false
        property bool hasMoreResults: false
        property bool isLoadingMore: false
        property bool showsBrowserSearchRow: true
        property int fileType: Drive.All
        property int mode: Drive.Name
        property bool searchedFileText: false
        property string query: "budget"
        property int rowAction: AppModel.Open
        readonly property string loadMoreRowID: "pondwick:load-more"
        readonly property string browserSearchRowID: "pondwick:continue-in-browser"
        property QtObject settings

        function loadFolderPath(id) {}
    }
    component FakeApp: QtObject {
        required property QtObject model
        required property SampleResults results
        property string statusMessage: ""
        property string selection: ""
        property string returnTarget: ""
        property string copiedLinkID: ""
    }

    FakeModel {
        id: searchModel
        settings: fakeSettings
    }
    SampleResults {
        id: searchResults
        rows: page.files
        now: page.now
        selection: searchApp.selection
        returnTarget: searchApp.returnTarget
        copiedLinkID: searchApp.copiedLinkID
        rowAction: searchModel.rowAction
        showsOpenedTime: searchModel.isHome
    }
    FakeApp {
        id: searchApp
        model: searchModel
        results: searchResults
        returnTarget: "r1"
    }
    FakeModel {
        id: homeModel
        settings: fakeSettings
        isHome: true
        query: ""
        hasMoreResults: true
    }
    SampleResults {
        id: homeResults
        rows: page.files.slice(0, 3)
        now: page.now
        selection: homeApp.selection
        returnTarget: homeApp.returnTarget
        copiedLinkID: homeApp.copiedLinkID
        rowAction: homeModel.rowAction
        showsOpenedTime: homeModel.isHome
    }
    FakeApp {
        id: homeApp
        model: homeModel
        results: homeResults
    }
    component AreaRules: SampleAreaRules {
        required property FakeModel model
        required property FakeApp app
        status: model.statusKind
        resultCount: app.results.count
        isHome: model.isHome
        hasMoreResults: model.hasMoreResults
        showsBrowserSearchRow: model.showsBrowserSearchRow
        maxListHeight: 426
        fileType: model.fileType
        mode: model.mode
        searchedFileText: model.searchedFileText
        query: model.query
        errorMessage: app.statusMessage
        selection: app.selection
        returnTarget: app.returnTarget
    }
    AreaRules {
        id: searchRules
        model: searchModel
        app: searchApp
    }
    AreaRules {
        id: homeRules
        model: homeModel
        app: homeApp
    }

    Rectangle {
        x: 20
        y: 20
        width: 680
        height: search.height
        radius: 30
        color: WindowStyle.panelGlass

        ResultsArea {
            id: search
            objectName: "search"
            width: parent.width
            app: searchApp
            presenter: searchRules
        }
    }
    Rectangle {
        x: 680 + 40
        y: 20
        width: 680
        height: recent.height
        radius: 30
        color: WindowStyle.panelGlass

        ContinueView {
            id: recent
            width: parent.width
            app: homeApp
            presenter: homeRules
        }
    }

    states: [
        State {
            name: "loaded"
        },
        State {
            name: "selectedSecond"
            PropertyChanges { target: searchApp; selection: "r2" }
        },
        State {
            name: "loadMoreLoading"
            PropertyChanges { target: searchModel; hasMoreResults: true; isLoadingMore: true }
            PropertyChanges { target: searchApp; selection: "pondwick:load-more" }
            PropertyChanges { target: homeModel; isLoadingMore: true }
        },
        State {
            name: "searchingDimmed"
            PropertyChanges { target: searchModel; statusKind: AppModel.Searching }
            PropertyChanges { target: homeModel; statusKind: AppModel.Searching }
            PropertyChanges { target: homeResults; rows: [] }
        },
        State {
            name: "noMatchesName"
            PropertyChanges { target: searchResults; rows: [] }
            PropertyChanges { target: homeResults; rows: [] }
            PropertyChanges { target: homeModel; showsBrowserSearchRow: false }
        },
        State {
            name: "noMatchesType"
            PropertyChanges { target: searchResults; rows: [] }
            PropertyChanges { target: searchModel; fileType: Drive.Sheets }
            PropertyChanges { target: searchApp; returnTarget: "pondwick:continue-in-browser" }
        },
        State {
            name: "noMatchesFileText"
            PropertyChanges { target: searchResults; rows: [] }
            PropertyChanges { target: searchModel; searchedFileText: true; mode: Drive.IndexedText; showsBrowserSearchRow: false }
        },
        State {
            name: "noMatchesAllText"
            PropertyChanges { target: searchResults; rows: [] }
            PropertyChanges { target: searchModel; mode: Drive.IndexedText }
        },
        State {
            name: "failed"
            PropertyChanges { target: searchModel; statusKind: AppModel.Failed; showsBrowserSearchRow: false }
            PropertyChanges { target: searchApp; statusMessage: "Google Drive is busy. Try again in a minute." }
            PropertyChanges { target: homeModel; statusKind: AppModel.Failed; showsBrowserSearchRow: false }
            PropertyChanges { target: homeApp; statusMessage: "You are offline. Check the connection." }
        },
        State {
            name: "idle"
            PropertyChanges { target: homeModel; statusKind: AppModel.Idle; showsBrowserSearchRow: false }
            PropertyChanges { target: homeResults; rows: [] }
        },
        State {
            name: "dragOverFolder"
            PropertyChanges { target: search; dropFolderID: "r3" }
        },
        State {
            name: "contextMenu"
            StateChangeScript {
                script: search.openMenu(3)
            }
        }
    ]
}
