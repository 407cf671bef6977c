import QtQuick
import Pondwick

// The card of a build without the app's Google client settings.
PanelCard {
    MessageView {
        width: parent.width
        height: implicitHeight
        symbol: "exclamationmark.triangle"
        title: PanelTexts.missingConfigurationTitle
        detail: PanelTexts.missingConfigurationDetail
    }
}
