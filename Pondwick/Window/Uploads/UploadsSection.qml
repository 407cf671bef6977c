pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pondwick

// The upload rows at the top of the results panel, while the queue holds any item: one row per item
// in the queue's order, 58 points each, up to four rows tall (scrolling from five on), and a divider
// below. Each row's controls run their action on the list's model by the item's id.
ColumnLayout {
    id: uploads

    // The upload rows (the app model face's uploads).
    required property UploadListModel rows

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
        model: uploads.rows
        interactive: presenter.scrolls
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ListScrollBar {
            id: scrollBar
            parent: list
            flickable: list
            visible: presenter.scrolls && scrollBar.scrolls
        }

        delegate: UploadRow {
            id: upload

            width: ListView.view.width
            height: presenter.rowHeight
            onPerform: action => uploads.rows.perform(upload.itemID, action)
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
