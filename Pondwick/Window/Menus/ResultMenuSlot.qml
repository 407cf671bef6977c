import QtQuick

// A result's menu (ResultMenu), made the first time one opens: most starts open none, and a menu
// made with its view loaded the menu's controls before the window's first frame.
QtObject {
    id: slot

    // The app model (AppModel), whose commands the items call.
    required property var model
    // The item the menu is drawn over; the menu goes with it.
    required property Item host

    // The menu once made; null before.
    property var menu: null

    // As ResultMenu.openFor. A row with no item opens nothing and makes nothing.
    function openFor(rowID: string, items: var, over: Item, x: real, y: real) {
        if (items.length === 0)
            return;
        if (!slot.menu) {
            const component = Qt.createComponent(Qt.resolvedUrl("ResultMenu.qml"));
            if (component.status !== Component.Ready) {
                console.warn(component.errorString());
                return;
            }
            slot.menu = component.createObject(slot.host, {
                model: slot.model,
                parent: slot.host
            });
        }
        slot.menu.openFor(rowID, items, over, x, y);
    }
}
