import QtQuick
import Pondwick

// What a signed-out window shows: the invitation to connect the Google account, the last sign-in
// failure in red, and what the app will ask for. Return connects, as the button does.
FocusScope {
    id: view

    // The last sign-in failure's sentence; empty when there is none.
    property string errorMessage
    property color errorColor
    property color buttonTint

    signal connectClicked

    implicitHeight: column.implicitHeight + 64
    // Shown, it takes the keys.
    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: if (visible) forceActiveFocus()
    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !(event.modifiers & ~Qt.KeypadModifier)) {
            event.accepted = true;
            view.connectClicked();
        }
    }

    Column {
        id: column
        x: 32
        y: 32
        width: view.width - 64
        spacing: 14

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "magnifyingglass"
            size: 34
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: PanelTexts.signedOutTitle
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            objectName: "signInError"
            width: parent.width
            visible: view.errorMessage !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.errorMessage
            font.pixelSize: 13
            color: view.errorColor
        }
        GlassButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: PanelTexts.connectAccount
            tint: view.buttonTint
            large: true
            onClicked: view.connectClicked()
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: PanelTexts.consent
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }
}
