/*
 * Offers two switches that read and write the settings directly, and a note that depends on the
 * icon setting, the shortcut and the tray. A change in one of these three emits noIconNoteChanged,
 * so QML reads the note and its visibility again together. Between appear() and disappear() the
 * tray is set to be watched.
 */
#include "Window/SettingsWindow/AppearancePanePresenter.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

AppearancePanePresenter::AppearancePanePresenter(AppSettings *settings, TrayAvailability *tray, QObject *parent)
    : QObject(parent), m_settings(settings), m_tray(tray)
{
    // Without a tray object the tray counts as available, so there is nothing to listen to.
    if (tray)
        connect(tray, &TrayAvailability::availableChanged, this, &AppearancePanePresenter::noIconNoteChanged);
    connect(settings, &AppSettings::showsMenuBarIconChanged, this, &AppearancePanePresenter::noIconNoteChanged);
    connect(settings, &AppSettings::shortcutChanged, this, &AppearancePanePresenter::noIconNoteChanged);
    // The same settings signal also drives the note above; the switch needs its own notification.
    connect(settings, &AppSettings::showsMenuBarIconChanged, this, &AppearancePanePresenter::showsTrayIconChanged);
    connect(settings, &AppSettings::animatesPanelChanged, this, &AppearancePanePresenter::animatesPanelChanged);
}

QString AppearancePanePresenter::trayTitle()
{
    return PlatformTexts::showInSystemTray();
}

QString AppearancePanePresenter::noIconNote() const
{
    const auto shortcut = m_settings->shortcut();
    // With the icon turned on, the note shows only when the tray is unavailable, so the text is
    // the one about the tray.
    if (m_settings->showsMenuBarIcon()) {
        if (!shortcut)
            return PlatformTexts::noTrayNoteWithoutShortcut();
        return PlatformTexts::noTrayNote(shortcut->displayText());
    }
    if (!shortcut)
        return PlatformTexts::noIconNoteWithoutShortcut();
    return PlatformTexts::noIconNote(shortcut->displayText());
}

void AppearancePanePresenter::appear()
{
    if (m_tray)
        m_tray->setWatching(true);
}

void AppearancePanePresenter::disappear()
{
    if (m_tray)
        m_tray->setWatching(false);
}

} // namespace Pondwick
