import QtQuick
import Pondwick

// The search window's one root item, made once by the window and kept for the life of the process.
//
// The window gives it one required property, the SearchPanelController, which holds what the views
// read: controller.app (the model as the views read it: app.model is the AppModel, with the result
// and upload lists), controller.layout (contentWidth, maxListHeight, isLarge) and the presenters of
// the views, each following the model itself: panel (the column and the drops), searchField,
// resultsArea, home and footer. The item reports to the controller:
//   controller.setHeight(h)      the item's full height, the 64-point margins included, at the first
//                                layout and whenever it changes;
//   controller.setListHeight(h)  the height the result list takes inside it (0 without a list), so
//                                that the list can be capped to keep the window's bottom on the screen.
// The item is as wide as the window: layout.contentWidth plus the two margins. Content stands inside
// the 64-point margin; only the content (inputArea) takes clicks, and an empty spot there (the
// field's background, the footer) moves the window by itself.
Item {
    id: root

    required property SearchPanelController controller

    readonly property AppModelPresenter app: controller.app
    readonly property AppModel model: app.model
    readonly property PanelLayout layout: controller.layout
    readonly property SearchPanelPresenter panel: controller.panel
    readonly property PanelEffects effects: panel.effects
    // The folder row that dragged files are over; the result rows set it while a drag is over them
    // and clear it when it leaves. Empty when none.
    property string dropFolderID: ""

    width: layout.contentWidth + 2 * root.panel.margin
    height: content.height + 2 * root.panel.margin

    // The part of the window that takes pointer input: the content column, the card alone while
    // it is narrower than the window (the large view before sign-in).
    readonly property rect inputArea: Qt.rect(content.x, content.y, content.width, content.height)
    // The scale the content is drawn under (the opening and closing effect's).
    readonly property size drawnScale: Qt.size(root.effects.xScale, root.effects.yScale)

    // The height the result list takes; 0 without a list.
    readonly property real listHeight: resultsSlot.visible ? ((resultsSlot.item as ResultsArea)?.listHeight ?? 0) : 0

    onHeightChanged: controller.setHeight(height)
    onListHeightChanged: controller.setListHeight(listHeight)
    Component.onCompleted: {
        controller.setListHeight(listHeight);
        controller.setHeight(height);
    }

    // What only the view knows: the drag.
    Binding {
        target: root.panel
        property: "isDropTargeted"
        value: drop.containsDrag
    }
    Binding {
        target: root.panel
        property: "dropFolderID"
        value: root.dropFolderID
    }

    // Files dropped anywhere on the signed-in column go to My Drive; before sign-in nothing is taken.
    // It lies under the content, so that a folder row's own drop area takes the drags over that row.
    DropArea {
        id: drop
        objectName: "dropArea"
        x: content.x
        y: content.y
        width: content.width
        height: content.height
        enabled: root.panel.isSignedIn
        keys: ["text/uri-list"]
        onDropped: event => {
            root.model.uploadFiles(event.urls);
            event.accept(Qt.CopyAction);
        }
    }

    // Exactly one view, by the account state.
    Column {
        id: content
        objectName: "content"
        x: (root.width - width) / 2
        y: root.panel.margin
        width: root.panel.columnWidth
        opacity: root.effects.opacity
        transform: Scale {
            origin.x: content.width / 2
            origin.y: 0
            xScale: root.effects.xScale
            yScale: root.effects.yScale
        }

        // Let go once the saved sign-in has been looked up: the check does not come back, and the
        // bar holds its images.
        Loader {
            objectName: "checking"
            width: parent.width
            active: root.panel.account === AppModel.Checking
            visible: active
            sourceComponent: CheckingBar {}
        }
        // The cards before sign-in, each made the first time it shows.
        KeptLoader {
            id: missingConfigurationSlot
            objectName: "missingConfiguration"
            width: parent.width
            visible: root.panel.account === AppModel.MissingConfiguration
            Component.onCompleted: missingConfigurationSlot.setSource(Qt.resolvedUrl("MissingConfigurationCard.qml"), {})
        }
        KeptLoader {
            id: signedOutSlot
            objectName: "signedOut"
            width: parent.width
            visible: root.panel.account === AppModel.SignedOut
            Component.onCompleted: signedOutSlot.setSource(Qt.resolvedUrl("SignedOutCard.qml"), {
                app: root.app
            })
        }
        KeptLoader {
            id: signingInSlot
            objectName: "signingIn"
            width: parent.width
            visible: root.panel.account === AppModel.SigningIn
            Component.onCompleted: signingInSlot.setSource(Qt.resolvedUrl("SigningInCard.qml"), {
                model: root.model
            })
        }
        Column {
            objectName: "signedIn"
            width: parent.width
            visible: root.panel.account === AppModel.SignedIn
            spacing: 12

            SearchField {
                objectName: "searchField"
                width: parent.width
                presenter: root.controller.searchField
                isLarge: root.layout.isLarge
            }

            Item {
                objectName: "resultsPanel"
                width: parent.width
                height: rows.height

                ResultsBackground {
                    anchors.fill: parent
                    isLarge: root.layout.isLarge
                }

                Column {
                    id: rows
                    width: parent.width

                    // The uploads section, while the upload queue holds any item.
                    KeptLoader {
                        id: uploadsSlot
                        width: parent.width
                        visible: (root.model.uploads?.count ?? 0) > 0
                        Component.onCompleted: uploadsSlot.setSource(Qt.resolvedUrl("../Uploads/UploadsSection.qml"), {
                            objectName: "uploadsSection",
                            rows: root.app.uploads
                        })
                    }
                    // The start screen fills this place while the start view shows. Kept, hidden,
                    // while a search shows: the way back to it is one frame.
                    KeptLoader {
                        id: homeSlot
                        objectName: "homeSlot"
                        width: parent.width
                        visible: root.model.isHome
                        Component.onCompleted: homeSlot.setSource(Qt.resolvedUrl("../Start/HomeView.qml"), {
                            app: root.app,
                            presenter: root.controller.home,
                            areaPresenter: root.controller.resultsArea
                        })
                    }
                    Binding {
                        target: homeSlot.item
                        property: "dropFolderID"
                        value: root.dropFolderID
                        when: homeSlot.item !== null
                    }
                    Connections {
                        target: homeSlot.item
                        ignoreUnknownSignals: true
                        function onDropFolderMarked(id: string) {
                            root.dropFolderID = id;
                        }
                    }
                    // The file-type chips fill this place off the start view; kept, as the start
                    // screen is.
                    KeptLoader {
                        id: filterChipsSlot
                        objectName: "filterChipsSlot"
                        width: parent.width
                        visible: root.model.account === AppModel.SignedIn && !root.model.isHome
                        Component.onCompleted: filterChipsSlot.setSource(Qt.resolvedUrl("../SearchField/FilterChips.qml"), {
                            model: root.model
                        })
                    }
                    // The results area (list, message or placeholder) off the start view. It and
                    // the chips read the account from the model beside isHome, so that no moment
                    // of a sign-in shows them (and makes them) before isHome follows.
                    KeptLoader {
                        id: resultsSlot
                        objectName: "resultsSlot"
                        width: parent.width
                        visible: root.model.account === AppModel.SignedIn && !root.model.isHome
                        Component.onCompleted: resultsSlot.setSource(Qt.resolvedUrl("../Results/ResultsArea.qml"), {
                            app: root.app,
                            presenter: root.controller.resultsArea
                        })
                    }
                    Binding {
                        target: resultsSlot.item
                        property: "dropFolderID"
                        value: root.dropFolderID
                        when: resultsSlot.item !== null
                    }
                    Connections {
                        target: resultsSlot.item
                        ignoreUnknownSignals: true
                        function onDropFolderMarked(id: string) {
                            root.dropFolderID = id;
                        }
                    }
                    Footer {
                        width: parent.width
                        note: root.controller.footer.note
                        isLarge: root.layout.isLarge
                    }
                }

                DropHint {
                    objectName: "dropHint"
                    anchors.fill: parent
                    text: PanelTexts.dropHint
                    opacity: root.panel.showsDropHint ? 1 : 0
                    visible: opacity > 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: 150
                        }
                    }
                }
            }
        }
    }
}
