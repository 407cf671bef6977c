pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pondwick

// The upload rows at the top of the results panel, while the queue holds any item: one row per item
// in the queue's order, 58 points each, up to four rows tall (scrolling from five on), and a divider
// below. Each row's stop, retry and remove go to the queue; open, copy and the trash to the signals.
ColumnLayout {
    id: uploads

    // The upload queue (AppModel.uploads).
    property var queue
    // The identifier of the item whose link was copied a moment ago (AppModel.copiedUploadID).
    property string copiedID

    // Opens a finished item's file in the browser (AppModel.openUpload), by item identifier.
    signal open(var id)
    // Copies a finished item's link (AppModel.copyUploadLink), by item identifier.
    signal copyLink(var id)
    // Opens Google Drive's trash (AppModel.openGoogleDriveTrash).
    signal openTrash

    spacing: 0

    UploadListPresenter {
        id: presenter
        count: list.count
    }

    ListView {
        id: list
        objectName: "uploadList"
        Layout.topMargin: 10
        Layout.fillWidth: true
        Layout.preferredHeight: presenter.height
        model: uploads.queue
        interactive: presenter.scrolls
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: presenter.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        delegate: UploadRow {
            id: upload

            required property var model

            width: ListView.view.width
            height: presenter.rowHeight
            item: upload.model
            linkCopied: presenter.isCopied(upload.model.id, uploads.copiedID)
            onCancel: uploads.queue.cancel(upload.model.id)
            onRetry: uploads.queue.retry(upload.model.id)
            onRemove: uploads.queue.remove(upload.model.id)
            onOpen: uploads.open(upload.model.id)
            onCopyLink: uploads.copyLink(upload.model.id)
            onOpenTrash: uploads.openTrash()
        }
    }

    Rectangle {
        Layout.topMargin: 4
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
}
