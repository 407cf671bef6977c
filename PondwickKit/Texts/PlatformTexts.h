#pragma once

#include <QString>

// The program's texts whose wording names this desktop where the original wording named another
// system's features. They live in this one table so that a test checks each word for word.
namespace Pondwick::PlatformTexts {

inline const QString offline = QStringLiteral("The computer is offline. Check the connection, then try again.");
inline const QString keyringSaveFailed = QStringLiteral("The app could not save the sign-in to the keyring.");
inline const QString showInFileManager = QStringLiteral("Show in File Manager");
inline const QString clickToShowFile = QStringLiteral("Click to show the file in the file manager.");

inline QString includeControlOrMeta()
{
    return QStringLiteral("Include Ctrl or Meta, so that the shortcut does not get in the way of typing.");
}
inline QString desktopAlreadyUses(const QString &keys)
{
    return QStringLiteral("The desktop already uses ") + keys + QStringLiteral(". Choose another shortcut.");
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
// The shortcut bound through the desktop's shortcut service, which answers later and may assign
// other keys; and the X grab on a Wayland session, which hears keys only in X11 apps.
inline QString shortcutWaiting()
{
    return QStringLiteral("Waiting for the desktop to bind the shortcut…");
}
inline QString desktopAssigned(const QString &trigger)
{
    return QStringLiteral("Shows and hides the search window in any app. The desktop assigned ") + trigger +
           QStringLiteral(".");
}
inline QString desktopAssignedNoKeys()
{
    return QStringLiteral("The desktop bound the shortcut without keys. Choose them in your desktop's keyboard "
                          "settings.");
}
inline QString desktopDidNotBind()
{
    return QStringLiteral("The desktop did not bind the shortcut. Record it again to ask once more.");
}
inline QString desktopBindingCancelled()
{
    return QStringLiteral("The shortcut was not bound: the desktop's request was cancelled. Record it again to ask "
                          "once more.");
}
inline QString shortcutOnlyInX11Apps()
{
    return QStringLiteral("On this Wayland session the shortcut works only in X11 apps. A keyboard shortcut in "
                          "your desktop's settings that runs pondwick shows and hides the search window from any "
                          "app.");
}
inline QString shortcutServiceLost()
{
    return QStringLiteral("The desktop's shortcut service stopped. ") + shortcutOnlyInX11Apps();
}
inline QString loginItemNeedsApproval()
{
    return QStringLiteral("Allow Pondwick in your desktop's startup applications settings.");
}
inline QString loginItemRefused(const QString &description)
{
    return QStringLiteral("The desktop did not accept the change: ") + description;
}

// The view-size button's help tags and its spoken hint; `keys` in this desktop's own key text ("F11").
inline QString largeViewHelp(const QString &keys)
{
    return QStringLiteral("Large view. Shortcut: ") + keys + QStringLiteral(".");
}
inline QString compactViewHelp(const QString &keys)
{
    return QStringLiteral("Compact view. Shortcut: ") + keys + QStringLiteral(".");
}
inline QString shortcutHint(const QString &keys)
{
    return QStringLiteral("Shortcut: ") + keys;
}

// The settings window. There is no taskbar icon to click: launching the program again shows the
// search window, and programs are found in the applications menu.
inline QString shortcutOffDetail()
{
    return QStringLiteral("Off. Open Pondwick again to show the search window.");
}
inline QString showInSystemTray()
{
    return QStringLiteral("Show in system tray");
}
inline QString noIconNoteWithoutShortcut()
{
    return QStringLiteral("Without an icon or a shortcut, open Pondwick again from your applications menu to show "
                          "the search window.");
}
inline QString noIconNote(const QString &keys)
{
    return QStringLiteral("Without an icon, press ") + keys +
           QStringLiteral(" or open Pondwick again from your applications menu to show the search window.");
}
// The tray icon is on, but the desktop shows no system tray for it.
inline QString noTrayNoteWithoutShortcut()
{
    return QStringLiteral("The desktop shows no system tray, so the icon cannot appear. Open Pondwick again from "
                          "your applications menu to show the search window.");
}
inline QString noTrayNote(const QString &keys)
{
    return QStringLiteral("The desktop shows no system tray, so the icon cannot appear. Press ") + keys +
           QStringLiteral(" or open Pondwick again from your applications menu to show the search window.");
}
// The About window's credits: what the program does, the trademark note, and the credit the icon
// set's licence asks for.
inline const QString aboutSentence =
    QStringLiteral("Finds files in Google Drive from anywhere on your computer, without syncing them.");
inline const QString trademarkNote =
    QStringLiteral("Google Drive is a trademark of Google LLC. Pondwick isn't made, sponsored, or endorsed by Google.");
inline const QString symbolsCreditBefore = QStringLiteral("Symbols from the Adwaita icon theme by the ");
inline const QString symbolsCreditLink = QStringLiteral("GNOME Project");
inline const QString symbolsCreditAfter = QStringLiteral(".");

// The configuration is read when the program starts; nothing is rebuilt.
inline const QString missingConfigurationDetail =
    QStringLiteral("Run scripts/make-client-config, then open Pondwick again.");

} // namespace Pondwick::PlatformTexts
