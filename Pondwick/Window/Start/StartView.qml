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
    readonly property ResultListModel recent: app.recentFile
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)

    // The menu of the most recent file, as a right click in its middle opens it.
    function openMenu() {
        const row = recentRow.itemAt(0) as ResultRow;
        if (row)
            menu.openFor(row.rowID, start.recent.menuItems(row.rowID), recentEntry, recentEntry.width / 2,
                         recentEntry.height / 2);
    }

    WindowClock {
        id: clock
        shown: start.visible && start.model.panelPresented
    }
    // The row's dates are written against the window's clock, and the row shows the panel's mark.
    Binding {
        target: start.recent
        property: "now"
        value: clock.now
    }
    Binding {
        target: start.recent
        property: "dropFolderID"
        value: start.dropFolderID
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

        Repeater {
            id: recentRow
            model: start.recent

            delegate: ResultRow {
                id: row

                required property string uploadFolderID

                objectName: "recentFileRow"
                width: recentEntry.width
                height: recentEntry.height
                downloadHelp: row.downloadButtonHovered ? start.recent.downloadHelp(row.rowID) : ""

                // A newly shown file's folder path is looked up once.
                Component.onCompleted: start.recent.rowShown(row.rowID)
                onOpen: start.recent.open(row.rowID)
                onOpenFolder: item => start.recent.openFolder(row.rowID, item)
                onDownload: start.recent.download(row.rowID)
                onCopyLink: start.recent.copyLink(row.rowID)
                onMenuRequested: (x, y) => menu.openFor(row.rowID, start.recent.menuItems(row.rowID), row, x, y)

                overlay: FolderDrop {
                    anchors.fill: parent
                    presenter: rowRules
                    folderID: row.uploadFolderID
                    rowID: row.rowID
                    name: row.name
                    dropFolderID: start.dropFolderID
                    onMark: id => start.dropFolderMarked(id)
                    onUpload: (urls, folderID, name) => start.model.uploadFiles(urls, folderID, name)
                }
            }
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

    QuickActionList {
        id: quickActions
        selection: start.app.actionSelection
    }
    Repeater {
        model: quickActions

        QuickActionRow {
            id: action

            objectName: "quickAction:" + action.actionID
            width: start.width
            height: start.presenter.quickActionHeight
            onActivated: start.model.run(action.actionID)
        }
    }

    Item {
        width: start.width
        height: 2
    }

    ResultMenuSlot {
        id: menu
        model: start.model
        host: start
    }
}
