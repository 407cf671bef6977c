pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The start screen, while the query is empty: the tab chips, then the chosen tab: Start (the most
// recent file and the quick actions), Continue (the recent files) or
// Upload (the invitation to drop files, whose button opens the file chooser).
Column {
    id: home

    // The app model's face (AppModelPresenter in the window, a stand-in in the gallery); app.model
    // is the AppModel.
    required property var app
    // The start screen's rules, and the results area's, which the Continue tab shows.
    required property HomeViewPresenter presenter
    required property ResultsAreaPresenter areaPresenter
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID

    readonly property var model: app.model

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)

    function mark(id: string) {
        home.dropFolderMarked(id);
    }
    // The most recent file's menu, as a right click in its middle opens it.
    function openMenu() {
        startView.openMenu();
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
        visible: home.presenter.showsStart
        app: home.app
        presenter: home.presenter
        dropFolderID: home.dropFolderID
        onDropFolderMarked: id => home.mark(id)
    }
    // The Continue tab's view goes here.
    Loader {
        id: continueSlot
        objectName: "continueSlot"
        width: home.width
        active: home.presenter.showsContinue
        visible: active
        Component.onCompleted: continueSlot.setSource(Qt.resolvedUrl("ContinueView.qml"), {
            app: home.app,
            presenter: home.areaPresenter
        })
    }
    Binding {
        target: continueSlot.item
        property: "dropFolderID"
        value: home.dropFolderID
        when: continueSlot.item !== null
    }
    Connections {
        target: continueSlot.item
        ignoreUnknownSignals: true
        function onDropFolderMarked(id: string) {
            home.mark(id);
        }
    }
    // The Upload tab's view, made the first time the tab shows: most starts never show it.
    KeptLoader {
        id: uploadSlot
        width: home.width
        visible: home.presenter.showsUpload
        Component.onCompleted: uploadSlot.setSource(Qt.resolvedUrl("../Uploads/UploadDropArea.qml"), {
            objectName: "uploadDropArea"
        })
    }
    Connections {
        target: uploadSlot.item
        ignoreUnknownSignals: true
        function onChoose() {
            home.model.chooseFilesToUpload();
        }
    }
}
