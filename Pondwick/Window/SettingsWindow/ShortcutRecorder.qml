import QtQuick
import QtQuick.Controls
import Pondwick

// The shortcut recorder: a button that shows the shortcut and records a new one when clicked,
// then a clear button while a shortcut is set or a Default button while it is off.
Row {
    id: recorder

    required property ShortcutRecorderState recorderState

    spacing: 6

    Button {
        id: button

        objectName: "shortcutRecorder"
        implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
        text: recorder.recorderState.title
        font.weight: Font.Medium
        // The accent colour while recording.
        highlighted: recorder.recorderState.isRecording
        onClicked: recorder.recorderState.toggle()

        Accessible.name: "Keyboard shortcut"
        Accessible.description: recorder.recorderState.accessibleValue

        HelpTag {
            text: recorder.recorderState.help
            shown: button.hovered
        }
    }
    ToolButton {
        id: clear

        visible: recorder.recorderState.showsClearButton
        anchors.verticalCenter: button.verticalCenter
        implicitWidth: 26
        implicitHeight: 26
        onClicked: recorder.recorderState.turnShortcutOff()
        contentItem: SymbolIcon {
            symbol: "xmark.circle.fill"
            size: 16
            color: Qt.rgba(recorder.palette.windowText.r, recorder.palette.windowText.g, recorder.palette.windowText.b, clear.hovered ? 0.75 : 0.5)
        }
        background: Item {}

        Accessible.name: "Turn the shortcut off"
        HelpTag {
            text: "Turn the shortcut off"
            shown: clear.hovered
        }
    }
    Button {
        id: defaultButton

        visible: recorder.recorderState.showsDefaultButton
        anchors.verticalCenter: button.verticalCenter
        flat: true
        text: "Default"
        onClicked: recorder.recorderState.useDefaultShortcut()

        HelpTag {
            text: recorder.recorderState.defaultHelp
            shown: defaultButton.hovered
        }
    }
}
