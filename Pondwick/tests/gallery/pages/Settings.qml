import QtQuick
import Pondwick
import PondwickGallery

// The settings window's content, tab bar and selected pane, in the states it shows, in the light
// colours and (states ending in "Dark") the dark ones.
Item {
    id: page

    width: view.width
    height: view.height

    SettingsFixture {
        id: fixture
    }
    SettingsView {
        id: view

        controller: fixture.controller
    }

    states: [
        State {
            name: "general"
            StateChangeScript {
                script: fixture.arrange("general")
            }
        },
        State {
            name: "generalDark"
            StateChangeScript {
                script: fixture.arrange("generalDark")
            }
        },
        State {
            name: "recordingHeld"
            StateChangeScript {
                script: fixture.arrange("recordingHeld")
            }
        },
        State {
            name: "refused"
            StateChangeScript {
                script: fixture.arrange("refused")
            }
        },
        State {
            name: "refusedDark"
            StateChangeScript {
                script: fixture.arrange("refusedDark")
            }
        },
        State {
            name: "folderMissing"
            StateChangeScript {
                script: fixture.arrange("folderMissing")
            }
        },
        State {
            name: "bothIconsOff"
            StateChangeScript {
                script: fixture.arrange("bothIconsOff")
            }
        },
        State {
            name: "trayOn"
            StateChangeScript {
                script: fixture.arrange("trayOn")
            }
        },
        State {
            name: "trayOnDark"
            StateChangeScript {
                script: fixture.arrange("trayOnDark")
            }
        },
        State {
            name: "noTray"
            StateChangeScript {
                script: fixture.arrange("noTray")
            }
        },
        State {
            name: "noTrayDark"
            StateChangeScript {
                script: fixture.arrange("noTrayDark")
            }
        },
        State {
            name: "signedIn"
            StateChangeScript {
                script: fixture.arrange("signedIn")
            }
        },
        State {
            name: "signedInDark"
            StateChangeScript {
                script: fixture.arrange("signedInDark")
            }
        },
        State {
            name: "signedOut"
            StateChangeScript {
                script: fixture.arrange("signedOut")
            }
        },
        State {
            name: "portalBound"
            StateChangeScript {
                script: fixture.arrange("portalBound")
            }
        },
        State {
            name: "onlyInX11Apps"
            StateChangeScript {
                script: fixture.arrange("onlyInX11Apps")
            }
        },
        State {
            name: "onlyInX11AppsDark"
            StateChangeScript {
                script: fixture.arrange("onlyInX11AppsDark")
            }
        }
    ]
}
