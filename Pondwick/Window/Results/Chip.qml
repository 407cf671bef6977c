import QtQuick
import Pondwick

// One chip of a chip row (the start screen's tabs, the file types): a capsule with its title,
// brighter while it stands for the model's current value, as its ChipList decided. Only the capsule
// takes clicks.
Rectangle {
    id: chip

    required property string title
    required property bool isSelected
    required property real textOpacity
    required property real fillOpacity

    signal clicked

    // 15 points beside the title, 32 high.
    implicitWidth: label.implicitWidth + 2 * 15
    implicitHeight: 32
    radius: height / 2
    color: Qt.rgba(1, 1, 1, chip.fillOpacity)

    Accessible.role: Accessible.Button
    Accessible.name: chip.title
    Accessible.selected: chip.isSelected
    Accessible.onPressAction: chip.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, chip.textOpacity)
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
