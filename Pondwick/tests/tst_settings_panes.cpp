// The settings panes' rules, without a window: what each row says and what each control does to the
// settings and the model.

#include "Window/SettingsWindow/AccountPanePresenter.h"
#include "Texts/PlatformTexts.h"
#include "Window/SettingsWindow/AppearancePanePresenter.h"
#include "Window/SettingsWindow/GeneralPanePresenter.h"
#include "Window/SettingsWindow/SettingsPane.h"

#include "OAuth/GoogleOAuthConfig.h"
#include "support/ModelHarness.h"
#include "support/SettingsFakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

using Status = LoginItem::Status;
using Place = AppSettings::DownloadPlace;

// The General pane with its recorder over one settings object.
struct GeneralPane {
    // Members are built in this order and destroyed in reverse. The recorder and the pane hold
    // pointers to the settings that the fixture owns, so the fixture must stay first.
    SettingsFixture fixture;
    ShortcutRecorderState recorder;
    GeneralPanePresenter pane;
    int beeps = 0;

    // The fixture receives prepare before the recorder and the pane are built. Tests use it for
    // stored values and fake answers that must already be in place when the presenter first looks.
    // The empty default changes nothing.
    explicit GeneralPane(const std::function<void(SettingsFixture &)> &prepare = {})
        : fixture(prepare), recorder(fixture.settings.get()), pane(fixture.settings.get(), &recorder)
    {
        // The callback captures this, so a GeneralPane must stay where it was built; the tests
        // keep it as a plain local.
        recorder.beep = [this] { ++beeps; };
    }
    AppSettings &settings() { return *fixture.settings; }
};

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table for the
// slot with the same name, which then runs once per row, so the two names must change together.
// The tests build their own fixtures and fakes, so no state passes from one to the next. Most set
// up a fake, act on a presenter, then read back both the presenter's texts and the settings or
// model behind it.
class SettingsPanesTest : public QObject {
    Q_OBJECT

private slots:
    void savedPane_data();
    void savedPane();

    void shortcutDetail_data();
    void shortcutDetail();
    void loginSwitch_data();
    void loginSwitch();
    void refusedLoginChangeSpringsBack();
    void appearingReadsTheLoginItemAgain();
    void nameOrder_data();
    void nameOrder();

    void anotherFolderIsChosenFirst_data();
    void anotherFolderIsChosenFirst();
    void deletedFolderSwitchesAtOnceWithTheMissingLine();
    void placeWithoutAFolder();
    void chooseKeepsThePlace();

    void noIconNote_data();
    void noIconNote();
    void noTrayNote_data();
    void noTrayNote();
    void trayIsWatchedWhileThePaneShows();

    void accountRows_data();
    void accountRows();
    void accountButtons();
};

void SettingsPanesTest::savedPane_data()
{
    // The column is a QVariant so that one row can leave it invalid, meaning nothing is stored,
    // and another can hold a value that is not text.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<SettingsPane>("expected");
    QTest::newRow("nothing") << QVariant() << SettingsPane::General;
    QTest::newRow("general") << QVariant(QStringLiteral("general")) << SettingsPane::General;
    QTest::newRow("appearance") << QVariant(QStringLiteral("appearance")) << SettingsPane::Appearance;
    QTest::newRow("account") << QVariant(QStringLiteral("account")) << SettingsPane::Account;
    // Names are matched with their case, so "Account" is as unknown as "privacy" and falls back to
    // General.
    QTest::newRow("other case") << QVariant(QStringLiteral("Account")) << SettingsPane::General;
    QTest::newRow("empty") << QVariant(QString()) << SettingsPane::General;
    QTest::newRow("unknown") << QVariant(QStringLiteral("privacy")) << SettingsPane::General;
    QTest::newRow("not text") << QVariant(2) << SettingsPane::General;
}

void SettingsPanesTest::savedPane()
{
    QFETCH(QVariant, stored);
    QFETCH(SettingsPane, expected);
    InMemorySettingsStore store;
    // Skipping the write keeps the key absent. The "nothing" row therefore tests a missing key,
    // while the "empty" row tests a key that holds an empty string.
    if (stored.isValid())
        store.setValue(settingsPaneKey, stored);
    QCOMPARE(savedSettingsPane(store), expected);
}

// The rows run from the highest priority to the lowest: recording, the recorder's own problem, a
// shortcut the desktop refused, off, and last the plain description. Where several conditions hold
// at once, only the first one is shown.
void SettingsPanesTest::shortcutDetail_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("recorderProblem");
    QTest::addColumn<bool>("settingsProblem");
    QTest::addColumn<bool>("off");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("isProblem");

    const QString recorderText =
        QStringLiteral("Include Ctrl or Meta, so that the shortcut does not get in the way of typing.");
    const QString settingsText =
        QStringLiteral("The desktop did not accept Ctrl+Alt+G. Another app may use it. Choose another shortcut.");
    // Both problems exist here, yet the line shows the recording instructions and does not count
    // as a problem.
    QTest::newRow("recording over both problems")
        << true << true << true << false
        << QStringLiteral("Press the new shortcut. Escape cancels. Delete turns the shortcut off.") << false;
    QTest::newRow("recorder's problem first") << false << true << true << false << recorderText << true;
    QTest::newRow("settings' problem") << false << false << true << false << settingsText << true;
    QTest::newRow("off") << false << false << false << true
                         << QStringLiteral("Off. Open Pondwick again to show the search window.") << false;
    QTest::newRow("on") << false << false << false << false
                        << QStringLiteral("Shows and hides the search window in any app.") << false;
}

void SettingsPanesTest::shortcutDetail()
{
    QFETCH(bool, recording);
    QFETCH(bool, recorderProblem);
    QFETCH(bool, settingsProblem);
    QFETCH(bool, off);
    QFETCH(QString, detail);
    QFETCH(bool, isProblem);

    // The refusal has to be set up before the settings exist, because nothing later in the test
    // sets a shortcut in that row: the default Ctrl+Alt+G itself is what gets refused.
    GeneralPane g([&](SettingsFixture &f) { f.monitor->accepts = !settingsProblem; });
    if (off)
        g.settings().setShortcut(std::nullopt);
    // The recorder's problem can only come from a key pressed during recording, so that case
    // starts a recording too, even when the row ends with recording off.
    if (recorderProblem || recording)
        g.recorder.start();
    // True means the recorder took the key, not that it accepted it as a shortcut. The refused key
    // leaves the recording running, which the first row relies on.
    if (recorderProblem)
        QVERIFY(g.recorder.handle(5, {}, true)); // G alone
    // Stopping ends the recording but keeps the recorder's problem, so the second row still shows
    // its text. In the last three rows the recorder was never started, and stop() has nothing to
    // end.
    if (!recording)
        g.recorder.stop();

    QCOMPARE(g.pane.shortcutDetail(), detail);
    QCOMPARE(g.pane.shortcutDetailIsProblem(), isProblem);
}

// A login item that waits for approval shows as on, because the user did ask for it, but its
// detail counts as a problem. One that is not found looks just like one that is not registered.
void SettingsPanesTest::loginSwitch_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("isProblem");
    const QString usual = QStringLiteral("The shortcut works only while the app runs.");
    QTest::newRow("not registered") << Status::NotRegistered << false << usual << false;
    QTest::newRow("enabled") << Status::Enabled << true << usual << false;
    QTest::newRow("requires approval") << Status::RequiresApproval << true
                                       << QStringLiteral(
                                              "Allow Pondwick in your desktop's startup applications settings.")
                                       << true;
    QTest::newRow("not found") << Status::NotFound << false << usual << false;
}

void SettingsPanesTest::loginSwitch()
{
    QFETCH(Status, status);
    QFETCH(bool, on);
    QFETCH(QString, detail);
    QFETCH(bool, isProblem);
    GeneralPane g([&](SettingsFixture &f) { f.loginItem->current = status; });
    QCOMPARE(g.pane.opensAtLogin(), on);
    QCOMPARE(g.pane.loginDetail(), detail);
    QCOMPARE(g.pane.loginDetailIsProblem(), isProblem);
}

// A refused change leaves the switch off and puts the reason after the colon in the detail line.
// The change signal still has to come: the control has already moved under the user's hand, and
// without the signal it would stay on.
void SettingsPanesTest::refusedLoginChangeSpringsBack()
{
    GeneralPane g;
    QSignalSpy changed(&g.pane, &GeneralPanePresenter::loginChanged);
    g.fixture.loginItem->failure = QStringLiteral("the autostart folder is read-only.");
    g.pane.setOpensAtLogin(true);
    QVERIFY(!g.pane.opensAtLogin());
    QCOMPARE(g.pane.loginDetail(),
             QStringLiteral("The desktop did not accept the change: the autostart folder is read-only."));
    QVERIFY(g.pane.loginDetailIsProblem());
    QVERIFY(!changed.isEmpty()); // the switch reads its state again

    // The same pane is used again to show that a change that succeeds also clears the earlier
    // problem.
    g.fixture.loginItem->failure.reset();
    g.pane.setOpensAtLogin(true);
    QVERIFY(g.pane.opensAtLogin());
    QVERIFY(!g.pane.loginDetailIsProblem());
}

void SettingsPanesTest::appearingReadsTheLoginItemAgain()
{
    GeneralPane g;
    g.fixture.loginItem->current = Status::Enabled; // changed outside the program
    // The pane answers from the status it read earlier, so the outside change stays unseen until
    // appear() reads the login item again.
    QVERIFY(!g.pane.opensAtLogin());
    g.pane.appear();
    QVERIFY(g.pane.opensAtLogin());
}

void SettingsPanesTest::nameOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<NameSearchOrder>("order");
    QTest::addColumn<QString>("detail");
    QTest::newRow("recently opened")
        << 0 << NameSearchOrder::RecentlyOpened
        << QStringLiteral("Files you never opened follow, newest change first. All text search keeps Google's order.");
    QTest::newRow("recently changed") << 1 << NameSearchOrder::RecentlyChanged
                                      << QStringLiteral("All text search keeps Google's order.");
}

void SettingsPanesTest::nameOrder()
{
    QFETCH(int, index);
    QFETCH(NameSearchOrder, order);
    QFETCH(QString, detail);
    GeneralPane g([](SettingsFixture &f) {
        f.store->setValue(SettingsKeys::nameSearchOrder, QStringLiteral("recentlyChanged"));
    });
    // The other entry is picked first so that the second pick is a real change. For index 1 this
    // goes 0, then 1. As the stored order is already "recentlyChanged", picking 1 straight away
    // would pass even if picking did nothing.
    g.pane.pickNameOrder(1 - index);
    g.pane.pickNameOrder(index);
    QCOMPARE(g.settings().nameOrder(), order);
    QCOMPARE(g.pane.nameOrderIndex(), index);
    QCOMPARE(g.pane.nameOrderDetail(), detail);
}

void SettingsPanesTest::anotherFolderIsChosenFirst_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("cancelled") << false;
    QTest::newRow("chosen") << true;
}

// With no folder remembered, picking the chosen-folder place only opens a dialog. The place
// changes when a folder comes back, and a cancelled dialog leaves everything as it was.
void SettingsPanesTest::anotherFolderIsChosenFirst()
{
    QFETCH(bool, chosen);
    // Declared before the pane so that it is destroyed after it; QTemporaryDir deletes its folder
    // when it goes out of scope.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Drive files"));
    QVERIFY(QDir().mkpath(folder));
    GeneralPane g;

    g.pane.pickDownloadPlace(1);
    // The dialog opens through the event loop, not inside the pick, so the test has to wait for
    // it.
    QVERIFY(ModelHarness::eventually([&] { return g.fixture.dialogs->size() == 1; }));
    // Nothing changes while the dialog is open; a second pick opens no second dialog.
    QCOMPARE(g.settings().downloadPlace(), Place::DownloadsFolder);
    QCOMPARE(g.pane.downloadPlaceIndex(), 0);
    // Both ways to the dialog are tried, the place list and the choose button, because an open
    // dialog has to block either of them.
    g.pane.pickDownloadPlace(1);
    g.pane.chooseFolder();
    // Gives a second dialog time to turn up. Without this pause the count would be 1 simply
    // because nothing had run yet.
    spin(std::chrono::milliseconds(20));
    QCOMPARE(g.fixture.dialogs->size(), 1);

    // An empty optional is the dialog's answer for cancel.
    g.fixture.dialogs->at(0).resolve(chosen ? std::optional(folder) : std::nullopt);
    if (chosen) {
        QVERIFY(ModelHarness::eventually([&] { return g.settings().downloadPlace() == Place::ChosenFolder; }));
        QCOMPARE(g.pane.downloadPlaceIndex(), 1);
        QVERIFY(g.pane.showsFolderRow());
        // The row shows only the last part of the path; the full path goes into the help text. The
        // detail stays empty while the folder exists.
        QCOMPARE(g.pane.folderName(), QStringLiteral("Drive files"));
        QCOMPARE(g.pane.folderHelp(), folder);
        QCOMPARE(g.pane.folderDetail(), QString());
    } else {
        // A cancel changes nothing that could be waited for, so the test lets the event loop run
        // for a fixed time and then checks that all is unchanged.
        spin(std::chrono::milliseconds(20));
        QCOMPARE(g.settings().downloadPlace(), Place::DownloadsFolder);
        QCOMPARE(g.pane.downloadPlaceIndex(), 0);
        QVERIFY(!g.pane.showsFolderRow());
        // The dialog can open again.
        g.pane.pickDownloadPlace(1);
        QVERIFY(ModelHarness::eventually([&] { return g.fixture.dialogs->size() == 2; }));
        g.fixture.dialogs->at(1).resolve(std::nullopt);
    }
    // Lets the last dialog answer be handled while the pane and its settings still exist.
    spin(std::chrono::milliseconds(20));
}

// A folder that was chosen before but has since been deleted still counts as chosen. Picking its
// place switches without a dialog and explains the situation in the detail line, unlike the case
// where no folder was ever chosen.
void SettingsPanesTest::deletedFolderSwitchesAtOnceWithTheMissingLine()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Gone"));
    QVERIFY(QDir().mkpath(folder));
    // The folder still exists when the settings are built from the stored path, so its loss
    // happens while they are in use.
    GeneralPane g([&](SettingsFixture &f) { f.store->setValue(SettingsKeys::downloadFolderBookmark, folder); });
    QVERIFY(QDir(folder).removeRecursively());
    // The settings notice the deletion a little later, and the detail line checked below depends
    // on it.
    QVERIFY(ModelHarness::eventually([&] { return !g.settings().chosenFolderIsAvailable(); }));

    g.pane.pickDownloadPlace(1);
    QCOMPARE(g.settings().downloadPlace(), Place::ChosenFolder);
    QVERIFY(g.fixture.dialogs->isEmpty());
    QVERIFY(g.pane.showsFolderRow());
    QCOMPARE(g.pane.folderName(), QStringLiteral("Gone"));
    QCOMPARE(g.pane.folderDetail(),
             QStringLiteral("The folder is missing. Downloads go to the Downloads folder until it returns."));

    // Other places switch at once as well.
    g.pane.pickDownloadPlace(2);
    QCOMPARE(g.settings().downloadPlace(), Place::Ask);
    QVERIFY(!g.pane.showsFolderRow());
}

// The stored place is the chosen folder, but the stored bookmark cannot be used as a path. The row
// stays visible, with "None" as the name and a request to choose again, which differs from the
// text for a folder that is known but missing.
void SettingsPanesTest::placeWithoutAFolder()
{
    GeneralPane g([](SettingsFixture &f) {
        f.store->setValue(SettingsKeys::downloadPlace, QStringLiteral("chosenFolder"));
        f.store->setValue(SettingsKeys::downloadFolderBookmark, QStringLiteral("not/a/path"));
    });
    QVERIFY(g.pane.showsFolderRow());
    QCOMPARE(g.pane.folderName(), QStringLiteral("None"));
    QCOMPARE(g.pane.folderHelp(), QString());
    QCOMPARE(g.pane.folderDetail(), QStringLiteral("The app lost access to the chosen folder. Choose it again."));
}

// chooseFolder() replaces only the folder. Starting from Ask, the new folder is stored and the
// place remains Ask, whereas pickDownloadPlace(1) with a chosen folder would also switch the
// place.
void SettingsPanesTest::chooseKeepsThePlace()
{
    QTemporaryDir home;
    GeneralPane g([](SettingsFixture &f) { f.store->setValue(SettingsKeys::downloadPlace, QStringLiteral("ask")); });
    g.pane.chooseFolder();
    QVERIFY(ModelHarness::eventually([&] { return g.fixture.dialogs->size() == 1; }));
    g.fixture.dialogs->at(0).resolve(std::optional(home.path()));
    QVERIFY(ModelHarness::eventually([&] { return g.settings().chosenFolder() == home.path(); }));
    QCOMPARE(g.settings().downloadPlace(), Place::Ask);
}

void SettingsPanesTest::noIconNote_data()
{
    QTest::addColumn<bool>("shortcutOn");
    QTest::addColumn<QString>("note");
    QTest::newRow("shortcut off") << false
                                  << QStringLiteral("Without an icon or a shortcut, open Pondwick again from your "
                                                    "applications menu to show the search window.");
    QTest::newRow("shortcut on") << true
                                 << QStringLiteral("Without an icon, press Ctrl+Alt+G or open Pondwick again from "
                                                   "your applications menu to show the search window.");
}

void SettingsPanesTest::noIconNote()
{
    QFETCH(bool, shortcutOn);
    QFETCH(QString, note);
    SettingsFixture f;
    // Without a TrayAvailability the pane goes by the settings alone.
    AppearancePanePresenter pane(f.settings.get());
    // The spy is attached before the shortcut is set, so changes to the shortcut and to the icon
    // both count towards the check at the end.
    QSignalSpy changed(&pane, &AppearancePanePresenter::noIconNoteChanged);
    f.settings->setShortcut(shortcutOn ? std::optional(GlobalShortcut::defaultShortcut()) : std::nullopt);
    QCOMPARE(pane.noIconNote(), note);

    // The tray icon alone decides: there is no taskbar icon to count.
    QVERIFY(pane.showsNoIconNote());
    pane.setShowsTrayIcon(true);
    QVERIFY(f.settings->showsMenuBarIcon());
    QVERIFY(!pane.showsNoIconNote());
    // Turning the Dock icon off must not bring the note back while the tray icon is on.
    f.settings->setShowsDockIcon(false);
    QVERIFY(!pane.showsNoIconNote());
    // This change goes to the settings directly, not through the pane, and the pane still has to
    // follow it.
    f.settings->setShowsMenuBarIcon(false);
    QVERIFY(pane.showsNoIconNote());
    QVERIFY(!changed.isEmpty());
}

// Two reasons can call for a note: the icon is turned off, or it is on but the desktop has no tray
// to show it. The last row has both, and there the note about the turned-off icon wins.
void SettingsPanesTest::noTrayNote_data()
{
    QTest::addColumn<bool>("trayIconOn");
    QTest::addColumn<bool>("trayThere");
    QTest::addColumn<bool>("shortcutOn");
    QTest::addColumn<QString>("note"); // empty: no note

    const QString keys = QStringLiteral("Ctrl+Alt+G");
    QTest::newRow("icon on, tray there") << true << true << true << QString();
    QTest::newRow("icon on, no tray") << true << false << true << PlatformTexts::noTrayNote(keys);
    QTest::newRow("icon on, no tray, no shortcut")
        << true << false << false << PlatformTexts::noTrayNoteWithoutShortcut();
    QTest::newRow("icon off, no tray") << false << false << true << PlatformTexts::noIconNote(keys);
}

void SettingsPanesTest::noTrayNote()
{
    QFETCH(bool, trayIconOn);
    QFETCH(bool, trayThere);
    QFETCH(bool, shortcutOn);
    QFETCH(QString, note);
    SettingsFixture f;
    // The tray object asks this variable by reference. It starts as true, so the pane is first
    // built with a tray present and the row's value arrives later as a change.
    bool there = true;
    TrayAvailability tray([&] { return there; });
    AppearancePanePresenter pane(f.settings.get(), &tray);
    f.settings->setShortcut(shortcutOn ? std::optional(GlobalShortcut::defaultShortcut()) : std::nullopt);
    f.settings->setShowsMenuBarIcon(trayIconOn);
    // Attached only after the settings are in place, so the spy records nothing but the effect of
    // the refresh below.
    QSignalSpy changed(&pane, &AppearancePanePresenter::noIconNoteChanged);

    there = trayThere;
    tray.refresh();
    // A refresh with the same answer stays silent. When the answer goes from true to false the
    // signal is expected, including in the row where the icon is off.
    QCOMPARE(changed.isEmpty(), trayThere);
    QCOMPARE(pane.showsNoIconNote(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(pane.noIconNote(), note);
}

void SettingsPanesTest::trayIsWatchedWhileThePaneShows()
{
    SettingsFixture f;
    bool there = true;
    int asked = 0;
    // Counting the questions lets the end of the test tell whether polling has really stopped,
    // beyond what isWatching() claims.
    TrayAvailability tray([&] {
        ++asked;
        return there;
    });
    AppearancePanePresenter pane(f.settings.get(), &tray);
    f.settings->setShowsMenuBarIcon(true);
    QVERIFY(!pane.showsNoIconNote());

    // A tray that goes away while the pane shows is noticed without a word from the desktop.
    pane.appear();
    QVERIFY(tray.isWatching());
    there = false;
    // Nothing calls refresh() here, so the change can only be found by the repeated check. Three
    // intervals leave room for a late timer on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(pane.showsNoIconNote(), 3 * TrayAvailability::interval);
    there = true;
    QTRY_VERIFY_WITH_TIMEOUT(!pane.showsNoIconNote(), 3 * TrayAvailability::interval);

    // Off screen nothing is asked.
    pane.disappear();
    QVERIFY(!tray.isWatching());
    // The count is taken after disappear(), and the wait is 200 ms longer than one interval, so a
    // timer that was still running would have asked at least once more.
    const int before = asked;
    QTest::qWait(TrayAvailability::interval + 200);
    QCOMPARE(asked, before);
}

namespace {

// How far the signed-in account's access is known. The table carries it as an int. States other
// than signed in pass 0, which equals Unknown, and accountRows() does not read it for them.
enum class Access { Unknown, Refused, Granted };

} // namespace

// Each expected row is a title, a detail and a button text, with empty parts where the row has
// none. Checking, a missing configuration and signing in offer no button; signed out offers
// connecting, and signed in offers disconnecting.
void SettingsPanesTest::accountRows_data()
{
    QTest::addColumn<AppModel::Account>("account");
    QTest::addColumn<bool>("emailKnown");
    QTest::addColumn<int>("access");
    QTest::addColumn<QList<AccountRow>>("rows");

    using A = AppModel::Account;
    const QString title = QStringLiteral("Google account");
    QTest::newRow("checking") << A::Checking << false << 0
                              << QList<AccountRow>{{title, QStringLiteral("Checking\u2026"), {}}};
    QTest::newRow("no configuration")
        << A::MissingConfiguration << false << 0
        << QList<AccountRow>{{title, QStringLiteral("The app has no Google client configuration."), {}}};
    QTest::newRow("signed out") << A::SignedOut << false << 0
                                << QList<AccountRow>{{title, QStringLiteral("Not connected"), {}},
                                                     {{}, {}, QStringLiteral("Connect Google Account")}};
    QTest::newRow("signing in") << A::SigningIn << false << 0
                                << QList<AccountRow>{{title, QStringLiteral("Signing in\u2026"), {}}};

    const QString download = QStringLiteral("Download access");
    const QString upload = QStringLiteral("Upload access");
    const AccountRow disconnect{{}, {}, QStringLiteral("Disconnect")};
    // Address and access are looked up separately, so both address cases are combined with all
    // three access cases, which gives six rows. Without an address the account line says
    // "Connected".
    for (const bool emailKnown : {false, true}) {
        const QString who = emailKnown ? QStringLiteral("ann@example.com") : QStringLiteral("Connected");
        QTest::addRow("signed in, %s, access unknown", emailKnown ? "address" : "no address")
            << A::SignedIn << emailKnown << int(Access::Unknown)
            << QList<AccountRow>{{title, who, {}},
                                 {download, QStringLiteral("Unknown"), {}},
                                 {upload, QStringLiteral("Unknown"), {}},
                                 disconnect};
        QTest::addRow("signed in, %s, access refused", emailKnown ? "address" : "no address")
            << A::SignedIn << emailKnown << int(Access::Refused)
            << QList<AccountRow>{{title, who, {}},
                                 {download, QStringLiteral("Asked at your first download"), {}},
                                 {upload, QStringLiteral("Asked at your first upload"), {}},
                                 disconnect};
        QTest::addRow("signed in, %s, access granted", emailKnown ? "address" : "no address")
            << A::SignedIn << emailKnown << int(Access::Granted)
            << QList<AccountRow>{{title, who, {}},
                                 {download, QStringLiteral("Allowed"), {}},
                                 {upload, QStringLiteral("Allowed"), {}},
                                 disconnect};
    }
}

// Brings the model into the state of the row by answering its requests one at a time. Checking and
// MissingConfiguration need no steps, because the harness is in them as soon as it is built.
void SettingsPanesTest::accountRows()
{
    QFETCH(AppModel::Account, account);
    QFETCH(bool, emailKnown);
    QFETCH(int, access);
    QFETCH(QList<AccountRow>, rows);

    using A = AppModel::Account;
    ModelHarness::Options options;
    // The model reports a missing configuration when it has no sign-in manager.
    options.signInManager = account != A::MissingConfiguration;
    ModelHarness h(options);
    AccountPanePresenter pane(h.model.get(), {});
    QSignalSpy changed(&pane, &AccountPanePresenter::accountRowsChanged);

    if (account == A::SignedOut || account == A::SigningIn) {
        // Signing in starts from signed out, so both states first need the answer that there is no
        // saved sign-in. The sign-in itself is then left unanswered, which holds the model in
        // SigningIn.
        QVERIFY(h.answerSavedSignIn(false));
        if (account == A::SigningIn)
            h.model->signIn();
    } else if (account == A::SignedIn) {
        QVERIFY(h.startSignedIn());
        // Coming on screen looks the address and the access up.
        pane.appear();
        QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
        h.emailLookups->at(0).resolve(emailKnown ? std::optional(QStringLiteral("ann@example.com")) : std::nullopt);
        QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
        // No answer about the scopes is different from an answer that lacks them: the first reads
        // "Unknown", the second says that access will be asked for at the first download or
        // upload.
        if (access == int(Access::Unknown))
            h.auth->scopeReads.at(0).resolve(std::nullopt);
        else
            h.auth->scopeReads.at(0).resolve(
                access == int(Access::Granted)
                    ? QSet<QString>{GoogleOAuthConfig::readOnlyScope, GoogleOAuthConfig::fileScope}
                    : QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope});
        // Lets the answers reach the presenter, as the rows are compared below without waiting.
        spin(std::chrono::milliseconds(20));
    }
    QCOMPARE(h.model->account(), account);
    QCOMPARE(pane.accountRows(), rows);
    QCOMPARE(pane.accountRowValues().size(), rows.size());
    // The two excluded states are reached before the spy exists, and nothing changes after that,
    // so no signal can be required for them.
    if (account != A::Checking && account != A::MissingConfiguration)
        QVERIFY(!changed.isEmpty());
}

// Buttons are told apart by their text. Connecting is handed to the callback given to the
// presenter, while disconnecting acts on the model.
void SettingsPanesTest::accountButtons()
{
    ModelHarness h;
    int connects = 0;
    AccountPanePresenter pane(h.model.get(), [&] { ++connects; });
    QVERIFY(h.answerSavedSignIn(false));
    pane.press(QStringLiteral("Connect Google Account"));
    QCOMPARE(connects, 1);

    ModelHarness signedIn;
    AccountPanePresenter other(signedIn.model.get(), [&] { ++connects; });
    QVERIFY(signedIn.startSignedIn());
    other.press(QStringLiteral("Disconnect"));
    // Read without waiting: signing out has to take effect within the press itself.
    QCOMPARE(signedIn.model->account(), AppModel::Account::SignedOut);
    QCOMPARE(other.accountRows().last().button, QStringLiteral("Connect Google Account"));
    // Both panes share this counter, so a value still at 1 shows that disconnecting did not call
    // the connect callback.
    QCOMPARE(connects, 1);
}

// Provides main() with an application object, which the timers and event-loop waits above need.
// The moc file is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(SettingsPanesTest)
#include "tst_settings_panes.moc"
