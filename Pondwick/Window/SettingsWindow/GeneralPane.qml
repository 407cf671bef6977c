import QtQuick
import QtQuick.Controls
import Pondwick

// The General pane: the global shortcut, opening at login, the name-search order and where
// downloads go.
SettingsForm {
    id: pane

    required property GeneralPanePresenter presenter

    SettingsSection {
        SettingsRow {
            showsSeparator: false
            title: "Keyboard shortcut"
            detail: pane.presenter.shortcutDetail
            detailIsProblem: pane.presenter.shortcutDetailIsProblem

            ShortcutRecorder {
                recorderState: pane.presenter.recorder
            }
        }
        SettingsRow {
            title: "Open at login"
            detail: pane.presenter.loginDetail
            detailIsProblem: pane.presenter.loginDetailIsProblem

            SettingsSwitch {
                objectName: "openAtLoginSwitch"
                checked: pane.presenter.opensAtLogin
                onToggled: {
                    pane.presenter.setOpensAtLogin(checked);
                    // The switch shows what the settings report, also after a refused change.
                    checked = Qt.binding(() => pane.presenter.opensAtLogin);
                }
                Accessible.name: "Open at login"
            }
        }
    }
    SettingsSection {
        header: "Search"

        SettingsRow {
            showsSeparator: false
            title: "Sort name search by"
            detail: pane.presenter.nameOrderDetail

            SettingsPicker {
                model: pane.presenter.nameOrderChoices
                selectedIndex: pane.presenter.nameOrderIndex
                onPicked: index => pane.presenter.pickNameOrder(index)
                Accessible.name: "Sort name search by"
            }
        }
    }
    SettingsSection {
        header: "Downloads"

        SettingsRow {
            showsSeparator: false
            title: "Save downloads to"
            detail: "Google Docs, Sheets, and Slides open in the browser instead."

            SettingsPicker {
                objectName: "downloadPlacePicker"
                model: pane.presenter.downloadPlaceChoices
                selectedIndex: pane.presenter.downloadPlaceIndex
                // "Another folder" takes effect only once a folder is chosen; until then the
                // picker shows the place in effect.
                onPicked: index => pane.presenter.pickDownloadPlace(index)
                Accessible.name: "Save downloads to"
            }
        }
        SettingsRow {
            visible: pane.presenter.showsFolderRow
            title: "Folder"
            detail: pane.presenter.folderDetail
            detailIsProblem: true

            Row {
                spacing: 8

                Label {
                    id: folderName

                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 170)
                    text: pane.presenter.folderName
                    // A folder's name is the user's: shown as written, never as markup.
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    opacity: 0.7

                    HoverHandler {
                        id: folderHover
                    }
                    HelpTag {
                        text: pane.presenter.folderHelp
                        shown: folderHover.hovered
                    }
                }
                Button {
                    objectName: "chooseFolderButton"
                    text: "Choose…"
                    onClicked: pane.presenter.chooseFolder()
                }
            }
        }
    }
}
