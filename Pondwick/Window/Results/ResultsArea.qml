import QtQuick
import Pondwick

// What the search shows under the file-type chips, by the search status and whether the list is
// empty: the result list, a blank placeholder while the first page loads, or a message (no matches,
// with the browser row under it when the model offers it; a failed search). On the start view's
// Continue tab the same area shows the recent files with that tab's texts.
Column {
    id: area

    // The app model's face (AppModelPresenter in the window, a stand-in in the gallery) and the
    // model; the area's rules, which follow the model.
    required property var app
    readonly property var model: app.model
    required property ResultsAreaPresenter presenter
    // The folder row that dragged files are over (the panel's mark); empty when none.
    property string dropFolderID
    // The height the result list takes here; 0 without a list.
    readonly property real listHeight: area.presenter.showsList ? list.height : 0

    // The panel's mark is to change to `id`.
    signal dropFolderMarked(string id)

    // The menu of the list's row at `index`, as a right click opens it.
    function openMenu(index: int) {
        list.openMenu(index);
    }

    ResultsList {
        id: list
        width: area.width
        height: visible ? implicitHeight : 0
        visible: area.presenter.showsList
        app: area.app
        model: area.model
        presenter: area.presenter
        dropFolderID: area.dropFolderID
        onDropFolderMarked: id => area.dropFolderMarked(id)
    }
    Item {
        objectName: "resultsPlaceholder"
        width: area.width
        height: area.presenter.placeholderHeight
        visible: area.presenter.showsPlaceholder
    }
    MessageView {
        objectName: "resultsMessage"
        width: area.width
        height: implicitHeight
        visible: area.presenter.showsMessage
        symbol: area.presenter.messageSymbol
        title: area.presenter.messageTitle
        detail: area.presenter.messageDetail
    }
    Item {
        width: area.width
        height: area.presenter.browserRowHeight + area.presenter.listMargin
        visible: area.presenter.showsBrowserRowUnderMessage

        BrowserSearchRow {
            objectName: "browserSearchRow"
            width: parent.width
            height: area.presenter.browserRowHeight
            title: area.presenter.browserTitle
            detail: area.presenter.browserDetail
            isSelected: area.presenter.browserRowSelected
            isReturnTarget: area.presenter.browserRowIsReturnTarget
            showsDivider: false
            onActivated: area.model.continueInBrowser()
        }
    }
}
