import QtQuick
import Pondwick

// What the window shows while the sign-in runs in the browser. Escape cancels, as the button does,
// and goes no further.
FocusScope {
    id: view

    signal cancelClicked

    implicitHeight: column.implicitHeight + 64
    // Shown, it takes the keys.
    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: if (visible) forceActiveFocus()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true;
            view.cancelClicked();
        }
    }

    Column {
        id: column
        x: 32
        y: 32
        width: view.width - 64
        spacing: 14

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: PanelTexts.signingInTitle
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: PanelTexts.accountHint
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.6)
        }
        GlassButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: PanelTexts.cancel
            onClicked: view.cancelClicked()
        }
    }
}
