import QtQuick
import Pondwick

// The brand-coloured segment that sweeps from left to right along the search field while a search
// runs; each time the line is shown it starts its sweep from the left, and a hidden line stands still.
SearchingLineItem {
    id: line

    implicitHeight: 3
    Accessible.ignored: true

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: WindowStyle.sweepDuration
        loops: Animation.Infinite
        running: line.visible
    }
}
