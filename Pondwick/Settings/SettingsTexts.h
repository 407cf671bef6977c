#pragma once

#include <QString>

// The settings' sentences, word for word. Where a word would name another desktop's feature, it
// names this desktop's.
namespace Pondwick::SettingsTexts {

inline QString includeControlOrMeta()
{
    return QStringLiteral("Include Ctrl or Meta, so that the shortcut does not get in the way of typing.");
}
inline QString desktopAlreadyUses(const QString &keys)
{
    return QStringLiteral("The desktop already uses ") + keys + QStringLiteral(". Choose another shortcut.");
}
inline QString appAlreadyUses(const QString &keys, const QString &title)
{
    return QStringLiteral("Pondwick already uses ") + keys + QStringLiteral(" for \u201C") + title +
           QStringLiteral("\u201D.");
}
inline QString desktopAlsoUses(const QString &keys)
{
    return QStringLiteral("The desktop also uses ") + keys +
           QStringLiteral(", so the shortcut may not work. Choose another shortcut.");
}
inline QString desktopDidNotAccept(const QString &keys)
{
    return QStringLiteral("The desktop did not accept ") + keys +
           QStringLiteral(". Another app may use it. Choose another shortcut.");
}
inline QString lostFolderAccess()
{
    return QStringLiteral("The app lost access to the chosen folder. Choose it again.");
}
inline QString couldNotKeepFolder(const QString &description)
{
    return QStringLiteral("The app could not keep access to that folder: ") + description;
}
inline QString loginItemNeedsApproval()
{
    return QStringLiteral("Allow Pondwick in your desktop's startup applications settings.");
}
inline QString loginItemRefused(const QString &description)
{
    return QStringLiteral("The desktop did not accept the change: ") + description;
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
