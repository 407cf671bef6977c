import QtQuick
import Pondwick

// What the search shows under the file-type chips, by the search status and whether the list is
// empty: the result list, a blank placeholder while the first page loads, or a message (no matches,
// with the browser row under it when the model offers it; a failed search). On the start view's
// Continue tab the same area shows the recent files with that tab's texts.
Column {
    id: area

    // The app model's face (AppModelPresenter) and the model; the window's PanelLayout.
    required property var app
    property var model: app.model
    required property var layout
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID
    // The height the result list takes here; 0 without a list.
    readonly property real listHeight: presenter.showsList ? list.height : 0

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)

    // The menu of the list's row at `index`, as a right click opens it.
    function openMenu(index: int) {
        list.openMenu(index);
    }

    ResultsAreaPresenter {
        id: presenter
        status: area.model.statusKind
        resultCount: area.app.results.count
        isHome: area.model.isHome
        hasMoreResults: area.model.hasMoreResults
        showsBrowserSearchRow: area.model.showsBrowserSearchRow
        maxListHeight: area.layout.maxListHeight
        fileType: area.model.fileType
        mode: area.model.mode
        searchedFileText: area.model.searchedFileText
        query: area.model.query
        errorMessage: area.app.statusMessage
    }

    ResultsList {
        id: list
        width: area.width
        height: visible ? implicitHeight : 0
        visible: presenter.showsList
        app: area.app
        model: area.model
        presenter: presenter
        dropFolderID: area.dropFolderID
        onDropFolderMarked: id => area.dropFolderMarked(id)
    }
    Item {
        objectName: "resultsPlaceholder"
        width: area.width
        height: presenter.placeholderHeight
        visible: presenter.showsPlaceholder
    }
    MessageView {
        objectName: "resultsMessage"
        width: area.width
        height: implicitHeight
        visible: presenter.showsMessage
        symbol: presenter.messageSymbol
        title: presenter.messageTitle
        detail: presenter.messageDetail
    }
    Item {
        width: area.width
        height: presenter.browserRowHeight + presenter.listMargin
        visible: presenter.showsBrowserRowUnderMessage

        BrowserSearchRow {
            objectName: "browserSearchRow"
            width: parent.width
            height: presenter.browserRowHeight
            title: presenter.browserTitle
            detail: presenter.browserDetail
            isSelected: area.app.selection === area.model.browserSearchRowID
            isReturnTarget: presenter.isReturnTarget(area.app.selection, area.app.returnTarget,
                                                     area.model.browserSearchRowID)
            showsDivider: false
            onActivated: area.model.continueInBrowser()
        }
    }
}
