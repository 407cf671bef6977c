/*
 * Checks the menus without any window: trees of MenuItem values from MainMenu, and MenuCommands,
 * which validates and performs the items in them. A test typically brings a ModelHarness into some
 * account state, builds a HookLog on its model, and hands the log's hooks to MenuCommands. Effects
 * then show up in two places: what goes through the model appears in the harness, and what goes
 * through a hook appears in the log, in order of the calls. The harness, the log and the commands
 * must be created in that order, since the later ones point to the earlier ones. The last tests
 * cover the entries of a search result's menu, which depend on the file and its download state.
 */
#include "Model/AppLinks.h"
#include "Model/QuickAction.h"
#include "Settings/ShortcutProblem.h"
#include "Window/Menus/MainMenu.h"
#include "Window/Menus/MenuCommands.h"
#include "Window/Menus/ResultMenuItems.h"

#include "support/ModelHarness.h"

#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using C = MenuCommand;
using M = GlobalShortcut::Modifiers;

namespace {

// An entry as the tests compare it: keys in portable text, "-" for a separator.
QString describe(const MenuItem &item)
{
    if (item.isSeparator())
        return QStringLiteral("-");
    // Builds up from the title, for example "New Google Doc", then "New Google Doc [Ctrl+1]", then
    // "New Google Doc [Ctrl+1] #new-doc". Parts an item lacks are left out.
    QString text = item.title;
    // Portable text does not depend on the language or platform, so the expected strings can be
    // written out literally.
    if (const QKeySequence keys = item.keySequence(); !keys.isEmpty())
        text += QStringLiteral(" [") + keys.toString(QKeySequence::PortableText) + QLatin1Char(']');
    if (!item.representedID.isEmpty())
        text += QStringLiteral(" #") + item.representedID;
    return text;
}

QStringList describe(const MenuTree &menu)
{
    // Covers one level only. For a submenu's contents, pass its children.
    QStringList entries;
    for (const auto &item : menu)
        entries.append(describe(item));
    return entries;
}

const MenuItem *find(const MenuTree &menu, C command)
{
    // Searches depth first and returns the first match, so a command shared by several items, such
    // as RunQuickAction, yields the first of them. The result points into the given tree and is
    // valid only as long as that tree is; it is null if nothing matches.
    for (const auto &item : menu) {
        if (item.command == command)
            return &item;
        if (const auto *inside = find(item.children, command))
            return inside;
    }
    return nullptr;
}

// What the commands reached beyond the model, in order.
struct HookLog {
    // One string per hook call, in call order, so a test can compare both what was called and in
    // which sequence.
    QStringList calls;
    // Not owned. It has to be set before showSearch is called, because accountName() reads it.
    AppModel *model = nullptr;
    // Read by the isDialogOpen hook whenever that is called, so a test can flip it after the
    // commands are built.
    bool dialogOpen = false;

    MenuCommands::Hooks hooks()
    {
        // The lambdas capture this, so the log must stay in place and outlive the MenuCommands
        // that holds them. The tests declare the log first, which makes it the later one to be
        // destroyed.
        MenuCommands::Hooks hooks;
        // The account as the window sees it when it is shown.
        hooks.showSearch = [this] { calls.append(QStringLiteral("show while ") + accountName()); };
        hooks.openSettings = [this] { calls.append(QStringLiteral("settings")); };
        hooks.showAbout = [this] { calls.append(QStringLiteral("about")); };
        hooks.hide = [this] { calls.append(QStringLiteral("hide")); };
        hooks.quit = [this] { calls.append(QStringLiteral("quit")); };
        // Logs the method name it is given, such as "selectAll", without needing a text field.
        hooks.editText = [this](const char *method) { calls.append(QString::fromLatin1(method)); };
        // Reports success, as if a browser had taken the address.
        hooks.openURL = [this](const QUrl &url) {
            calls.append(url.toString());
            return true;
        };
        hooks.isDialogOpen = [this] { return dialogOpen; };
        return hooks;
    }
    QString accountName() const
    {
        // Turns the enum value into its name, so the log reads "show while SignedOut" and not a
        // bare number.
        return QString::fromLatin1(QMetaEnum::fromType<AppModel::Account>().valueToKey(int(model->account())));
    }
};

} // namespace

// The menus as data, the commands' availability and what each does.
class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void mainMenu_data();
    void mainMenu();
    void boundKeys();
    void recorderRefusesTheMenusKeys_data();
    void recorderRefusesTheMenusKeys();
    void statusMenu_data();
    void statusMenu();

    void validation_data();
    void validation();
    void largeViewCheckMark();
    void quickActions_data();
    void quickActions();
    void accountCommandsInOrder_data();
    void accountCommandsInOrder();
    void otherCommands_data();
    void otherCommands();
    void onlyQuitWhileADialogIsOpen();
    void resultMenu_data();
    void resultMenu();
    void resultMenuForRow_data();
    void resultMenuForRow();
};

void MenusTest::mainMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");

    // Rows are picked by submenu title, and the entries use the format of describe(): title, keys
    // in brackets, then the represented id after a hash sign.
    QTest::newRow("application") << "Pondwick"
                                 << QStringList{"About Pondwick",         "-", "Settings… [Ctrl+,]",    "-",
                                                "Hide Pondwick [Ctrl+H]", "-", "Quit Pondwick [Ctrl+Q]"};
    QTest::newRow("file") << "File"
                          << QStringList{"New Google Doc [Ctrl+1] #new-doc",
                                         "New Google Sheet [Ctrl+2] #new-sheet",
                                         "New Google Slides [Ctrl+3] #new-slides",
                                         "New Google Form [Ctrl+4] #new-form",
                                         "New Google Drawing [Ctrl+5] #new-drawing",
                                         "Open Google Drive [Ctrl+6] #open-drive",
                                         "-",
                                         "Download Selected File [Ctrl+Return]",
                                         "Continue Google Drive Search in Browser [Ctrl+Shift+Return]"};
    QTest::newRow("edit") << "Edit" << QStringList{"Undo [Ctrl+Z]",  "Redo [Ctrl+Shift+Z]", "-",
                                                   "Cut [Ctrl+X]",   "Copy [Ctrl+C]",       "Copy Link [Ctrl+Shift+C]",
                                                   "Paste [Ctrl+V]", "Select All [Ctrl+A]"};
    QTest::newRow("view") << "View" << QStringList{"Large View [F11]"};
    QTest::newRow("help") << "Help" << QStringList{"Pondwick Website", "Privacy Policy"};
    QTest::newRow("account") << "Account" << QStringList{"Connect Google Account", "Disconnect Account"};
}

void MenusTest::mainMenu()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);

    // The order of the top-level titles is checked in every row; the row's own submenu is then
    // looked up by title.
    const MenuTree tree = MainMenu::make();
    QStringList titles;
    for (const auto &item : tree)
        titles.append(item.title);
    QCOMPARE(titles, QStringList({"Pondwick", "File", "Edit", "View", "Help", "Account"}));
    const auto submenu = std::ranges::find(tree, menu, &MenuItem::title);
    QVERIFY(submenu != tree.end());
    // A submenu's own entry only opens it.
    QCOMPARE(submenu->command, C::None);
    QVERIFY(submenu->keySequence().isEmpty());
    QCOMPARE(describe(submenu->children), entries);
    // The menus are one level deep. An item is a separator exactly when its command is Separator,
    // and any other item must have a command, so no entry is left that would do nothing when
    // chosen.
    for (const auto &item : submenu->children) {
        QVERIFY(item.children.isEmpty());
        QCOMPARE(item.isSeparator(), item.command == C::Separator);
        QVERIFY(item.isSeparator() || item.command != C::None);
    }
}

void MenusTest::boundKeys()
{
    ModelHarness h;
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    QStringList sequences;
    // shortcuts() gives a list of variant maps, read here by their "sequence" key.
    for (const auto &entry : commands.shortcuts())
        sequences.append(entry.toMap().value(QStringLiteral("sequence")).toString());
    // Every key of the menus but the editing keys, which the text fields take themselves.
    QCOMPARE(sequences, QStringList({"Ctrl+,", "Ctrl+H", "Ctrl+Q", "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5",
                                     "Ctrl+6", "Ctrl+Return", "Ctrl+Shift+Return", "Ctrl+Shift+C", "F11"}));
    // The shortcut list has to run parallel to boundItems(): the entry at position 2, Ctrl+Q, must
    // carry index 2. An entry out of step would tie a key to another item.
    for (qsizetype i = 0; i < commands.boundItems().size(); ++i)
        QCOMPARE(commands.shortcuts().at(i).toMap().value(QStringLiteral("index")).toInt(), int(i));
}

void MenusTest::recorderRefusesTheMenusKeys_data()
{
    QTest::addColumn<GlobalShortcut>("shortcut");
    QTest::addColumn<std::optional<QString>>("problem");

    // Builds the expected message from keys and title, for example: Pondwick already uses Ctrl+Q
    // for “Quit Pondwick”. The title is read as UTF-8, the keys as Latin-1.
    const auto uses = [](const char *keys, const char *title) {
        return std::optional(QStringLiteral("Pondwick already uses %1 for \u201C%2\u201D.")
                                 .arg(QLatin1String(keys), QString::fromUtf8(title)));
    };
    // The global shortcut's Control is Ctrl here, as the menus' Command is.
    QTest::newRow("Ctrl+Q") << GlobalShortcut{12, M::control} << uses("Ctrl+Q", "Quit Pondwick");
    QTest::newRow("Ctrl+1") << GlobalShortcut{18, M::control} << uses("Ctrl+1", "New Google Doc");
    QTest::newRow("Ctrl+Shift+Return") << GlobalShortcut{36, M::control | M::shift}
                                       << uses("Ctrl+Shift+Return", "Continue Google Drive Search in Browser");
    // The editing keys are refused too, although boundKeys() shows they are missing from the bound
    // shortcuts: the check is made against the whole menu tree.
    QTest::newRow("Ctrl+C, an editing key") << GlobalShortcut{8, M::control} << uses("Ctrl+C", "Copy");
    // An empty optional means no problem is reported, so the shortcut may be recorded.
    QTest::newRow("Ctrl+Alt+H, no longer a menu key")
        << GlobalShortcut{4, M::control | M::option} << std::optional<QString>();
    QTest::newRow("the default") << GlobalShortcut::defaultShortcut() << std::optional<QString>();
}

void MenusTest::recorderRefusesTheMenusKeys()
{
    QFETCH(GlobalShortcut, shortcut);
    QFETCH(std::optional<QString>, problem);
    const MenuTree menu = MainMenu::make();
    // The test compares the whole message, so a change of wording or of a menu title has to be
    // made in the rows as well.
    QCOMPARE(shortcutProblem(shortcut, &menu), problem);
}

void MenusTest::statusMenu_data()
{
    QTest::addColumn<std::optional<GlobalShortcut>>("shortcut");
    QTest::addColumn<QString>("keys");

    // No shortcut at all: the search entry then shows its bare title.
    QTest::newRow("off") << std::optional<GlobalShortcut>() << QString();
    QTest::newRow("the default") << std::optional(GlobalShortcut::defaultShortcut()) << "Ctrl+Alt+G";
    // The shortcut's command modifier appears as Meta, while its control modifier appears as Ctrl
    // in the rows around it.
    QTest::newRow("with the Super key") << std::optional(GlobalShortcut{40, M::command | M::shift}) << "Meta+Shift+K";
    QTest::newRow("Return") << std::optional(GlobalShortcut{36, M::control}) << "Ctrl+Return";
    // A shortcut is set, yet the entry is expected to show no keys, just as in the row without
    // one.
    QTest::newRow("a key that types nothing") << std::optional(GlobalShortcut{122, M::control}) << QString();
}

void MenusTest::statusMenu()
{
    QFETCH(std::optional<GlobalShortcut>, shortcut);
    QFETCH(QString, keys);

    const MenuTree menu = MainMenu::statusMenu(shortcut);
    // The expected first entry follows from the keys column: "Ctrl+Alt+G" gives "Search Google
    // Drive [Ctrl+Alt+G]", and an empty string gives the title alone.
    const QString search =
        keys.isEmpty() ? QStringLiteral("Search Google Drive") : QStringLiteral("Search Google Drive [%1]").arg(keys);
    QCOMPARE(describe(menu),
             QStringList({search, "-", "About Pondwick", "Settings… [Ctrl+,]", "-", "Quit Pondwick [Ctrl+Q]"}));
    // The same text as the settings show for the shortcut.
    if (!keys.isEmpty())
        QCOMPARE(menu.first().keySequence(), shortcut->keySequence());
    QCOMPARE(menu.first().command, C::ShowSearch);

    // The dock menu's entry has the title without keys, unlike the Settings entry of the status
    // menu above.
    QCOMPARE(describe(MainMenu::dockMenu()), QStringList{"Settings…"});
    QCOMPARE(MainMenu::dockMenu().first().command, C::OpenSettings);
}

namespace {

// The states in which validation() looks at the commands. setUp() brings a harness into the one
// asked for.
enum class Scene { checking, missingConfiguration, signedOut, signingIn, signedInHome, downloadable, googleDoc };

// A searched page of one file, downloadable or not.
SearchPage onePage(bool downloadable)
{
    SearchPage shown = page({QStringLiteral("f1")});
    if (downloadable)
        shown.results[0].canDownload = true;
    else
        shown.results[0].mimeType = QStringLiteral("application/vnd.google-apps.document");
    // Without a link the googleDoc scene differs from downloadable in two ways, so that Download
    // and Copy Link are both off while Continue in Browser stays on.
    if (!downloadable)
        shown.results[0].webViewURL.reset();
    return shown;
}

// Returns false if a step on the way to the scene fails, so the caller must check the result
// before relying on the state.
bool setUp(ModelHarness &h, Scene scene)
{
    switch (scene) {
    // Neither needs a step. A new harness is still checking for a saved sign-in, and the missing
    // configuration is an option that has to be given when the harness is built.
    case Scene::checking:
    case Scene::missingConfiguration:
        return true;
    case Scene::signedOut:
        return h.answerSavedSignIn(false);
    // Goes through the signed-out state first, then starts a sign-in that is left unanswered, so
    // the account stays at SigningIn.
    case Scene::signingIn:
        if (!h.answerSavedSignIn(false))
            return false;
        h.model->signIn();
        return h.model->account() == AppModel::Account::SigningIn;
    case Scene::signedInHome:
        return h.startSignedIn();
    case Scene::downloadable:
    case Scene::googleDoc:
        return h.startSignedIn() && h.show(QStringLiteral("plan"), onePage(scene == Scene::downloadable));
    }
    // Not reached for the listed scenes, as each of them returns inside the switch.
    return false;
}

} // namespace

void MenusTest::validation_data()
{
    QTest::addColumn<Scene>("scene");
    // Connect, Disconnect, the quick actions, Large View, Download, Continue in Browser, Copy Link.
    QTest::addColumn<QList<bool>>("enabled");

    const bool T = true;
    const bool F = false;
    // The flags stand in the order of the list in validation(), so a new command needs a flag at
    // the same position in every row.
    QTest::newRow("checking") << Scene::checking << QList<bool>{F, F, F, F, F, F, F};
    QTest::newRow("missing configuration") << Scene::missingConfiguration << QList<bool>{F, F, F, F, F, F, F};
    QTest::newRow("signed out") << Scene::signedOut << QList<bool>{T, F, F, F, F, F, F};
    QTest::newRow("signing in") << Scene::signingIn << QList<bool>{F, F, F, F, F, F, F};
    QTest::newRow("signed in, start view") << Scene::signedInHome << QList<bool>{F, T, T, T, F, F, F};
    QTest::newRow("signed in, a file to download") << Scene::downloadable << QList<bool>{F, T, T, T, T, T, T};
    // Compared with the row above, the flags at index 4 (Download) and 6 (Copy Link) turn off,
    // while index 5 (Continue in Browser) stays on.
    QTest::newRow("signed in, a document without a link") << Scene::googleDoc << QList<bool>{F, T, T, T, F, T, F};
}

void MenusTest::validation()
{
    QFETCH(Scene, scene);
    QFETCH(QList<bool>, enabled);

    ModelHarnessOptions options;
    // Set before the harness is built from the options; it is what separates this scene from
    // checking.
    options.signInManager = scene != Scene::missingConfiguration;
    ModelHarness h(options);
    QVERIFY(setUp(h, scene));
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    const MenuTree &tree = commands.mainMenu();

    // Position i here belongs to position i in the row's flags.
    const QList<C> checked{C::ConnectAccount,    C::DisconnectAccount, C::RunQuickAction, C::ToggleLargeView,
                           C::DownloadSelection, C::ContinueInBrowser, C::CopyLink};
    for (qsizetype i = 0; i < checked.size(); ++i) {
        const MenuItem *item = find(tree, checked.at(i));
        // Stops the test if a command is missing from the menu, before the pointer is used.
        QVERIFY(item);
        // Prints the item's title on failure, as the loop index alone would not tell which command
        // was wrong.
        QVERIFY2(commands.validate(*item).enabled == enabled.at(i), qPrintable(item->title));
    }
    // The three file commands follow the model's own predicates.
    QCOMPARE(commands.validate(*find(tree, C::DownloadSelection)).enabled, h.model->canDownloadSelection());
    QCOMPARE(commands.validate(*find(tree, C::ContinueInBrowser)).enabled, h.model->canContinueInBrowser());
    QCOMPARE(commands.validate(*find(tree, C::CopyLink)).enabled, h.model->canCopySelectionLink());
    // Every quick action as the first.
    for (const auto &item : tree.at(1).children) {
        // Child 1 of the tree is the File menu, which also holds a separator, the download and the
        // browser command; those are skipped. The flag at index 2 is the one for quick actions.
        if (item.command == C::RunQuickAction)
            QCOMPARE(commands.validate(item).enabled, enabled.at(2));
    }
    // The rest are always there.
    for (C command : {C::ShowAbout, C::OpenSettings, C::Hide, C::Quit, C::OpenWebsite, C::OpenPrivacyPolicy, C::Copy,
                      C::SelectAll}) {
        // Compares the whole result with the default one, so the check mark state counts here and
        // not just whether the command is enabled.
        QCOMPARE(commands.validate(*find(tree, command)), MenuValidation{});
    }
}

void MenusTest::largeViewCheckMark()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    // A copy is enough for the whole test: validate() works out its answer from the current state,
    // not from anything stored in the item.
    const MenuItem largeView = *find(commands.mainMenu(), C::ToggleLargeView);

    // The first value is whether the command is enabled, the second whether it is checked.
    QCOMPARE(commands.validate(largeView), (MenuValidation{true, false}));
    commands.perform(largeView);
    QVERIFY(h.settings->usesLargeView());
    // Performing the command changed the setting, and the same item now validates as checked.
    QCOMPARE(commands.validate(largeView), (MenuValidation{true, true}));
    // Changed elsewhere (the window's view-size button), the mark follows.
    h.settings->setUsesLargeView(false);
    QCOMPARE(commands.validate(largeView), (MenuValidation{true, false}));
    // Shown while signed out too, but not available.
    h.settings->setUsesLargeView(true);
    h.model->signOut();
    QCOMPARE(commands.validate(largeView), (MenuValidation{false, true}));
    // Performing a command that is not enabled must change nothing. A toggle here would turn the
    // setting off, and the next check would fail.
    commands.perform(largeView);
    QVERIFY(h.settings->usesLargeView());
}

void MenusTest::quickActions_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QList<QUrl>>("opened");

    // The ids are those the File menu's items carry, and the expected addresses come from the
    // QuickAction list itself.
    QTest::newRow("the first") << "new-doc" << true << QList<QUrl>{QuickAction::all().first().url};
    QTest::newRow("the last") << "open-drive" << true << QList<QUrl>{QuickAction::all().last().url};
    QTest::newRow("signed out") << "new-doc" << false << QList<QUrl>{};
    // An id that matches no action must open nothing, and the same goes for an empty one, even
    // when signed in.
    QTest::newRow("an unknown id") << "new-spreadsheet" << true << QList<QUrl>{};
    QTest::newRow("no id") << "" << true << QList<QUrl>{};
}

void MenusTest::quickActions()
{
    QFETCH(QString, id);
    QFETCH(bool, signedIn);
    QFETCH(QList<QUrl>, opened);

    ModelHarness h;
    QVERIFY(signedIn ? h.startSignedIn() : h.answerSavedSignIn(false));
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    // Copied so that the id can be replaced while the command stays RunQuickAction. This allows
    // ids that no real menu item has.
    MenuItem item = *find(commands.mainMenu(), C::RunQuickAction);
    item.representedID = id;
    commands.perform(item);
    // Quick actions open through the model, so the address lands in the harness and the hook log
    // stays empty.
    QCOMPARE(h.opened, opened);
    QVERIFY(log.calls.isEmpty());
}

void MenusTest::accountCommandsInOrder_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<C>("command");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<AppModel::Account>("after");

    // Connecting shows the window first, then signs in; disconnecting signs out first.
    QTest::newRow("connect") << false << C::ConnectAccount << QStringList{"show while SignedOut"}
                             << AppModel::Account::SigningIn;
    // It starts signed in, so "show while SignedOut" proves that the sign-out came before the
    // window was shown.
    QTest::newRow("disconnect") << true << C::DisconnectAccount << QStringList{"show while SignedOut"}
                                << AppModel::Account::SignedOut;
    // A command that does not fit the account state must neither show the window nor change the
    // account.
    QTest::newRow("connect while signed in")
        << true << C::ConnectAccount << QStringList{} << AppModel::Account::SignedIn;
    QTest::newRow("disconnect while signed out")
        << false << C::DisconnectAccount << QStringList{} << AppModel::Account::SignedOut;
}

void MenusTest::accountCommandsInOrder()
{
    QFETCH(bool, signedIn);
    QFETCH(C, command);
    QFETCH(QStringList, calls);
    QFETCH(AppModel::Account, after);

    ModelHarness h;
    QVERIFY(signedIn ? h.startSignedIn() : h.answerSavedSignIn(false));
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    commands.perform(*find(commands.mainMenu(), command));
    QCOMPARE(log.calls, calls);
    // The account is read right after perform(), while a sign-in that was started is still
    // unanswered. That is why connecting ends at SigningIn.
    QCOMPARE(h.model->account(), after);
}

void MenusTest::otherCommands_data()
{
    QTest::addColumn<C>("command");
    QTest::addColumn<QStringList>("calls");

    // For hooks that take no argument, the expected string is the fixed word that HookLog records.
    QTest::newRow("about") << C::ShowAbout << QStringList{"about"};
    QTest::newRow("settings") << C::OpenSettings << QStringList{"settings"};
    QTest::newRow("hide") << C::Hide << QStringList{"hide"};
    QTest::newRow("quit") << C::Quit << QStringList{"quit"};
    // The expected address is taken from AppLinks, so the row stays right if the page moves.
    QTest::newRow("website") << C::OpenWebsite << QStringList{AppLinks::website().toString()};
    QTest::newRow("privacy policy") << C::OpenPrivacyPolicy << QStringList{AppLinks::privacyPolicy().toString()};
    // ShowSearch logs the account along with the call, and otherCommands() runs every row signed
    // out.
    QTest::newRow("search") << C::ShowSearch << QStringList{"show while SignedOut"};
    // The editing commands log the name of the text method passed to editText, spelled exactly as
    // here.
    QTest::newRow("cut") << C::Cut << QStringList{"cut"};
    QTest::newRow("copy") << C::Copy << QStringList{"copy"};
    QTest::newRow("paste") << C::Paste << QStringList{"paste"};
    QTest::newRow("select all") << C::SelectAll << QStringList{"selectAll"};
    QTest::newRow("undo") << C::Undo << QStringList{"undo"};
    QTest::newRow("redo") << C::Redo << QStringList{"redo"};
}

void MenusTest::otherCommands()
{
    QFETCH(C, command);
    QFETCH(QStringList, calls);

    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(false));
    HookLog log{{}, h.model.get()};
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    // Kept in a local because the item found below may point into it.
    const MenuTree statusMenu = MainMenu::statusMenu(std::nullopt);
    const MenuItem *item = find(commands.mainMenu(), command);
    // ShowSearch has no entry in the main menu, so the search goes on in the status menu.
    if (!item)
        item = find(statusMenu, command);
    QVERIFY(item);
    commands.perform(*item);
    QCOMPARE(log.calls, calls);
    // The model's own browser is not used for the product's pages.
    QVERIFY(h.opened.isEmpty());
}

void MenusTest::onlyQuitWhileADialogIsOpen()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    // Switched on beforehand, so that the check mark has something to keep and a wrongly performed
    // toggle would show.
    h.settings->setUsesLargeView(true);
    HookLog log{{}, h.model.get()};
    // Set after the model is signed in, so that only the open dialog can be the reason for a
    // command being off.
    log.dialogOpen = true;
    MenuCommands commands(h.model.get(), MainMenu::make(), log.hooks());
    // Gathers the items from three sources: those with bound keys, the status menu's, and
    // Disconnect Account, which has no key and would otherwise be missing. Quit comes in twice,
    // once from the bound items and once from the status menu.
    QList<MenuItem> items = commands.boundItems();
    items += MainMenu::statusMenu(GlobalShortcut::defaultShortcut());
    items.append(*find(commands.mainMenu(), C::DisconnectAccount));

    // Shown off in every menu, the check mark kept; Quit alone on, and it quits.
    for (const MenuItem &item : std::as_const(items)) {
        if (item.isSeparator())
            continue;
        const MenuValidation validation = commands.validate(item);
        QVERIFY2(validation.enabled == (item.command == C::Quit), qPrintable(item.title));
        // The mark is an optional value. It has to be present and true, even though the command is
        // disabled.
        if (item.command == C::ToggleLargeView)
            QCOMPARE(validation.checked, std::optional(true));
        // Disabled items are performed as well, and must do nothing. The checks after the loop
        // would otherwise find extra calls, an opened address, the large view off or the account
        // signed out.
        commands.perform(item);
    }
    // Two entries, one for each Quit item in the list.
    QCOMPARE(log.calls, QStringList({"quit", "quit"}));
    QVERIFY(h.opened.isEmpty());
    QVERIFY(h.settings->usesLargeView());
    QCOMPARE(h.model->account(), AppModel::Account::SignedIn);

    // The same MenuCommands is used again without being rebuilt, which shows that it asks the hook
    // anew each time.
    log.dialogOpen = false;
    log.calls.clear();
    QVERIFY(commands.validate(*find(commands.mainMenu(), C::OpenSettings)).enabled);
    commands.perform(*find(commands.mainMenu(), C::ShowAbout));
    QCOMPARE(log.calls, QStringList{"about"});
}

void MenusTest::resultMenu_data()
{
    QTest::addColumn<bool>("downloadTarget");
    QTest::addColumn<bool>("webLink");
    QTest::addColumn<std::optional<DownloadQueue::StateKind>>("download");
    QTest::addColumn<QList<ResultMenuItems::Item>>("items");

    // An empty optional stands for a file with no recorded download.
    const std::optional<DownloadQueue::StateKind> none;
    // The expected items, named once and combined in the rows. In a menu with both, the download
    // item comes before Copy Link.
    const ResultMenuItems::Item download{ResultMenuItems::Command::Download, "Download"};
    const ResultMenuItems::Item reveal{ResultMenuItems::Command::Reveal, "Show in File Manager"};
    const ResultMenuItems::Item stop{ResultMenuItems::Command::StopDownload, "Stop Download"};
    const ResultMenuItems::Item copy{ResultMenuItems::Command::CopyLink, "Copy Link"};
    QTest::newRow("a file with a link") << true << true << none << QList<ResultMenuItems::Item>{download, copy};
    QTest::newRow("a file without a link") << true << false << none << QList<ResultMenuItems::Item>{download};
    QTest::newRow("an editor file with a link") << false << true << none << QList<ResultMenuItems::Item>{copy};
    QTest::newRow("neither: an empty menu") << false << false << none << QList<ResultMenuItems::Item>{};
    // While a download is running or waiting for access, Stop Download takes the place of
    // Download. The place goes to Show in File Manager once it has finished, and back to Download
    // if it failed.
    QTest::newRow("downloading") << true << true << std::optional(DownloadQueue::StateKind::Downloading)
                                 << QList<ResultMenuItems::Item>{stop, copy};
    QTest::newRow("waiting for access") << true << true << std::optional(DownloadQueue::StateKind::WaitingForAccess)
                                        << QList<ResultMenuItems::Item>{stop, copy};
    QTest::newRow("finished") << true << true << std::optional(DownloadQueue::StateKind::Finished)
                              << QList<ResultMenuItems::Item>{reveal, copy};
    QTest::newRow("failed: download again") << true << true << std::optional(DownloadQueue::StateKind::Failed)
                                            << QList<ResultMenuItems::Item>{download, copy};
    // A recorded download keeps its item even when the file no longer offers one.
    QTest::newRow("finished, no download target now")
        << false << false << std::optional(DownloadQueue::StateKind::Finished) << QList<ResultMenuItems::Item>{reveal};
}

void MenusTest::resultMenu()
{
    QFETCH(bool, downloadTarget);
    QFETCH(bool, webLink);
    QFETCH(std::optional<DownloadQueue::StateKind>, download);
    QFETCH(QList<ResultMenuItems::Item>, items);
    // Compares commands, titles and order in one go. With no target, no link and no download the
    // list must be empty.
    QCOMPARE(ResultMenuItems::items(downloadTarget, webLink, download), items);
}

void MenusTest::resultMenuForRow_data()
{
    QTest::addColumn<bool>("downloadTarget");
    QTest::addColumn<bool>("webLink");
    QTest::addColumn<QVariantMap>("state");
    QTest::addColumn<QStringList>("titles");
    // The commands travel as plain ints. From the aliases below on, C means
    // ResultMenuItems::Command in this function and hides the file-wide alias for MenuCommand.
    QTest::addColumn<QList<int>>("commands");

    using C = ResultMenuItems::Command;
    using DownloadKind = DownloadQueue::StateKind;
    // Wraps a state as a row passes it: a map with the state's number under "kind". An empty map
    // stands for no recorded download.
    const auto kind = [](DownloadKind k) { return QVariantMap{{QStringLiteral("kind"), int(k)}}; };
    QTest::newRow("none") << true << true << QVariantMap() << QStringList{"Download", "Copy Link"}
                          << QList<int>{int(C::Download), int(C::CopyLink)};
    QTest::newRow("failed: download again")
        << true << false << kind(DownloadKind::Failed) << QStringList{"Download"} << QList<int>{int(C::Download)};
    QTest::newRow("finished") << true << true << kind(DownloadKind::Finished)
                              << QStringList{"Show in File Manager", "Copy Link"}
                              << QList<int>{int(C::Reveal), int(C::CopyLink)};
    QTest::newRow("downloading") << true << true << kind(DownloadKind::Downloading)
                                 << QStringList{"Stop Download", "Copy Link"}
                                 << QList<int>{int(C::StopDownload), int(C::CopyLink)};
    // A recorded download brings its own item even though the file itself offers neither a
    // download nor a link.
    QTest::newRow("waiting for access, no target left")
        << false << false << kind(DownloadKind::WaitingForAccess) << QStringList{"Stop Download"}
        << QList<int>{int(C::StopDownload)};
    QTest::newRow("Google Doc") << false << true << QVariantMap() << QStringList{"Copy Link"}
                                << QList<int>{int(C::CopyLink)};
    QTest::newRow("nothing") << false << false << QVariantMap() << QStringList() << QList<int>();
}

void MenusTest::resultMenuForRow()
{
    QFETCH(bool, downloadTarget);
    QFETCH(bool, webLink);
    QFETCH(QVariantMap, state);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, commands);

    QStringList shownTitles;
    QList<int> shownCommands;
    // forRow() returns variant maps, which are split here into two lists with matching positions,
    // so that titles and commands are compared separately.
    for (const QVariant &item : ResultMenuItems::forRow(downloadTarget, webLink, state)) {
        shownTitles.append(item.toMap().value(QStringLiteral("title")).toString());
        shownCommands.append(item.toMap().value(QStringLiteral("command")).toInt());
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownCommands, commands);
}

// These tests need no setup before the application object is created, so the stock main function
// is enough.
QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
