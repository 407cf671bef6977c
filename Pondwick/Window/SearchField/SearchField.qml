import QtQuick
import QtQuick.Layouts
import Pondwick

// The bar at the top of the signed-in window: the query, the search mode and the view size. It holds
// the keyboard focus whenever the window shows, so the window's keys arrive here and become model
// calls. Its empty background moves the window.
Item {
    id: bar

    // The field's rules over the app model: the query, the mode, the keys and the focus requests.
    required property SearchFieldPresenter presenter
    // The view actually shown is the large one.
    property bool isLarge

    implicitHeight: 78
    // It takes the focus when it is first shown, and again on every focus request.
    onVisibleChanged: if (visible) field.forceActiveFocus()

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
        isSearching: bar.presenter.isSearching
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
        TextInput {
            id: field
            objectName: "searchText"
            Layout.fillWidth: true
            text: bar.presenter.query
            color: "white"
            selectionColor: Qt.rgba(0.26, 0.52, 0.96, 0.6)
            selectedTextColor: "white"
            selectByMouse: true
            // Long text scrolls inside the field.
            clip: true
            Accessible.description: PanelTexts.searchPrompt
            font.pixelSize: 28
            font.weight: Font.DemiBold
            onTextEdited: bar.presenter.query = text
            Keys.onPressed: event => {
                const result = bar.presenter.keyPressed(event.key, event.modifiers);
                if (result === SearchFieldPresenter.CursorToStart)
                    field.cursorPosition = 0;
                event.accepted = result !== SearchFieldPresenter.Ignored;
            }
            Component.onCompleted: if (visible) forceActiveFocus()

            Text {
                objectName: "searchPrompt"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: field.text === "" && field.preeditText === ""
                text: PanelTexts.searchPrompt
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: field.font
                color: Qt.rgba(1, 1, 1, 0.38)
            }
        }
        ModeButton {
            visible: bar.presenter.showsModeButton
            label: bar.presenter.modeLabel
            help: bar.presenter.modeHelp
            Accessible.name: bar.presenter.modeAccessibleName
            onClicked: bar.presenter.toggleMode()
        }
        ViewSizeButton {
            isLarge: bar.isLarge
            onClicked: bar.presenter.toggleLargeView()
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
        opacity: bar.presenter.showsSearchingLine ? 1 : 0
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
        target: bar.presenter
        function onFocusRequested() {
            ShownFocus.request(field);
        }
    }
}
