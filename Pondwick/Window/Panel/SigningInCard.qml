import QtQuick
import Pondwick

// The card shown while the sign-in runs in the browser.
PanelCard {
    id: card

    required property AppModel model

    SigningInView {
        width: parent.width
        height: implicitHeight
        onCancelClicked: card.model.cancelSignIn()
    }
}
