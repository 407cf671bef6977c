pragma ComponentBehavior: Bound

import QtQuick

// The small indeterminate progress indicator, light on the window's dark glass: eight spokes fading
// behind the brightest, turning while shown. Plain items: the start view shows it, and a control
// for it would load the whole controls module before the window's first frame.
Item {
    id: spinner

    property color color: Qt.rgba(1, 1, 1, 0.7)

    implicitWidth: 20
    implicitHeight: 20
    Accessible.ignored: true

    Item {
        id: wheel
        anchors.centerIn: parent
        width: Math.min(spinner.width, spinner.height)
        height: width

        Repeater {
            model: 8

            Rectangle {
                id: spoke

                required property int index

                x: (wheel.width - width) / 2
                width: Math.max(1.5, wheel.width * 0.12)
                height: wheel.height * 0.3
                radius: width / 2
                color: spinner.color
                antialiasing: true
                opacity: 1 - spoke.index * 0.11
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: wheel.height / 2
                    angle: -45 * spoke.index
                }
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
