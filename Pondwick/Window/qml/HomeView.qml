pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The start screen, while the query is empty: the tab chips, then the chosen tab: Start (the most
// recent file and the quick actions), Continue (the recent files, which fill `continueSlot`) or
// Upload (the invitation to drop files, whose button opens the file chooser).
Column {
    id: home

    // The app model's face (AppModelPresenter); app.model is the AppModel.
    required property var app

    readonly property var model: app.model

    HomeViewPresenter {
        id: rules
        homeView: home.model.homeView
        status: home.model.statusKind
        recentFile: home.app.mostRecentFile
    }

    HomeChips {
        objectName: "homeChips"
        width: home.width
        model: home.model
    }
    StartView {
        objectName: "startView"
        width: home.width
        visible: rules.showsStart
        app: home.app
        presenter: rules
    }
    // The Continue tab's view goes here.
    Loader {
        objectName: "continueSlot"
        width: home.width
        active: rules.showsContinue
    }
    UploadDropArea {
        objectName: "uploadDropArea"
        width: home.width
        visible: rules.showsUpload
        onChoose: home.model.chooseFilesToUpload()
    }
}
