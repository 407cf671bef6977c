pragma ComponentBehavior: Bound

import QtQuick
import Pondwick

// The scrolling list of the results area and the Continue tab: one row per result, then the Load
// More row while more pages exist and the row that continues in the browser while the model offers
// it, 4 points above the first and below the last. The selected row is kept in view. A click opens
// a result (and selects it), a right click opens its menu, and files dropped on a folder row go
// into that folder. Every action is one call on the model.
Item {
    id: root

    // The app model's face (AppModelPresenter) and the model; the area's presenter.
    required property var app
    property var model: app.model
    readonly property ResultListModel results: app.results
    required property ResultsAreaPresenter presenter
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)
    // The row at `index` is to open its menu.
    signal menuRequested(int index)

    implicitHeight: root.presenter.listHeight
    opacity: root.presenter.listOpacity

    WindowClock {
        id: clock
        shown: root.visible
    }
    // The rows' dates are written against the window's clock, and the rows show the panel's mark.
    Binding {
        target: root.results
        property: "now"
        value: clock.now
        when: root.visible
    }
    Binding {
        target: root.results
        property: "dropFolderID"
        value: root.dropFolderID
        when: root.visible
    }

    // The row with that id scrolled into view by the smallest movement; the last two rows stand at
    // the end of the list.
    function reveal(id: string) {
        if (id === "")
            return;
        const index = root.results.indexOf(id);
        if (index >= 0)
            list.positionViewAtIndex(index, ListView.Contain);
        else if (id === root.model.loadMoreRowID)
            root.contain(loadMoreRow);
        else if (id === root.model.browserSearchRowID)
            root.contain(browserRow);
    }
    // One of the last two rows scrolled whole into view, by the smallest movement.
    function contain(row: Item) {
        const top = end.y + row.y;
        const bottom = top + row.height;
        if (top < list.contentY)
            list.contentY = top;
        else if (bottom > list.contentY + list.height)
            list.contentY = bottom - list.height;
    }

    // The menu of the row at `index`, as a right click in its middle opens it.
    function openMenu(index: int) {
        root.menuRequested(index);
    }

    Connections {
        target: root.app
        function onSelectionChanged() {
            root.reveal(root.app.selection);
        }
    }

    ListView {
        id: list
        objectName: "resultsListView"
        anchors.fill: parent
        clip: true
        topMargin: root.presenter.listMargin
        bottomMargin: root.presenter.listMargin + end.height
        boundsBehavior: Flickable.StopAtBounds
        // No rows are built while the list is hidden: a row asks for its folder path when shown.
        model: root.visible ? root.results : null

        ListScrollBar {
            parent: list
            flickable: list
        }

        delegate: ResultRow {
            id: entry

            required property int index
            required property string uploadFolderID

            objectName: "resultRow"
            width: ListView.view.width
            height: root.presenter.resultRowHeight
            downloadHelp: entry.downloadButtonHovered ? root.results.downloadHelp(entry.rowID) : ""

            // The path is asked for when the row is first shown; the model asks once per folder.
            Component.onCompleted: root.results.rowShown(entry.rowID)
            onOpen: root.results.open(entry.rowID)
            onOpenFolder: item => root.results.openFolder(entry.rowID, item)
            onDownload: root.results.download(entry.rowID)
            onCopyLink: root.results.copyLink(entry.rowID)
            onMenuRequested: (x, y) => menu.openFor(entry.rowID, root.results.menuItems(entry.rowID), entry, x, y)

            Connections {
                target: root
                function onMenuRequested(index: int) {
                    if (index === entry.index)
                        menu.openFor(entry.rowID, root.results.menuItems(entry.rowID), entry, entry.width / 2,
                                     entry.height / 2);
                }
            }

            overlay: FolderDrop {
                anchors.fill: parent
                presenter: root.presenter
                folderID: entry.uploadFolderID
                rowID: entry.rowID
                name: entry.name
                dropFolderID: root.dropFolderID
                onMark: id => root.dropFolderMarked(id)
                onUpload: (urls, folderID, name) => root.model.uploadFiles(urls, folderID, name)
            }
        }

        // The last two rows follow the results inside the scrolled content; the space below the
        // results holds them.
        Column {
            id: end
            parent: list.contentItem
            y: list.originY + list.count * root.presenter.resultRowHeight
            width: list.width

            Item {
                id: loadMoreRow
                width: parent.width
                height: root.presenter.loadMoreRowHeight
                visible: root.model.hasMoreResults

                LoadMoreRow {
                    objectName: "loadMoreRow"
                    anchors.fill: parent
                    title: root.presenter.loadMoreTitle
                    isLoading: root.model.isLoadingMore
                    isSelected: root.app.selection === root.model.loadMoreRowID
                    onActivated: root.model.loadMore()
                }
            }
            Item {
                id: browserRow
                width: parent.width
                height: root.presenter.browserRowHeight
                visible: root.model.showsBrowserSearchRow

                BrowserSearchRow {
                    objectName: "browserSearchRow"
                    anchors.fill: parent
                    title: root.presenter.browserTitle
                    detail: root.presenter.browserDetail
                    isSelected: root.app.selection === root.model.browserSearchRowID
                    isReturnTarget: root.presenter.isReturnTarget(root.app.selection, root.app.returnTarget,
                                                                  root.model.browserSearchRowID)
                    showsDivider: true
                    onActivated: root.model.continueInBrowser()
                }
            }
        }
    }

    ResultMenuSlot {
        id: menu
        model: root.model
        host: root
    }
}
