#include "Window/SettingsWindow/AppearancePanePresenter.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

AppearancePanePresenter::AppearancePanePresenter(AppSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    connect(settings, &AppSettings::showsMenuBarIconChanged, this, &AppearancePanePresenter::noIconNoteChanged);
    connect(settings, &AppSettings::shortcutChanged, this, &AppearancePanePresenter::noIconNoteChanged);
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
    if (!shortcut)
        return PlatformTexts::noIconNoteWithoutShortcut();
    return PlatformTexts::noIconNote(shortcut->displayText());
}

} // namespace Pondwick
