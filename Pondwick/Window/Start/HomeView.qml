pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The start screen, while the query is empty: the tab chips, then the chosen tab: Start (the most
// recent file and the quick actions), Continue (the recent files) or
// Upload (the invitation to drop files, whose button opens the file chooser).
Column {
    id: home

    // The app model's face (AppModelPresenter); app.model is the AppModel.
    required property var app
    // The window's PanelLayout, and the root view that holds the folder row files are dragged over.
    required property var layout
    property var panel

    readonly property var model: app.model

    // The panel's mark of the folder row that files are dragged over.
    function mark(id: string) {
        if (home.panel)
            home.panel.dropFolderID = id;
    }
    // The most recent file's menu, as a right click in its middle opens it.
    function openMenu() {
        startView.openMenu();
    }

    HomeViewPresenter {
        id: rules
        homeView: home.model.homeView
        status: home.model.statusKind
        recentFile: home.app.recentFile
    }

    HomeChips {
        objectName: "homeChips"
        width: home.width
        model: home.model
    }
    StartView {
        id: startView
        objectName: "startView"
        width: home.width
        visible: rules.showsStart
        app: home.app
        presenter: rules
        dropFolderID: home.panel ? home.panel.dropFolderID : ""
        onDropFolderMarked: id => home.mark(id)
    }
    // The Continue tab's view goes here.
    Loader {
        id: continueSlot
        objectName: "continueSlot"
        width: home.width
        active: rules.showsContinue
        visible: active
        Component.onCompleted: continueSlot.setSource(Qt.resolvedUrl("ContinueView.qml"), {
            app: home.app,
            layout: home.layout
        })
    }
    Binding {
        target: continueSlot.item
        property: "dropFolderID"
        value: home.panel ? home.panel.dropFolderID : ""
        when: continueSlot.item !== null
    }
    Connections {
        target: continueSlot.item
        ignoreUnknownSignals: true
        function onDropFolderMarked(id: string) {
            home.mark(id);
        }
    }
    UploadDropArea {
        objectName: "uploadDropArea"
        width: home.width
        visible: rules.showsUpload
        onChoose: home.model.chooseFilesToUpload()
    }
}
