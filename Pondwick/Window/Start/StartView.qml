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
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)

    // A newly shown file's folder path is looked up once.
    onRecentIDChanged: start.loadFolderPath()
    Component.onCompleted: start.loadFolderPath()

    function loadFolderPath() {
        if (start.recentID !== "")
            start.model.loadFolderPath(start.recentID);
    }

    // The menu of the most recent file, as a right click in its middle opens it.
    function openMenu() {
        menu.openFor(start.recentFile, recentEntry, recentEntry.width / 2, recentEntry.height / 2);
    }

    WindowClock {
        id: clock
        shown: start.visible && start.model.panelPresented
    }
    // The menu and drop rules of the result lists.
    ResultsAreaPresenter {
        id: rowRules
    }

    // The most recent file: a full result row, as in the lists; a click on its body opens the file,
    // a right click opens its menu, and files dropped on a folder go into that folder.
    Item {
        id: recentEntry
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
            isDropTarget: rowRules.isDropTarget(start.dropFolderID, start.recentID)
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
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: point => menu.openFor(start.recentFile, recentEntry, point.position.x, point.position.y)
        }
        FolderDrop {
            anchors.fill: parent
            presenter: rowRules
            folderID: start.recentFile.uploadFolderID ?? ""
            rowID: start.recentID
            name: start.recentFile.name ?? ""
            dropFolderID: start.dropFolderID
            onMark: id => start.dropFolderMarked(id)
            onUpload: (urls, folderID, name) => start.model.uploadFiles(urls, folderID, name)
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

    ResultMenu {
        id: menu
        model: start.model
    }
}
