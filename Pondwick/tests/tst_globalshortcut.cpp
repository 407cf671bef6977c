/*
 * Checks how a global shortcut, a key code with a set of modifiers, is named, translated to and
 * from Qt and X11, stored and judged. Each test is paired with a table function that Qt Test runs
 * first; the test body then runs once per table row and fetches the columns by name. The tables go
 * from single keys and modifier sets to stored shortcuts, and end with the message that says why a
 * shortcut cannot be used. That last test brings its own menu and list of desktop shortcuts, so
 * the machine's real ones play no part.
 */
#include "Platform/GlobalShortcut.h"
#include "Platform/SystemShortcuts.h"
#include "Platform/XkbKeymap.h"
#include "Settings/MenuTree.h"
#include "Settings/ShortcutProblem.h"

#include <QtTest>

using namespace Pondwick;

using M = GlobalShortcut::Modifiers;

class GlobalShortcutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a table with its test by the _data suffix, so both names of a pair have to
    // change together.
    void keyNames_data();
    void keyNames();
    void layoutCharacters_data();
    void layoutCharacters();
    void modifiers_data();
    void modifiers();
    void dictionary_data();
    void dictionary();
    void problem_data();
    void problem();
};

void GlobalShortcutTest::keyNames_data()
{
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<std::optional<QString>>("menuKey");

    const std::optional<QString> none;
    // Streams the key code first, so a row below adds just the three remaining columns. The return
    // type has to be a reference, because the values must go into the row that Qt Test keeps.
    auto row = [](const char *name, quint32 keyCode) -> QTestData & { return QTest::newRow(name) << keyCode; };
    // Without an X display the names come from the US layout.
    row("G", 5) << "G"
                << "G" << std::optional(QStringLiteral("g"));
    row("Q", 12) << "Q"
                 << "Q" << std::optional(QStringLiteral("q"));
    row("comma", 43) << ","
                     << "," << std::optional(QStringLiteral(","));
    row("Space", 49) << "Space"
                     << "Space" << std::optional(QStringLiteral(" "));
    row("Return", 36) << "Return"
                      << "Return" << std::optional(QStringLiteral("\r"));
    row("Tab", 48) << "Tab"
                   << "Tab" << std::optional(QStringLiteral("\t"));
    row("Backspace", 51) << "Backspace"
                         << "Backspace" << std::optional(QStringLiteral("\b"));
    // The shown and the spoken name differ here: the short form is for reading, the full word for
    // speech.
    row("Escape", 53) << "Esc"
                      << "Escape" << std::optional(QStringLiteral("\x1b"));
    // Delete has a name but no menu character, unlike Backspace above, so it cannot match a menu
    // item's key.
    row("Delete", 117) << "Del"
                       << "Delete" << none;
    row("Down", 125) << "Down"
                     << "Down Arrow" << none;
    row("Page Up", 116) << "PgUp"
                        << "Page Up" << none;
    row("F1", 122) << "F1"
                   << "F1" << none;
    row("F20", 90) << "F20"
                   << "F20" << none;
    // The keypad key gives the plain character, with nothing in the name to tell it from a plus
    // typed elsewhere.
    row("keypad plus", 69) << "+"
                           << "+" << std::optional(QStringLiteral("+"));
    row("no key there", 200) << "Key 200"
                             << "Key 200" << none;
    // 70000 does not fit in 16 bits, where it would wrap to 4464. The fallback name has to show
    // the whole number.
    row("beyond key translation", 70000) << "Key 70000"
                                         << "Key 70000" << none;
    // The top of the unsigned 32-bit range; formatted as a signed number it would read -1.
    row("largest key code", 4294967295u) << "Key 4294967295"
                                         << "Key 4294967295" << none;
}

void GlobalShortcutTest::keyNames()
{
    QFETCH(quint32, keyCode);
    QFETCH(QString, name);
    QFETCH(QString, spoken);
    QFETCH(std::optional<QString>, menuKey);

    QCOMPARE(GlobalShortcut::keyName(keyCode), name);
    QCOMPARE(GlobalShortcut::spokenKeyName(keyCode), spoken);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE((GlobalShortcut{keyCode, M::command}.menuKeyEquivalent()), menuKey);
}

void GlobalShortcutTest::layoutCharacters_data()
{
    // Values are streamed in the order of these columns and must have exactly the declared types,
    // hence the u suffix on the numbers below.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<std::optional<QString>>("character");
    QTest::addColumn<quint32>("x11Keycode");

    const std::optional<QString> none;
    // Key codes name positions: the key in the place of the US Y types Z on a German keyboard.
    QTest::newRow("us G") << "us" << 5u << std::optional(QStringLiteral("g")) << 42u;
    QTest::newRow("de Y position") << "de" << 16u << std::optional(QStringLiteral("z")) << 29u;
    QTest::newRow("de Z position") << "de" << 6u << std::optional(QStringLiteral("y")) << 52u;
    QTest::newRow("de semicolon position") << "de" << 41u << std::optional(QStringLiteral("ö")) << 47u;
    QTest::newRow("fr Q position") << "fr" << 12u << std::optional(QStringLiteral("a")) << 24u;
    // A dead key types nothing until another key follows, so it has no character, yet its position
    // still maps to an X11 keycode.
    QTest::newRow("de dead key") << "de" << 50u << none << 49u;
    // The layout gives no character for Return, although the menu key for the same key code is
    // "\r". That both codes are 36 is a coincidence of the two numberings.
    QTest::newRow("us Return") << "us" << 36u << none << 36u;
}

void GlobalShortcutTest::layoutCharacters()
{
    QFETCH(QString, layout);
    QFETCH(quint32, keyCode);
    QFETCH(std::optional<QString>, character);
    QFETCH(quint32, x11Keycode);

    const auto keymap = XkbKeymap::fromNames(layout);
    // Skips the row instead of failing it, since the layouts come from the system and not from the
    // program.
    if (!keymap)
        QSKIP("the system's XKB data cannot be read");
    QCOMPARE(keymap->character(keyCode), character);
    // The two translations must be each other's inverse: 16 gives 29 in the German row, and 29
    // gives 16 back.
    QCOMPARE(keymap->x11Keycode(keyCode), std::optional(x11Keycode));
    QCOMPARE(keymap->keyCode(x11Keycode), std::optional(keyCode));
}

void GlobalShortcutTest::modifiers_data()
{
    QTest::addColumn<GlobalShortcut::Modifiers>("set");
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<Qt::KeyboardModifiers>("bound");

    QTest::newRow("empty") << M() << "" << QStringList() << Qt::KeyboardModifiers();
    // The symbols end in a plus, so that a key name can follow directly: "Ctrl+Alt+" and "G".
    QTest::newRow("default") << (M::control | M::option) << "Ctrl+Alt+" << QStringList{"Control", "Alt"}
                             << (Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("all, in Qt's order") << (M::command | M::shift | M::option | M::control) << "Meta+Ctrl+Alt+Shift+"
                                        << QStringList{"Meta", "Control", "Alt", "Shift"}
                                        << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                            Qt::MetaModifier);
    // 0x30 | 8 is 0x38. The bit 8 is Meta; the bits of 0x30 stand for no modifier and must not
    // show up in the text, the spoken names or Qt's set.
    QTest::newRow("unknown bits ignored")
        << M(0x30 | 8) << "Meta+" << QStringList{"Meta"} << Qt::KeyboardModifiers(Qt::MetaModifier);
}

void GlobalShortcutTest::modifiers()
{
    QFETCH(GlobalShortcut::Modifiers, set);
    QFETCH(QString, symbols);
    QFETCH(QStringList, spoken);
    QFETCH(Qt::KeyboardModifiers, bound);

    QCOMPARE(set.symbols(), symbols);
    QCOMPARE(set.spokenNames(), spoken);
    QCOMPARE(set.toQt(), bound);
    // Unknown bits are lost on the way through Qt, so the comparison masks them off: 0x38 comes
    // back as 8.
    QCOMPARE(M::fromQt(bound).rawValue, set.rawValue & 0xf);

    // The shortcut reads as Qt writes the same keys.
    const GlobalShortcut withG{5, set};
    const QKeySequence sequence(QKeyCombination(bound, Qt::Key_G));
    QCOMPARE(withG.displayText(), sequence.toString(QKeySequence::NativeText));
    QCOMPARE(withG.keySequence(), std::optional(sequence));
}

void GlobalShortcutTest::dictionary_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<std::optional<GlobalShortcut>>("shortcut");

    const std::optional<GlobalShortcut> none;
    // Takes variants, so that each row decides the stored type as well as the value; the reader
    // accepts or refuses by type.
    const auto stored = [](QVariant keyCode, QVariant modifiers) {
        return QVariantMap{{"keyCode", keyCode}, {"modifiers", modifiers}};
    };
    // 3 is control (1) and option (2) together.
    QTest::newRow("default") << stored(5, 3) << std::optional(GlobalShortcut::defaultShortcut());
    QTest::newRow("unsigned and wide integers") << stored(QVariant::fromValue(5u), QVariant::fromValue(3ull))
                                                << std::optional(GlobalShortcut::defaultShortcut());
    // Bits outside the known modifiers survive reading and writing: 0x108 stays 0x108, though Qt's
    // set would keep just the 8.
    QTest::newRow("other bits kept") << stored(12, 0x108) << std::optional(GlobalShortcut{12, M(0x108)});
    QTest::newRow("largest key code") << stored(QVariant::fromValue(4294967295ll), 1)
                                      << std::optional(GlobalShortcut{4294967295u, M::control});
    // One more than 32 bits hold. Cut down to 32 bits it would become 0, which is a real key's
    // code.
    QTest::newRow("key code too large") << stored(QVariant::fromValue(4294967296ll), 1) << none;
    // Cast to unsigned, -1 would turn into 4294967295, which the row for the largest key code
    // accepts.
    QTest::newRow("negative key code") << stored(-1, 3) << none;
    QTest::newRow("negative modifiers") << stored(5, -1) << none;
    // QVariant would readily convert "3", 5.0 or true to an integer, so the reader has to look at
    // the stored type before it takes the value.
    QTest::newRow("modifiers as text") << stored(5, "3") << none;
    QTest::newRow("key code as text") << stored("5", 3) << none;
    QTest::newRow("key code as a fraction") << stored(5.0, 3) << none;
    QTest::newRow("key code as a Boolean") << stored(true, 3) << none;
    QTest::newRow("no modifiers") << QVariantMap{{"keyCode", 5}} << none;
    // The stored form of "off" reads as no shortcut, the same result as an empty map. A caller
    // that must tell the two apart cannot do it from this result.
    QTest::newRow("turned off") << GlobalShortcut::offDictionary() << none;
    QTest::newRow("empty") << QVariantMap() << none;
}

void GlobalShortcutTest::dictionary()
{
    QFETCH(QVariantMap, stored);
    QFETCH(std::optional<GlobalShortcut>, shortcut);

    QCOMPARE(GlobalShortcut::fromDictionary(stored), shortcut);
    // Writing and reading again must give an equal shortcut. Rows that were refused have nothing
    // to write.
    if (shortcut)
        QCOMPARE(GlobalShortcut::fromDictionary(shortcut->dictionary()), shortcut);
}

namespace {

// Command is the default modifier, so most items below give just a title and a key.
MenuItem item(const QString &title, const QString &key, M modifiers = M::command, QList<MenuItem> children = {})
{
    return MenuItem{title, key, modifiers, std::move(children)};
}

// The menu holds the awkward cases on purpose: items with an empty key, an upper-case key, one
// letter with different modifiers, and "k" at three places in the tree.
MenuTree mainMenu()
{
    return {
        item("Pondwick", "", {},
             {item("About Pondwick", ""), item("Settings…", ","), item("Hide Others", "h", M::option | M::command),
              item("Quit Pondwick", "q")}),
        item("File", "", {},
             {item("New Google Doc", "1"), item("Download Selected File", "\r"),
              item("Tools", "k", M::command, {item("Deep Tool", "k")})}),
        item("Edit", "", {},
             {item("Copy", "c"), item("Copy Link", "c", M::shift | M::command), item("Close All", "W")}),
        item("Later", "k"),
    };
}

} // namespace

void GlobalShortcutTest::problem_data()
{
    QTest::addColumn<GlobalShortcut>("shortcut");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QList<SystemShortcut>>("system");
    QTest::addColumn<std::optional<QString>>("problem");

    const std::optional<QString> none;
    const auto includeKeys =
        std::optional(QStringLiteral("Include Ctrl or Meta, so that the shortcut does not get in the way of typing."));
    const GlobalShortcut ctrlAltG = GlobalShortcut::defaultShortcut();
    const GlobalShortcut ctrlQ{12, M::control};
    const GlobalShortcut shiftA{0, M::shift};

    // The typing rule is checked first: the desktop list holds this very shortcut, enabled, and
    // the message is still the one about typing.
    QTest::newRow("Shift-A, also a system and a menu shortcut")
        << shiftA << true << QList<SystemShortcut>{{shiftA, true}} << includeKeys;
    QTest::newRow("no modifiers") << GlobalShortcut{12, {}} << true << QList<SystemShortcut>{} << includeKeys;
    // Alt does not count as enough; Ctrl or Meta has to be in the set.
    QTest::newRow("Alt alone") << GlobalShortcut{5, M::option} << true << QList<SystemShortcut>{} << includeKeys;
    // The first entry has the same key with Ctrl alone and must be passed over, as the modifiers
    // have to match too.
    QTest::newRow("used by the desktop")
        << ctrlAltG << true << QList<SystemShortcut>{{GlobalShortcut{5, M::control}, true}, {ctrlAltG, true}}
        << std::optional(QStringLiteral("The desktop already uses Ctrl+Alt+G. Choose another shortcut."));
    QTest::newRow("the desktop before the menu")
        << ctrlQ << true << QList<SystemShortcut>{{ctrlQ, true}}
        << std::optional(QStringLiteral("The desktop already uses Ctrl+Q. Choose another shortcut."));
    QTest::newRow("a disabled desktop shortcut")
        << ctrlAltG << true << QList<SystemShortcut>{{ctrlAltG, false}} << none;
    // Menu items carry command, which is matched as Ctrl, not Meta. So Ctrl+Q collides with "Quit
    // Pondwick", while Meta+Q in a later row is free.
    QTest::newRow("the menu's Command-Q is bound as Ctrl+Q")
        << ctrlQ << true << QList<SystemShortcut>{}
        << std::optional(QStringLiteral("Pondwick already uses Ctrl+Q for \u201CQuit Pondwick\u201D."));
    QTest::newRow("Meta+Q is not Ctrl+Q") << GlobalShortcut{12, M::command} << true << QList<SystemShortcut>{} << none;
    QTest::newRow("Return") << GlobalShortcut{36, M::control} << true << QList<SystemShortcut>{}
                            << std::optional(QStringLiteral(
                                   "Pondwick already uses Ctrl+Return for \u201CDownload Selected File\u201D."));
    QTest::newRow("Shift given") << GlobalShortcut{8, M::control | M::shift} << true << QList<SystemShortcut>{}
                                 << std::optional(QStringLiteral(
                                        "Pondwick already uses Ctrl+Shift+C for \u201CCopy Link\u201D."));
    // "Close All" is listed as "W" with command alone. The capital stands for Shift, so it matches
    // Ctrl+Shift+W and leaves Ctrl+W free.
    QTest::newRow("upper-case key implies Shift")
        << GlobalShortcut{13, M::control | M::shift} << true << QList<SystemShortcut>{}
        << std::optional(QStringLiteral("Pondwick already uses Ctrl+Shift+W for \u201CClose All\u201D."));
    QTest::newRow("upper-case key not without Shift")
        << GlobalShortcut{13, M::control} << true << QList<SystemShortcut>{} << none;
    // Three items have the key "k". The search goes into the submenu before it looks at "Tools"
    // itself, and reaches "Later" last, so "Deep Tool" is named.
    QTest::newRow("submenu before its item and later items")
        << GlobalShortcut{40, M::control} << true << QList<SystemShortcut>{}
        << std::optional(QStringLiteral("Pondwick already uses Ctrl+K for \u201CDeep Tool\u201D."));
    QTest::newRow("other modifiers") << GlobalShortcut{4, M::control} << true << QList<SystemShortcut>{} << none;
    QTest::newRow("no menu") << ctrlQ << false << QList<SystemShortcut>{} << none;
    // F1 has no menu character. That must not be taken for an empty key, or it would match items
    // such as "About Pondwick".
    QTest::newRow("key without an equivalent")
        << GlobalShortcut{122, M::control} << true << QList<SystemShortcut>{} << none;
}

void GlobalShortcutTest::problem()
{
    QFETCH(GlobalShortcut, shortcut);
    QFETCH(bool, withMenu);
    QFETCH(QList<SystemShortcut>, system);
    QFETCH(std::optional<QString>, problem);

    // A named local, because the call below takes its address; a null pointer there means that
    // there is no menu to check.
    const MenuTree menu = mainMenu();
    QCOMPARE(shortcutProblem(shortcut, withMenu ? &menu : nullptr, SystemShortcutList(system)), problem);
}

QTEST_GUILESS_MAIN(GlobalShortcutTest)
#include "tst_globalshortcut.moc"
