import QtQuick
import Pondwick

// Makes a folder row (a folder, or a shortcut to one) a drop target of its own: files dragged over
// it mark the row for the panel, and a drop hands every URL over in one upload into that folder.
// A row without a folder to upload into takes no drags; they stay with the panel's own target.
DropArea {
    id: drop

    // The rules of the mark.
    required property ResultsAreaPresenter presenter
    // The folder the files go into (the result's uploadFolderID); empty: not a drop target.
    property string folderID
    // The row's result id, which the mark names, and the name the upload shows.
    property string rowID
    property string name
    // The panel's mark: the row that files are dragged over; empty when none.
    property string dropFolderID

    // The panel's mark is to change to `id`.
    signal mark(string id)
    // The files dropped, in their order, for the folder.
    signal upload(var urls, string folderID, string name)

    enabled: drop.folderID !== ""
    keys: ["text/uri-list"]

    onEntered: drop.mark(drop.rowID)
    // A late leave of this row never clears the mark of the row the drag went on to.
    onExited: drop.mark(drop.presenter.dropFolderAfterLeave(drop.dropFolderID, drop.rowID))
    onDropped: event => {
        drop.upload(event.urls, drop.folderID, drop.name);
        event.accept(Qt.CopyAction);
        drop.mark(drop.presenter.dropFolderAfterLeave(drop.dropFolderID, drop.rowID));
    }
}
