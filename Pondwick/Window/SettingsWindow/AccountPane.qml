pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Pondwick

// The Account pane: the Google account and the Drive access granted to the program, connect and
// disconnect, and the pages about that access.
SettingsForm {
    id: pane

    required property AccountPanePresenter presenter

    SettingsSection {
        Repeater {
            model: pane.presenter.accountRows

            delegate: SettingsRow {
                id: accountRow

                required property var modelData
                required property int index

                showsSeparator: index > 0
                title: modelData.title

                Row {
                    Label {
                        visible: accountRow.modelData.button === ""
                        width: Math.min(implicitWidth, 280)
                        textFormat: Text.PlainText
                        text: accountRow.modelData.value
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignRight
                        opacity: 0.7
                    }
                    Button {
                        objectName: "accountButton:" + accountRow.modelData.button
                        visible: accountRow.modelData.button !== ""
                        text: accountRow.modelData.button
                        onClicked: pane.presenter.press(accountRow.modelData.button)
                    }
                }
            }
        }
    }
    SettingsSection {
        SettingsRow {
            showsSeparator: false
            title: "Review access in your Google Account"
            detail: "Google lists the apps that can see your Drive. You can remove Pondwick there at any time."

            Button {
                text: "Open"
                flat: true
                onClicked: Qt.openUrlExternally(pane.presenter.googleConnections)
                Accessible.name: "Open the Google Account page"
            }
        }
        SettingsRow {
            title: "Privacy policy"
            detail: "What the app reads from Google Drive, and what it never stores."

            Button {
                text: "Open"
                flat: true
                onClicked: Qt.openUrlExternally(pane.presenter.privacyPolicy)
                Accessible.name: "Open the privacy policy"
            }
        }
    }
}
