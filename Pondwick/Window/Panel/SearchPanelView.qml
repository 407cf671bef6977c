import QtQuick
import Pondwick

// The search window's one root item, made once by the window and kept for the life of the process.
//
// What the window gives it (required properties, set when it is made):
//   app        - the app model's face (AppModelPresenter): app.model is the AppModel with every state
//                the views show and every action they call; app adds the values QML cannot read from
//                it directly (notes, errors, the result rows, the brand colours).
//   layout     - the window's PanelLayout: contentWidth, maxListHeight and isLarge, which the views
//                follow.
//   controller - the SearchPanelController the views report to:
//                  controller.setHeight(h)      the item's full height, the 64-point margins included,
//                                               at the first layout and whenever it changes;
//                  controller.setListHeight(h)  the height the result list takes inside it (0 without
//                                               a list), so that the list can be capped to keep the
//                                               window's bottom on the screen;
//                  controller.handleEscape()    the search field's Escape.
//   motion     - the desktop's preferences (DesktopPreferences): reduceMotion.
// The item is as wide as the window: layout.contentWidth plus the two margins. Content stands inside
// the 64-point margin; only the content (inputArea) takes clicks, and an empty spot there (the
// field's background, the footer) moves the window by itself.
Item {
    id: root

    required property var app
    required property var layout
    required property var controller
    required property var motion

    readonly property var model: app.model
    // The folder row that dragged files are over; the result rows set it while a drag is over them
    // and clear it when it leaves. Empty when none.
    property string dropFolderID: ""

    width: layout.contentWidth + 2 * panel.margin
    height: content.height + 2 * panel.margin

    // The part of the window that takes pointer input: the content column, the card alone while
    // it is narrower than the window (the large view before sign-in).
    readonly property rect inputArea: Qt.rect(content.x, content.y, content.width, content.height)

    // The height the result list takes; 0 without a list.
    readonly property real listHeight: resultsSlot.visible ? ((resultsSlot.item as ResultsArea)?.listHeight ?? 0) : 0

    onHeightChanged: controller.setHeight(height)
    onListHeightChanged: controller.setListHeight(listHeight)
    Component.onCompleted: {
        controller.setListHeight(listHeight);
        controller.setHeight(height);
    }

    SearchPanelPresenter {
        id: panel
        account: root.model.account
        contentWidth: root.layout.contentWidth
        isDropTargeted: drop.containsDrag
        dropFolderID: root.dropFolderID
    }

    PanelEffects {
        id: effects
        presented: root.model.panelPresented
        reduceMotion: root.motion.reduceMotion
        animates: root.model.settings.animatesPanel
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
        enabled: panel.isSignedIn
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
        y: panel.margin
        width: panel.columnWidth
        opacity: effects.opacity
        transform: Scale {
            origin.x: content.width / 2
            origin.y: 0
            xScale: effects.xScale
            yScale: effects.yScale
        }

        CheckingBar {
            objectName: "checking"
            width: parent.width
            visible: root.model.account === AppModel.Checking
        }
        PanelCard {
            objectName: "missingConfiguration"
            width: parent.width
            visible: root.model.account === AppModel.MissingConfiguration

            MessageView {
                width: parent.width
                height: implicitHeight
                symbol: "exclamationmark.triangle"
                title: PanelTexts.missingConfigurationTitle
                detail: PanelTexts.missingConfigurationDetail
            }
        }
        PanelCard {
            objectName: "signedOut"
            width: parent.width
            visible: root.model.account === AppModel.SignedOut

            SignedOutView {
                objectName: "signedOutView"
                width: parent.width
                height: implicitHeight
                errorMessage: root.app.signInErrorMessage
                errorColor: root.app.colors.red
                buttonTint: root.app.colors.blue
                onConnectClicked: root.model.signIn()
            }
        }
        PanelCard {
            objectName: "signingIn"
            width: parent.width
            visible: root.model.account === AppModel.SigningIn

            SigningInView {
                width: parent.width
                height: implicitHeight
                onCancelClicked: root.model.cancelSignIn()
            }
        }
        Column {
            objectName: "signedIn"
            width: parent.width
            visible: root.model.account === AppModel.SignedIn
            spacing: 12

            SearchField {
                objectName: "searchField"
                width: parent.width
                model: root.model
                isLarge: root.layout.isLarge
                onDismiss: root.controller.handleEscape()
                onToggleLargeView: root.model.settings.usesLargeView = !root.model.settings.usesLargeView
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
                    Loader {
                        id: uploadsSlot
                        width: parent.width
                        visible: (root.model.uploads?.count ?? 0) > 0
                        active: false
                        Component.onCompleted: uploadsSlot.setSource(Qt.resolvedUrl("../Uploads/UploadsSection.qml"), {
                            objectName: "uploadsSection",
                            rows: root.app.uploads
                        })
                    }
                    // Made the first time it is shown, and kept.
                    Binding {
                        target: uploadsSlot
                        property: "active"
                        value: true
                        when: uploadsSlot.visible
                        restoreMode: Binding.RestoreNone
                    }
                    // The start screen fills this place while the start view shows.
                    Loader {
                        id: homeSlot
                        objectName: "homeSlot"
                        width: parent.width
                        active: root.model.isHome
                        // An inactive Loader keeps its last height: the column skips it instead.
                        visible: active
                        // Made each time the slot turns active.
                        Component.onCompleted: homeSlot.setSource(Qt.resolvedUrl("../Start/HomeView.qml"), {
                            app: root.app,
                            layout: root.layout,
                            panel: root
                        })
                    }
                    // The file-type chips fill this place off the start view.
                    Loader {
                        id: filterChipsSlot
                        objectName: "filterChipsSlot"
                        width: parent.width
                        active: !root.model.isHome
                        visible: active
                        Component.onCompleted: filterChipsSlot.setSource(Qt.resolvedUrl("../SearchField/FilterChips.qml"), {
                            model: root.model
                        })
                    }
                    // The results area (list, message or placeholder) off the start view.
                    Loader {
                        id: resultsSlot
                        objectName: "resultsSlot"
                        width: parent.width
                        visible: !root.model.isHome
                        active: false
                        Component.onCompleted: resultsSlot.setSource(Qt.resolvedUrl("../Results/ResultsArea.qml"), {
                            app: root.app,
                            layout: root.layout
                        })
                    }
                    // Made the first time it is shown, and kept.
                    Binding {
                        target: resultsSlot
                        property: "active"
                        value: true
                        when: resultsSlot.visible
                        restoreMode: Binding.RestoreNone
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
                    FooterPresenter {
                        id: footerNote
                        openNote: root.app.openNote
                        isHome: root.model.isHome
                        status: root.model.statusKind
                        searchedFileText: root.model.searchedFileText
                        hasResults: root.app.results.count > 0
                        incompleteSearch: root.model.incompleteSearch
                    }
                    Footer {
                        width: parent.width
                        note: footerNote.note
                        isLarge: root.layout.isLarge
                    }
                }

                DropHint {
                    objectName: "dropHint"
                    anchors.fill: parent
                    text: PanelTexts.dropHint
                    opacity: panel.showsDropHint ? 1 : 0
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
