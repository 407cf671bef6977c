import QtQuick
import Pondwick

// The hint at a list row's trailing end, as ListRowPresenter gives it: on the selected row what
// Return does ("Open" and the Return key cap), on the others the keys that reach the row.
Row {
    id: hint

    // The row's presenter.
    required property ListRowPresenter presenter

    spacing: 8
    Accessible.ignored: true

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.presenter.showsActionHint
        text: hint.presenter.hintText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.6)
    }
    KeyCap {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.presenter.showsActionHint
        label: hint.presenter.returnCap
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: hint.presenter.showsKeyHint
        text: hint.presenter.hintText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.4)
    }
}
