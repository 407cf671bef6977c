pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The start screen's Start tab: the most recently opened file (or a blank entry while the recent
// files load) over a divider, then the six quick actions, 60 points each, and 2 points below them.
Column {
    id: start

    // The app model's face (AppModelPresenter); app.model is the AppModel.
    required property var app
    // The start screen's rules, shared with the view around it.
    required property HomeViewPresenter presenter

    readonly property var model: app.model
    readonly property var recentFile: app.mostRecentFile
    readonly property string recentID: recentFile.id ?? ""

    // A newly shown file's folder path is looked up once.
    onRecentIDChanged: start.loadFolderPath()
    Component.onCompleted: start.loadFolderPath()

    function loadFolderPath() {
        if (start.recentID !== "")
            start.model.loadFolderPath(start.recentID);
    }

    WindowClock {
        id: clock
        shown: start.visible && start.model.panelPresented
    }

    // The most recent file: a full result row; a click on its body opens the file.
    Item {
        objectName: "recentFileEntry"
        width: start.width
        height: start.presenter.topEntryHeight
        visible: start.presenter.topEntry === HomeViewPresenter.RecentFile

        ResultRow {
            objectName: "recentFileRow"
            anchors.fill: parent
            result: start.recentFile
            folderPath: start.recentFile.folderPath ?? []
            downloadState: start.recentFile.downloadState ?? ({})
            now: clock.now
            isSelected: start.recentID !== "" && start.app.selection === start.recentID
            rowAction: start.model.rowAction
            linkCopied: start.recentID !== "" && start.app.copiedLinkID === start.recentID
            showsOpenedTime: true
            settings: start.model.settings
            onOpen: start.model.open(start.recentID, true)
            onOpenFolder: url => start.model.openFolder(url)
            onDownload: start.model.downloadAction(start.recentID)
            onCopyLink: start.model.copyLink(start.recentID)
        }
        TapHandler {
            onTapped: start.model.open(start.recentID, true)
        }
    }
    Item {
        objectName: "recentFilePlaceholder"
        width: start.width
        height: start.presenter.topEntryHeight
        visible: start.presenter.topEntry === HomeViewPresenter.Placeholder
    }
    Item {
        objectName: "startDivider"
        width: start.width
        height: 4 + 1 + 4
        visible: start.presenter.showsDivider

        Rectangle {
            x: 24
            y: 4
            width: parent.width - 2 * 24
            height: 1
            color: Qt.rgba(1, 1, 1, 0.1)
        }
    }

    Repeater {
        model: start.app.quickActions

        // The whole row's rectangle takes the tap.
        Item {
            id: entry

            required property var modelData

            objectName: "quickAction:" + modelData.id
            width: start.width
            height: start.presenter.quickActionHeight

            QuickActionRow {
                anchors.fill: parent
                action: entry.modelData
                isSelected: start.app.actionSelection === entry.modelData.id
                Accessible.onPressAction: start.model.run(entry.modelData.id)
            }
            TapHandler {
                onTapped: start.model.run(entry.modelData.id)
            }
        }
    }

    Item {
        width: start.width
        height: 2
    }
}
