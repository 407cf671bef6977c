import QtQuick
import Pondwick

// The start screen on the results panel, over a stand-in model: each tab, the Start tab's top entry
// in each of its forms, and a selected quick action or recent file.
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

    width: 680 + 2 * 40
    height: 660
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
        readonly property QtObject settings: fakeSettings

        function chooseFilesToUpload() {}
        function run(id) {}
        function open(id, selects) {}
        function openFolder(url) {}
        function downloadAction(id) {}
        function copyLink(id) {}
        function loadFolderPath(id) {}
    }
    ListRowPresenter {
        id: actionTable
    }
    QtObject {
        id: fakeApp
        readonly property QtObject model: fakeModel
        property var mostRecentFile: page.recentWithFolder
        readonly property var quickActions: actionTable.quickActions
        property string selection: ""
        property string actionSelection: ""
        property string copiedLinkID: ""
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
        }
    }

    states: [
        State {
            name: "start"
        },
        State {
            name: "startWithoutFolder"
            PropertyChanges { target: fakeApp; mostRecentFile: page.recentWithoutFolder }
        },
        State {
            name: "startLoading"
            PropertyChanges { target: fakeApp; mostRecentFile: ({}) }
            PropertyChanges { target: fakeModel; statusKind: AppModel.Searching }
        },
        State {
            name: "startNoRecentFiles"
            PropertyChanges { target: fakeApp; mostRecentFile: ({}) }
        },
        State {
            name: "startRecentFileSelected"
            PropertyChanges { target: fakeApp; selection: "r1" }
        },
        State {
            name: "startActionSelected"
            PropertyChanges { target: fakeApp; actionSelection: actionTable.quickActions[1].id }
        },
        State {
            name: "continue"
            PropertyChanges { target: fakeModel; homeView: AppModel.ContinueWork }
        },
        State {
            name: "upload"
            PropertyChanges { target: fakeModel; homeView: AppModel.Upload }
        }
    ]
}
