import QtQuick
import Pondwick
import PondwickGallery

// The search window's root view in each account state, with the search field, the start screen,
// the results and the footer, over the real model among fakes and the window's controller.
Rectangle {
    id: page

    width: 1100 + 128
    height: 800
    color: "#3b4452"

    PanelFixture {
        id: fixture
    }

    // The large view's backdrop dims the screen; stand in for it here.
    Rectangle {
        anchors.fill: parent
        visible: fixture.controller.layout.isLarge
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    // Made anew for each arrangement's controller.
    Repeater {
        model: [fixture.controller]

        delegate: SearchPanelView {
            required property SearchPanelController modelData

            controller: modelData
        }
    }

    states: [
        State {
            name: "checking"
            StateChangeScript {
                script: fixture.arrange("checking")
            }
        },
        State {
            name: "missingConfiguration"
            StateChangeScript {
                script: fixture.arrange("missingConfiguration")
            }
        },
        State {
            name: "signedOut"
            StateChangeScript {
                script: fixture.arrange("signedOut")
            }
        },
        State {
            name: "signedOutAfterError"
            StateChangeScript {
                script: fixture.arrange("signedOutAfterError")
            }
        },
        State {
            name: "signedOutLongError"
            StateChangeScript {
                script: fixture.arrange("signedOutLongError")
            }
        },
        State {
            name: "signingIn"
            StateChangeScript {
                script: fixture.arrange("signingIn")
            }
        },
        State {
            name: "signedInStart"
            StateChangeScript {
                script: fixture.arrange("signedInStart")
            }
        },
        State {
            name: "signedInSearching"
            StateChangeScript {
                script: fixture.arrange("signedInSearching")
            }
        },
        State {
            name: "signedInAllText"
            StateChangeScript {
                script: fixture.arrange("signedInAllText")
            }
        },
        State {
            name: "footerNoteTruncated"
            StateChangeScript {
                script: fixture.arrange("footerNoteTruncated")
            }
        },
        State {
            name: "largeView"
            StateChangeScript {
                script: fixture.arrange("largeView")
            }
        },
        State {
            name: "largeViewSignedOut"
            StateChangeScript {
                script: fixture.arrange("largeViewSignedOut")
            }
        }
    ]
}
