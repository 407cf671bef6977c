import QtQuick
import Pondwick

// The Appearance pane: the tray icon and the search window's animation, and how to reach the
// search window without an icon.
SettingsForm {
    id: pane

    required property AppearancePanePresenter presenter

    SettingsSection {
        header: "Icons"

        SettingsRow {
            showsSeparator: false
            title: pane.presenter.trayTitle
            detail: "Click the icon to show or hide the search window. Right-click it for Settings and Quit."

            SettingsSwitch {
                checked: pane.presenter.showsTrayIcon
                onToggled: {
                    pane.presenter.showsTrayIcon = checked;
                    checked = Qt.binding(() => pane.presenter.showsTrayIcon);
                }
                Accessible.name: pane.presenter.trayTitle
            }
        }
        SettingsRow {
            visible: pane.presenter.showsNoIconNote
            detail: pane.presenter.noIconNote
            detailIsProblem: true
        }
    }
    SettingsSection {
        header: "Search window"

        SettingsRow {
            showsSeparator: false
            title: "Animate the search window"
            detail: "When off, the window appears and disappears at once."

            SettingsSwitch {
                checked: pane.presenter.animatesPanel
                onToggled: {
                    pane.presenter.animatesPanel = checked;
                    checked = Qt.binding(() => pane.presenter.animatesPanel);
                }
                Accessible.name: "Animate the search window"
            }
        }
    }
}
