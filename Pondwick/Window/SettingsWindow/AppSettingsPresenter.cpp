/*
 * Passes the settings on to QML, with the optional shortcut as strings and with key numbers from
 * QML made into a GlobalShortcut. It keeps no copy of the shortcut, so a read gives the current
 * one. The folder choice runs as a coroutine and reports its end by a signal.
 */
#include "Window/SettingsWindow/AppSettingsPresenter.h"

#include "Settings/ShortcutProblem.h"

namespace Pondwick {

namespace {

GlobalShortcut keys(quint32 keyCode, quint64 modifiers)
{
    // Nothing is judged here; keysProblem() does that.
    return {keyCode, GlobalShortcut::Modifiers(modifiers)};
}

} // namespace

AppSettingsPresenter::AppSettingsPresenter(AppSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    connect(settings, &AppSettings::shortcutChanged, this, &AppSettingsPresenter::shortcutChanged);
}

QString AppSettingsPresenter::shortcutText() const
{
    const auto shortcut = m_settings->shortcut();
    return shortcut ? shortcut->displayText() : QString();
}

QString AppSettingsPresenter::shortcutSpokenText() const
{
    const auto shortcut = m_settings->shortcut();
    return shortcut ? shortcut->spokenText() : QString();
}

void AppSettingsPresenter::chooseFolder()
{
    // Returns without the result, which comes later through folderChoiceEnded.
    m_tasks.spawn([this](std::stop_token token) { return runFolderChoice(std::move(token)); });
}

QCoro::Task<void> AppSettingsPresenter::runFolderChoice(std::stop_token token)
{
    const bool chosen = co_await m_settings->chooseFolder();
    // The stop is checked after the wait, because it can be requested while the choice is still
    // open. Then no result is signalled.
    if (!token.stop_requested())
        emit folderChoiceEnded(chosen);
}

void AppSettingsPresenter::setShortcut(quint32 keyCode, quint64 modifiers)
{
    // Does not ask keysProblem(), so a caller that wants the keys checked does so first.
    m_settings->setShortcut(keys(keyCode, modifiers));
}

void AppSettingsPresenter::turnShortcutOff()
{
    m_settings->setShortcut(std::nullopt);
}

QString AppSettingsPresenter::keysProblem(quint32 keyCode, quint64 modifiers) const
{
    // No problem becomes an empty string for QML. The menu is passed on even while it is null.
    return shortcutProblem(keys(keyCode, modifiers), menu, m_settings->systemShortcuts()).value_or(QString());
}

QString AppSettingsPresenter::keysText(quint32 keyCode, quint64 modifiers)
{
    return keys(keyCode, modifiers).displayText();
}

QString AppSettingsPresenter::keysSpokenText(quint32 keyCode, quint64 modifiers)
{
    return keys(keyCode, modifiers).spokenText();
}

} // namespace Pondwick
