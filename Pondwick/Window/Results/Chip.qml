import QtQuick
import Pondwick

// One chip of a chip row (the start screen's tabs, the file types): a capsule with its title,
// brighter while it stands for the model's current value. Only the capsule takes clicks.
Rectangle {
    id: chip

    property string title
    property bool isSelected

    signal clicked

    implicitWidth: label.implicitWidth + 2 * presenter.padding
    implicitHeight: presenter.height
    radius: height / 2
    color: Qt.rgba(1, 1, 1, presenter.fillOpacity)

    Accessible.role: Accessible.Button
    Accessible.name: chip.title
    Accessible.selected: chip.isSelected
    Accessible.onPressAction: chip.clicked()

    ChipPresenter {
        id: presenter
        isSelected: chip.isSelected
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.title
        textFormat: Text.PlainText
        font.pixelSize: presenter.fontSize
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, presenter.textOpacity)
    }

    // A mouse area rather than a tap handler: inside the file types' Flickable it keeps the click.
    MouseArea {
        anchors.fill: parent
        containmentMask: CapsuleHitArea {
            width: chip.width
            height: chip.height
        }
        onClicked: chip.clicked()
    }
}
