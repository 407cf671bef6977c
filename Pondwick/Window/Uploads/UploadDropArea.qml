import QtQuick
import Pondwick

// The start screen's Upload tab: an invitation to drop files inside a dashed frame, and a button
// that chooses them. It takes no drops of its own: files dropped here reach the window's drop area,
// which sends them to My Drive.
Item {
    id: area

    // The button's click: choose files to upload to My Drive.
    signal choose

    implicitHeight: 4 + frame.height + 10

    DashedOutline {
        id: frame
        x: 20
        y: 4
        width: area.width - 2 * 20
        height: 28 + column.implicitHeight + 28
        radius: 10
        lineWidth: 1.5
        dash: 7
        gap: 6
        color: Qt.rgba(1, 1, 1, 0.35)

        Column {
            id: column
            y: 28
            width: parent.width
            spacing: 10

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "arrow.up.doc"
                size: 34
                color: Qt.rgba(1, 1, 1, 0.75)
                Accessible.ignored: true
            }
            Text {
                x: 20
                width: parent.width - 2 * 20
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: PanelTexts.uploadTitle
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                x: 20
                width: parent.width - 2 * 20
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: PanelTexts.uploadDetail
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            // 6 more points above the button.
            Item {
                width: parent.width
                height: 6 + button.implicitHeight

                GlassButton {
                    id: button
                    objectName: "uploadButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 6
                    text: PanelTexts.chooseFiles
                    onClicked: area.choose()

                    HelpTag {
                        text: PanelTexts.chooseFilesHelp
                        shown: button.hovered
                    }
                }
            }
        }
    }
}
