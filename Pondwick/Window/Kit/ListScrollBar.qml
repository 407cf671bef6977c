import QtQuick

// A list's thin scroll bar along its right edge; its parent is the list itself, so that a wheel
// turned over it reaches the list. It shows while the list moves or the pointer is over it or
// holds it, and fades a moment after. Dragging the thumb scrolls the list with it; a press beside
// the thumb brings the thumb's nearer end to the pointer, then drags. Drawn with Qt Quick alone: the
// controls module's scroll bar brought that module and its style (about 4 MiB here) in with the
// first results.
Item {
    id: bar

    required property Flickable flickable

    // The visible part of the list and where it starts, as fractions of the whole.
    readonly property real size: Math.min(1, bar.flickable.visibleArea.heightRatio)
    readonly property real position: bar.flickable.visibleArea.yPosition
    readonly property bool scrolls: bar.size < 1 && bar.flickable.height > 0
    readonly property bool active: bar.flickable.moving || grip.containsMouse || grip.pressed

    readonly property real padding: 2
    readonly property real track: bar.height - 2 * bar.padding
    // Never shorter than the bar is wide, so that a long list's thumb can still be held.
    readonly property real thumbLength: Math.min(bar.track, Math.max(bar.width, bar.size * bar.track))
    readonly property real travel: bar.track - bar.thumbLength

    // The list's position that puts the thumb's top `top` points down the track.
    function scrollTo(top: real) {
        const list = bar.flickable;
        const along = bar.travel > 0 ? Math.max(0, Math.min(1, top / bar.travel)) : 0;
        list.contentY = list.originY - list.topMargin + along * (1 - bar.size) * list.height / bar.size;
    }

    x: bar.flickable.width - bar.width
    width: 10
    height: bar.flickable.height
    visible: bar.scrolls

    Rectangle {
        id: thumb
        objectName: "scrollThumb"
        x: bar.padding
        y: bar.padding + (bar.scrolls ? Math.max(0, Math.min(1, bar.position / (1 - bar.size))) * bar.travel : 0)
        width: bar.width - 2 * bar.padding
        height: bar.thumbLength
        radius: width / 2
        color: grip.pressed ? bar.palette.dark : bar.palette.mid
        opacity: 0

        states: State {
            name: "active"
            when: bar.active
            PropertyChanges {
                thumb.opacity: 0.75
            }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation {
                    duration: 450
                }
                NumberAnimation {
                    target: thumb
                    property: "opacity"
                    duration: 200
                    to: 0
                }
            }
        }
    }

    MouseArea {
        id: grip

        // Where the pointer holds the thumb, from its top.
        property real offset

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: mouse => {
            const top = thumb.y - bar.padding;
            const along = mouse.y - bar.padding;
            grip.offset = Math.max(0, Math.min(thumb.height, along - top));
            bar.scrollTo(along - grip.offset);
        }
        onPositionChanged: mouse => {
            if (grip.pressed)
                bar.scrollTo(mouse.y - bar.padding - grip.offset);
        }
    }
}
