/*
 * Compares each user-visible text with a literal copy of it, so that no wording changes unnoticed.
 * One table lists a text beside its expected form, and a single comparison runs once per row. Some
 * texts are constants and others are functions; those that take an argument are called with sample
 * keys or a sample reason, which shows where it lands in the sentence. A deliberate rewording has
 * to be made both in the texts and here.
 */
#include "Texts/PlatformTexts.h"

#include <QtTest>

using namespace Pondwick;

// The texts reworded for this desktop, word for word.
class PlatformTextsTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void PlatformTextsTest::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Several rows below pass these keys, but their expected sentences spell them out, so a change
    // here means editing those sentences too.
    const QString keys = QStringLiteral("Ctrl+Alt+G");
    // The expected text is a plain literal going into a QString column. Qt Test decodes it as
    // UTF-8, so this source file has to be saved in that encoding for characters beyond ASCII.
    QTest::newRow("offline") << PlatformTexts::offline
                             << "The computer is offline. Check the connection, then try again.";
    QTest::newRow("keyring") << PlatformTexts::keyringSaveFailed
                             << "The app could not save the sign-in to the keyring.";
    QTest::newRow("reveal a download") << PlatformTexts::showInFileManager << "Show in File Manager";
    QTest::newRow("click to show the file")
        << PlatformTexts::clickToShowFile << "Click to show the file in the file manager.";
    QTest::newRow("modifiers") << PlatformTexts::includeControlOrMeta()
                               << "Include Ctrl or Meta, so that the shortcut does not get in the way of typing.";
    // This row and the two after it take the same keys but tell of different outcomes: taken,
    // possibly shared, and refused. The full sentences keep the three from being mixed up.
    QTest::newRow("desktop already uses")
        << PlatformTexts::desktopAlreadyUses(keys) << "The desktop already uses Ctrl+Alt+G. Choose another shortcut.";
    QTest::newRow("desktop also uses")
        << PlatformTexts::desktopAlsoUses(keys)
        << "The desktop also uses Ctrl+Alt+G, so the shortcut may not work. Choose another shortcut.";
    QTest::newRow("desktop did not accept")
        << PlatformTexts::desktopDidNotAccept(keys)
        << "The desktop did not accept Ctrl+Alt+G. Another app may use it. Choose another shortcut.";
    // The text ends in the single ellipsis character. Three separate dots look much alike but
    // would fail the comparison.
    QTest::newRow("shortcut waiting") << PlatformTexts::shortcutWaiting()
                                      << "Waiting for the desktop to bind the shortcut…";
    // These keys differ from the ones used elsewhere in the table, as the desktop may assign
    // others than those asked for. The sentence has to show the keys it is given.
    QTest::newRow("desktop assigned")
        << PlatformTexts::desktopAssigned(QStringLiteral("Ctrl+Alt+H"))
        << "Shows and hides the search window in any app. The desktop assigned Ctrl+Alt+H.";
    QTest::newRow("desktop assigned no keys")
        << PlatformTexts::desktopAssignedNoKeys()
        << "The desktop bound the shortcut without keys. Choose them in your desktop's keyboard settings.";
    QTest::newRow("desktop did not bind")
        << PlatformTexts::desktopDidNotBind() << "The desktop did not bind the shortcut. Record it again to ask once more.";
    // Neighbouring literals are joined with nothing between them, so the space before each break
    // belongs to the text. Losing it would run two words together.
    QTest::newRow("binding cancelled") << PlatformTexts::desktopBindingCancelled()
                                       << "The shortcut was not bound: the desktop's request was cancelled. Record it "
                                          "again to ask once more.";
    QTest::newRow("only in X11 apps")
        << PlatformTexts::shortcutOnlyInX11Apps()
        << "On this Wayland session the shortcut works only in X11 apps. A keyboard shortcut in your desktop's "
           "settings that runs pondwick shows and hides the search window from any app.";
    // After its first sentence this text repeats the one in the row above word for word, so a
    // rewording of the shared part concerns both rows.
    QTest::newRow("shortcut service lost")
        << PlatformTexts::shortcutServiceLost()
        << "The desktop's shortcut service stopped. On this Wayland session the shortcut works only in X11 apps. A "
           "keyboard shortcut in your desktop's settings that runs pondwick shows and hides the search window from "
           "any app.";
    QTest::newRow("login item approval") << PlatformTexts::loginItemNeedsApproval()
                                         << "Allow Pondwick in your desktop's startup applications settings.";
    // The reason brings its own full stop and the text adds none. A reason passed without one
    // would leave the sentence open.
    QTest::newRow("login item refused") << PlatformTexts::loginItemRefused(QStringLiteral("No space left."))
                                        << "The desktop did not accept the change: No space left.";
    // Here the text does add the full stop, after keys that have none. The shorter hint two rows
    // below, "Shortcut: F11", ends without one.
    QTest::newRow("large view help") << PlatformTexts::largeViewHelp(QStringLiteral("F11"))
                                     << "Large view. Shortcut: F11.";
    QTest::newRow("compact view help") << PlatformTexts::compactViewHelp(QStringLiteral("F11"))
                                       << "Compact view. Shortcut: F11.";
    QTest::newRow("shortcut hint") << PlatformTexts::shortcutHint(QStringLiteral("F11")) << "Shortcut: F11";
    QTest::newRow("shortcut off") << PlatformTexts::shortcutOffDetail()
                                  << "Off. Open Pondwick again to show the search window.";
    QTest::newRow("tray switch") << PlatformTexts::showInSystemTray() << "Show in system tray";
    // The first of four related notes: the icon is either switched off or impossible because there
    // is no tray, and a shortcut either exists or does not. Only the notes for an existing
    // shortcut take the keys.
    QTest::newRow("no icon, no shortcut")
        << PlatformTexts::noIconNoteWithoutShortcut()
        << "Without an icon or a shortcut, open Pondwick again from your applications menu to show the search window.";
    QTest::newRow("no icon") << PlatformTexts::noIconNote(keys)
                             << "Without an icon, press Ctrl+Alt+G or open Pondwick again from your applications "
                                "menu to show the search window.";
    QTest::newRow("no tray, no shortcut")
        << PlatformTexts::noTrayNoteWithoutShortcut()
        << "The desktop shows no system tray, so the icon cannot appear. Open Pondwick again from your applications "
           "menu to show the search window.";
    // The keys follow a full stop here, so "Press" has a capital, while the note for a hidden icon
    // has "press" in the middle of its sentence.
    QTest::newRow("no tray") << PlatformTexts::noTrayNote(keys)
                             << "The desktop shows no system tray, so the icon cannot appear. Press Ctrl+Alt+G or "
                                "open Pondwick again from your applications menu to show the search window.";
    QTest::newRow("about sentence")
        << PlatformTexts::aboutSentence
        << "Finds files in Google Drive from anywhere on your computer, without syncing them.";
    QTest::newRow("trademark note")
        << PlatformTexts::trademarkNote
        << "Google Drive is a trademark of Google LLC. Pondwick isn't made, sponsored, or endorsed by Google.";
    // The credit is kept in three pieces, with the middle one for the link. Nothing is inserted
    // when they are joined, so the spaces around the link have to be part of the pieces.
    QTest::newRow("symbols credit") << PlatformTexts::symbolsCreditBefore + PlatformTexts::symbolsCreditLink +
                                           PlatformTexts::symbolsCreditAfter
                                    << "Symbols from the Adwaita icon theme by the GNOME Project.";
    // The script named here is the one that tst_make_client_config.cpp runs. Moving or renaming it
    // means changing this text, its expected copy and the path in that test.
    QTest::newRow("missing configuration")
        << PlatformTexts::missingConfigurationDetail << "Run scripts/make-client-config, then open Pondwick again.";
}

void PlatformTextsTest::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Only a core application is created, so the test runs without a display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(PlatformTextsTest)
#include "tst_platform_texts.moc"
