import QtQuick
import Pondwick
import PondwickGallery

// The search window's root view in each account state, with the search field and the footer, over a
// stand-in model. The results panel's place stays empty here: its views fill it.
Rectangle {
    id: page

    width: 1100 + 128
    height: 800
    color: "#3b4452"

    QtObject {
        id: fakeSettings
        property bool animatesPanel: false
        property bool usesLargeView: false
    }
    QtObject {
        id: fakeModel
        property int account: 0 // AppModel.Checking; the states set the others
        property int statusKind: 2 // AppModel.Loaded
        property bool isHome: true
        property string query: ""
        property int mode: 0 // Drive.Name
        property bool panelPresented: true
        property int focusRequest: 0
        property bool searchedFileText: false
        property bool incompleteSearch: false
        property bool hasMoreResults: false
        property bool isLoadingMore: false
        property bool showsBrowserSearchRow: false
        property int homeView: 0 // AppModel.Start
        property int fileType: 0 // Drive.All
        property int rowAction: 0 // AppModel.Open
        readonly property string loadMoreRowID: "pondwick:load-more"
        readonly property string browserSearchRowID: "pondwick:continue-in-browser"
        readonly property QtObject settings: fakeSettings

        function moveSelection(by) { return false }
        function moveRowAction(by) { return false }
        function moveHomeView(by) {}
        function openSelection() {}
        function signIn() {}
        function cancelSignIn() {}
        function uploadFiles(urls) {}
        function chooseFilesToUpload() {}
        function run(id) {}
        function open(id, selects) {}
        function openFolder(url) {}
        function downloadAction(id) {}
        function copyLink(id) {}
        function loadFolderPath(id) {}
    }
    SampleResults {
        id: fakeResults
    }
    SampleResults {
        id: fakeRecentFile
    }
    SampleUploads {
        id: fakeUploads
    }
    QtObject {
        id: fakeApp
        readonly property QtObject model: fakeModel
        readonly property QtObject results: fakeResults
        property string signInErrorMessage: ""
        property string openNote: ""
        property string statusMessage: ""
        property string selection: ""
        property string returnTarget: ""
        readonly property QtObject recentFile: fakeRecentFile
        readonly property QtObject uploads: fakeUploads
        property string actionSelection: ""
        property string copiedLinkID: ""
        readonly property QtObject colors: QtObject {
            readonly property color red: Qt.rgba(0.918, 0.263, 0.208, 1)
            readonly property color blue: Qt.rgba(0.259, 0.522, 0.957, 1)
        }
    }
    QtObject {
        id: fakeLayout
        property bool isLarge: false
        property real contentWidth: 680
        property real maxListHeight: 426
    }
    QtObject {
        id: fakeController
        function setHeight(height) {}
        function setListHeight(height) {}
        function handleEscape() {}
    }
    QtObject {
        id: fakeMotion
        property bool reduceMotion: false
    }

    // The large view's backdrop dims the screen; stand in for it here.
    Rectangle {
        anchors.fill: parent
        visible: fakeLayout.isLarge
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    SearchPanelView {
        id: view
        app: fakeApp
        layout: fakeLayout
        controller: fakeController
        motion: fakeMotion
    }

    states: [
        State {
            name: "checking"
        },
        State {
            name: "missingConfiguration"
            PropertyChanges { target: fakeModel; account: AppModel.MissingConfiguration }
        },
        State {
            name: "signedOut"
            PropertyChanges { target: fakeModel; account: AppModel.SignedOut }
        },
        State {
            name: "signedOutAfterError"
            PropertyChanges { target: fakeModel; account: AppModel.SignedOut }
            PropertyChanges { target: fakeApp; signInErrorMessage: "Your sign-in expired. Connect the account again." }
        },
        State {
            name: "signedOutLongError"
            PropertyChanges { target: fakeModel; account: AppModel.SignedOut }
            PropertyChanges {
                target: fakeApp
                signInErrorMessage: "Google returned HTTP 400: The OAuth client was not found. Check the client ID that scripts/make-client-config wrote, then try again."
            }
        },
        State {
            name: "signingIn"
            PropertyChanges { target: fakeModel; account: AppModel.SigningIn }
        },
        State {
            name: "signedInStart"
            PropertyChanges { target: fakeModel; account: AppModel.SignedIn }
        },
        State {
            name: "signedInSearching"
            PropertyChanges { target: fakeModel; account: AppModel.SignedIn; isHome: false; query: "quarterly plan"; statusKind: AppModel.Searching }
        },
        State {
            name: "signedInAllText"
            PropertyChanges { target: fakeModel; account: AppModel.SignedIn; isHome: false; query: "budget"; mode: Drive.IndexedText; searchedFileText: true }
            PropertyChanges {
                target: fakeResults
                rows: [
                    { id: "b1", name: "Budget 2026.xlsx", mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ownerName: "Ana Lima", ownerIsMe: true, createdTime: new Date(Date.UTC(2026, 0, 12, 9)), hasDownloadTarget: true },
                    { id: "b2", name: "Budget notes", mimeType: "application/vnd.google-apps.document", ownerName: "Rui Costa", createdTime: new Date(Date.UTC(2025, 10, 3, 15)) },
                    { id: "b3", name: "Budget", mimeType: "application/vnd.google-apps.folder", ownerName: "Ana Lima", ownerIsMe: true, createdTime: new Date(Date.UTC(2024, 4, 20, 8)), uploadFolderID: "b3" }
                ]
            }
        },
        State {
            name: "footerNoteTruncated"
            PropertyChanges { target: fakeModel; account: AppModel.SignedIn; isHome: false; query: "report" }
            PropertyChanges {
                target: fakeApp
                openNote: "Saved “Quarterly report for the board, final version with every appendix and the notes from the last meeting.pdf” to Downloads."
            }
        },
        State {
            name: "largeView"
            PropertyChanges { target: fakeModel; account: AppModel.SignedIn; isHome: false; query: "report"; incompleteSearch: true }
            PropertyChanges { target: fakeLayout; isLarge: true; contentWidth: 1100 }
        },
        State {
            name: "largeViewSignedOut"
            PropertyChanges { target: fakeModel; account: AppModel.SignedOut }
            PropertyChanges { target: fakeLayout; isLarge: true; contentWidth: 1100 }
        }
    ]
}
