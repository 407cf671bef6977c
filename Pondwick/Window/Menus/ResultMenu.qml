pragma ComponentBehavior: Bound

import QtQuick
import QtQml.Models
// The controls first, with the desktop's style: a first import naming a style makes it every
// view's; the menu's own types then come from the basic style, imported after.
import QtQuick.Controls
import QtQuick.Controls.Basic
import Pondwick

// A result's menu, drawn inside the window: the window keeps the keyboard focus, and the item that
// had it gets it back when the menu closes. The result lists and the start screen's most recent
// file open the same menu; each item is one call on the model.
Menu {
    id: menu
    objectName: "resultMenu"

    // The app model (AppModel), whose commands the items call.
    required property var model

    property string rowID
    property var items: []
    property Item returnFocus

    // Opens with the items the row's list gives (ResultListModel.menuItems); a row with no item
    // opens nothing.
    function openFor(rowID: string, items: var, over: Item, x: real, y: real) {
        menu.rowID = rowID;
        menu.items = items;
        if (menu.items.length === 0)
            return;
        menu.returnFocus = over.Window.activeFocusItem;
        menu.popup(over, x, y);
    }

    onClosed: {
        if (menu.returnFocus)
            menu.returnFocus.forceActiveFocus();
        menu.returnFocus = null;
    }

    topPadding: 5
    bottomPadding: 5
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: WindowStyle.panelGlass
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    Instantiator {
        model: menu.items
        delegate: MenuItem {
            id: item

            required property var modelData

            text: item.modelData.title
            implicitHeight: 30
            leftPadding: 14
            rightPadding: 14
            contentItem: Text {
                text: item.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: "white"
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                x: 5
                width: item.width - 10
                radius: 5
                color: item.highlighted ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
            }
            onTriggered: {
                switch (item.modelData.command) {
                case ResultMenuItems.Download:
                    menu.model.download(menu.rowID, true);
                    break;
                case ResultMenuItems.Reveal:
                    menu.model.downloadAction(menu.rowID);
                    break;
                case ResultMenuItems.StopDownload:
                    menu.model.cancelDownload(menu.rowID);
                    break;
                case ResultMenuItems.CopyLink:
                    menu.model.copyLink(menu.rowID);
                    break;
                }
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
        onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
    }
}
