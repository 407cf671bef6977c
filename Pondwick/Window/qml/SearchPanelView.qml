import QtQuick
import Pondwick

// The search window's one root item, made once by the window and kept for the life of the process.
//
// What the window gives it (required properties, set when it is made):
//   model      - the app model (AppModel): every state the views show, every action they call.
//   settings   - the preferences (AppSettings); the same object as model.settings.
//   layout     - the window's PanelLayout: contentWidth, maxListHeight and isLarge, which the views
//                follow.
//   controller - the SearchPanelController the views report to:
//                  controller.setHeight(h)      the item's full height, the 64-point margins included,
//                                               at the first layout and whenever it changes;
//                  controller.setListHeight(h)  the height the result list takes inside it (0 without
//                                               a list), so that the list can be capped to keep the
//                                               window's bottom on the screen;
//                  controller.handleEscape()    the search field's Escape;
//                  controller.startMove()       a press on an area that moves the window.
// The item is as wide as the window: layout.contentWidth plus the two margins. Content stands inside
// the 64-point margin; only that part of the window takes clicks, and an empty spot there moves the
// window by itself.
//
// Until the views are built, this draws a plain dark card.
Item {
    id: root

    // Typed as AppModel and AppSettings once those types are known to QML.
    required property QtObject model
    required property QtObject settings
    required property PanelLayout layout
    required property SearchPanelController controller

    readonly property real margin: 64
    readonly property real compactWidth: 680

    width: layout.contentWidth + 2 * margin
    height: card.height + 2 * margin

    onHeightChanged: controller.setHeight(height)
    Component.onCompleted: {
        controller.setListHeight(0);
        controller.setHeight(height);
    }

    Rectangle {
        id: card

        x: (root.width - width) / 2
        y: root.margin
        width: root.compactWidth
        height: 78
        radius: 30
        color: "#1d1d20"
    }
}
