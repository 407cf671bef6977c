import QtQuick
import Pondwick

// The brand-coloured segment that sweeps from left to right along the search field while a search
// runs; each new line starts its sweep from the left.
SearchingLineItem {
    implicitHeight: 3
    Accessible.ignored: true

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: WindowStyle.sweepDuration
        loops: Animation.Infinite
        running: true
    }
}
