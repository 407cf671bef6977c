import QtQuick
import Pondwick

// The About window's content on the desktop's window colour.
Rectangle {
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
}
