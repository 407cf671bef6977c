#pragma once

#include <QString>

// The settings' sentences, word for word. Where a word would name another desktop's feature, it
// names this desktop's.
namespace Pondwick::SettingsTexts {

inline QString appAlreadyUses(const QString &keys, const QString &title)
{
    return QStringLiteral("Pondwick already uses ") + keys + QStringLiteral(" for \u201C") + title +
           QStringLiteral("\u201D.");
}
inline QString lostFolderAccess()
{
    return QStringLiteral("The app lost access to the chosen folder. Choose it again.");
}
inline QString couldNotKeepFolder(const QString &description)
{
    return QStringLiteral("The app could not keep access to that folder: ") + description;
}
inline QString chooseFolderPrompt()
{
    return QStringLiteral("Choose");
}
inline QString chooseFolderMessage()
{
    return QStringLiteral("Choose the folder for downloads from Google Drive.");
}

} // namespace Pondwick::SettingsTexts
