import QtQuick
import Pondwick

// The view-size button in the compact and in the large view, on the search field's capsule.
Item {
    width: 240
    height: 120

    OuterShadow {
        anchors.fill: field
        radius: height / 2
    }
    Glass {
        anchors.fill: field
        radius: height / 2
        glass: WindowStyle.fieldGlass
    }
    FieldTint {
        id: field
        x: 20
        y: 21
        width: 200
        height: 78
    }
    ViewSizeButton {
        id: button
        anchors.verticalCenter: field.verticalCenter
        anchors.right: field.right
        anchors.rightMargin: 24
    }
    Text {
        anchors.verticalCenter: field.verticalCenter
        x: 48
        text: button.help
        width: 110
        wrapMode: Text.Wrap
        font.pixelSize: 10
        color: Qt.rgba(1, 1, 1, 0.6)
    }

    states: [
        State {
            name: "compact"
            PropertyChanges {
                target: button
                isLarge: false
            }
        },
        State {
            name: "large"
            PropertyChanges {
                target: button
                isLarge: true
            }
        }
    ]
}
