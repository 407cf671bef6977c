import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pondwick

// The bar at the top of the signed-in window: the query, the search mode and the view size. It holds
// the keyboard focus whenever the window shows, so the window's keys arrive here and become model
// calls. Its empty background moves the window.
Item {
    id: bar

    // The app model (or a stand-in with its names): query, mode, isHome, statusKind, focusRequest and
    // the key commands.
    required property var model
    property bool isLarge

    // Escape: the window's own handling.
    signal dismiss
    signal toggleLargeView

    implicitHeight: 78
    // It takes the focus when it is first shown, and again on every focus request.
    onVisibleChanged: if (visible) field.forceActiveFocus()

    SearchFieldPresenter {
        id: presenter
        model: bar.model
        isHome: bar.model.isHome
        mode: bar.model.mode
        isSearching: bar.model.statusKind === AppModel.Searching
        onDismissRequested: bar.dismiss()
    }

    OuterShadow {
        anchors.fill: parent
        visible: !bar.isLarge
        radius: height / 2
    }
    Glass {
        anchors.fill: parent
        radius: height / 2
        glass: WindowStyle.fieldGlass
    }
    FieldTint {
        anchors.fill: parent
        isSearching: presenter.isSearching
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 24
        spacing: 16

        SymbolIcon {
            symbol: "magnifyingglass"
            size: 24
            brandFill: true
        }
        TextField {
            id: field
            objectName: "searchText"
            Layout.fillWidth: true
            background: null
            padding: 0
            text: bar.model.query
            placeholderText: PanelTexts.searchPrompt
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.38)
            color: "white"
            selectionColor: Qt.rgba(0.26, 0.52, 0.96, 0.6)
            selectedTextColor: "white"
            font.pixelSize: 28
            font.weight: Font.DemiBold
            onTextEdited: bar.model.query = text
            Keys.onPressed: event => {
                const result = presenter.keyPressed(event.key, event.modifiers);
                if (result === SearchFieldPresenter.CursorToStart)
                    field.cursorPosition = 0;
                event.accepted = result !== SearchFieldPresenter.Ignored;
            }
            Component.onCompleted: if (visible) forceActiveFocus()
        }
        ModeButton {
            visible: presenter.showsModeButton
            label: presenter.modeLabel
            help: presenter.modeHelp
            Accessible.name: presenter.modeAccessibleName
            onClicked: presenter.toggleMode()
        }
        ViewSizeButton {
            isLarge: bar.isLarge
            onClicked: bar.toggleLargeView()
        }
    }

    SearchingLine {
        objectName: "searchingLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 44
        anchors.rightMargin: 44
        anchors.bottomMargin: 7
        opacity: presenter.showsSearchingLine ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
    }

    // A request while the bar is hidden (the window shows a sign-in view) waits until it shows.
    Connections {
        target: bar.model
        function onFocusRequestChanged() {
            ShownFocus.request(field);
        }
    }
}
