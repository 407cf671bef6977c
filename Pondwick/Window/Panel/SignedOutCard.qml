import QtQuick
import Pondwick

// The signed-out card: the invitation to connect, with the last sign-in failure.
PanelCard {
    id: card

    required property AppModelPresenter app

    SignedOutView {
        objectName: "signedOutView"
        width: parent.width
        height: implicitHeight
        errorMessage: card.app.signInErrorMessage
        errorColor: card.app.colors.red
        buttonTint: card.app.colors.blue
        onConnectClicked: card.app.model.signIn()
    }
}
