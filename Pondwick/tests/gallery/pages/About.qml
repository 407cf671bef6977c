import QtQuick
import Pondwick

// The About window's content in the light and the dark colours.
Rectangle {
    id: page

    width: view.implicitWidth
    height: view.implicitHeight
    color: presenter.backgroundColor

    AboutPresenter {
        id: presenter
    }
    AboutView {
        id: view

        anchors.fill: parent
        about: presenter
    }

    states: [
        State {
            name: "light"
            PropertyChanges {
                target: presenter
                dark: false
            }
        },
        State {
            name: "dark"
            PropertyChanges {
                target: presenter
                dark: true
            }
        }
    ]
}
