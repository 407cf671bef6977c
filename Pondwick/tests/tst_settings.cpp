/*
 * Checks how AppSettings reads, stores and announces its values, with a fake shortcut monitor and
 * a stub login item in place of the desktop. A test builds a Harness over a store, acts through
 * the setters, then compares the store's contents, the signals and callbacks, the monitor's calls
 * or the log. A second Harness over the same store or file plays the next start of the program.
 * Building AppSettings registers no hot key, so tests that need one call applyShortcut() or a
 * setter first. Functions ending in _data supply the rows that the test of the same name fetches
 * by column name.
 */
#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "Settings/QSettingsStore.h"
#include "Texts/PlatformTexts.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;
using Pondwick::Test::LogCapture;

// The status column of laterStatus_data() carries this type through Qt's meta-type system. The
// macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(Pondwick::GlobalShortcutMonitor::Status)

using M = GlobalShortcut::Modifiers;
using Place = AppSettings::DownloadPlace;

namespace {

// Gives fixed answers without asking or changing the system. defaults() relies on the
// NotRegistered it reports.
class StubLoginItem : public LoginItem {
public:
    Status status() const override { return Status::NotRegistered; }
    // Ignores the request, so status() stays NotRegistered even after setEnabled(true).
    std::optional<QString> setEnabled(bool) override { return std::nullopt; }
};

// One AppSettings together with the fakes it was given. The store is shared, so a test can keep it
// beyond the harness and build another harness on what was written.
struct Harness {
    std::shared_ptr<SettingsStore> store;
    // Borrowed: the monitor belongs to the services moved into the settings, so use this pointer
    // only while the settings live.
    FakeGlobalShortcutMonitor *monitor = nullptr;
    std::unique_ptr<AppSettings> settings;

    explicit Harness(std::shared_ptr<SettingsStore> backing, const QList<SystemShortcut> &system = {})
        : store(std::move(backing))
    {
        auto fake = std::make_unique<FakeGlobalShortcutMonitor>();
        // Taken before the move below, which leaves the unique_ptr null.
        monitor = fake.get();
        AppSettings::Services services;
        services.monitor = std::move(fake);
        services.loginItem = std::make_unique<StubLoginItem>();
        // A coroutine that ends without a folder, so no dialog opens during a test. It captures
        // nothing, which matters because captures would live in the lambda object and not in the
        // coroutine frame.
        services.folderDialog = [](FolderDialogRequest) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        services.systemShortcuts = std::make_shared<SystemShortcutList>(system);
        // Passes the member, as the parameter was already moved from in the initialiser list.
        settings = std::make_unique<AppSettings>(store, std::move(services));
    }
    // The given map is what the store holds before the settings start. It does not count as
    // written: defaults() expects an empty list of writes even for rows with stored values.
    explicit Harness(QVariantMap stored = {}) : Harness(std::make_shared<InMemorySettingsStore>(std::move(stored))) {}

    // The cast is unchecked, so call this only on a harness over an InMemorySettingsStore. On the
    // file-backed ones in iniBooleans() it would be undefined behaviour.
    InMemorySettingsStore &memory() { return static_cast<InMemorySettingsStore &>(*store); }
};

using Setter = std::function<void(AppSettings &)>;
using Writes = QList<QPair<QString, QVariant>>;

// Has another key code than the default shortcut, which is stored with 5, so setting it on a fresh
// store is a real change.
const GlobalShortcut ctrlAltH{4, M::control | M::option};

} // namespace

// Qt Test runs the private slots in the order declared here and calls a test once per row of its
// _data slot. There is no shared set-up: a test builds its own harness and leaves nothing for the
// next.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void everySetterWrites_data();
    void everySetterWrites();
    void notifiesOnlyRealChanges_data();
    void notifiesOnlyRealChanges();
    void offRoundTrips();
    void iniBooleans_data();
    void iniBooleans();
    void recordingReleasesTheHotKey();
    void registrationOutcome_data();
    void registrationOutcome();
    void laterStatus_data();
    void laterStatus();
    void chosenFolderAvailabilityFollowsTheDisk_data();
    void chosenFolderAvailabilityFollowsTheDisk();
};

// Pairs the content of a store with what the getters must return. A value that is not recognised
// falls back to that setting's default without touching the others, and the match is
// case-sensitive: "recentlyChanged" is read, "RecentlyChanged" gives RecentlyOpened.
void SettingsTest::defaults_data()
{
    QTest::addColumn<QVariantMap>("stored");
    // An empty optional means the shortcut is off, which is not the same as nothing stored: the
    // fresh store yields the default.
    QTest::addColumn<std::optional<GlobalShortcut>>("shortcut");
    QTest::addColumn<bool>("animates");
    QTest::addColumn<bool>("large");
    QTest::addColumn<NameSearchOrder>("order");
    QTest::addColumn<Place>("place");

    const auto ctrlAltG = std::optional(GlobalShortcut::defaultShortcut());
    QTest::newRow("fresh store") << QVariantMap() << ctrlAltG << true << false << NameSearchOrder::RecentlyOpened
                                 << Place::DownloadsFolder;
    // Each value differs from its default, so the row cannot pass by falling back.
    QTest::newRow("stored values") << QVariantMap{{"globalShortcut", ctrlAltH.dictionary()},
                                                  {"animatesPanel", false},
                                                  {"usesLargeView", true},
                                                  {"nameSearchOrder", "recentlyChanged"},
                                                  {"downloadPlace", "ask"}}
                                   << std::optional(ctrlAltH) << false << true << NameSearchOrder::RecentlyChanged
                                   << Place::Ask;
    // Only a Boolean counts for most switches; the large view takes any truthy value.
    QTest::newRow("unrecognised values") << QVariantMap{{"globalShortcut", "Ctrl+Alt+H"},
                                                        {"animatesPanel", 0},
                                                        {"usesLargeView", 1},
                                                        {"nameSearchOrder", "RecentlyChanged"},
                                                        {"downloadPlace", "Ask"}}
                                         << ctrlAltG << true << true << NameSearchOrder::RecentlyOpened
                                         << Place::DownloadsFolder;
    // A dictionary with an impossible key code reads as off, while the plain string in the row
    // above, being no dictionary at all, gives the default.
    QTest::newRow("unreadable shortcut dictionary")
        << QVariantMap{{"globalShortcut", QVariantMap{{"keyCode", -1}, {"modifiers", 3}}}}
        << std::optional<GlobalShortcut>() << true << false << NameSearchOrder::RecentlyOpened
        << Place::DownloadsFolder;
}

void SettingsTest::defaults()
{
    QFETCH(QVariantMap, stored);
    QFETCH(std::optional<GlobalShortcut>, shortcut);
    QFETCH(bool, animates);
    QFETCH(bool, large);
    QFETCH(NameSearchOrder, order);
    QFETCH(Place, place);

    // Made before the harness, so that lines logged while the settings are being built are caught
    // too.
    LogCapture log("pondwick.settings");
    Harness h(stored);
    const AppSettings &s = *h.settings;
    QCOMPARE(s.shortcut(), shortcut);
    QCOMPARE(s.isRecordingShortcut(), false);
    QCOMPARE(s.animatesPanel(), animates);
    QCOMPARE(s.usesLargeView(), large);
    // No row stores the two icon settings or a folder, so these expectations are the same for all
    // rows.
    QCOMPARE(s.showsDockIcon(), true);
    QCOMPARE(s.showsMenuBarIcon(), false);
    QCOMPARE(s.nameOrder(), order);
    QCOMPARE(s.downloadPlace(), place);
    QCOMPARE(s.chosenFolder(), QString());
    QCOMPARE(s.chosenFolderIsAvailable(), false);
    QCOMPARE(s.shortcutProblem(), QString());
    QCOMPARE(s.folderProblem(), QString());
    QCOMPARE(s.loginItemStatus(), LoginItem::Status::NotRegistered);
    // Reading writes nothing back, registers no hot key and says nothing.
    QCOMPARE(h.memory().writes(), Writes());
    // Unrecognised values stay in the store as they were: the 0 under animatesPanel is not
    // replaced by the true that was read for it.
    QCOMPARE(h.memory().values(), stored);
    // Does not depend on the row. It pins the strings kept in the store: if one were renamed, a
    // choice stored earlier would no longer be recognised and would read as the default.
    QCOMPARE(Test::rawValuesOf<Place>(), QStringList({"downloadsFolder", "chosenFolder", "ask"}));
    QVERIFY(h.monitor->calls.isEmpty());
    QCOMPARE(log.lines(), QStringList());
}

// Rows hold the setter call itself as a function, with the key and value that one call must write.
void SettingsTest::everySetterWrites_data()
{
    QTest::addColumn<Setter>("set");
    QTest::addColumn<Writes>("writes");

    // Each setting is given the value it already has: it is written all the same.
    QTest::newRow("shortcut") << Setter([](AppSettings &s) { s.setShortcut(GlobalShortcut::defaultShortcut()); })
                              << Writes{{"globalShortcut", QVariantMap{{"keyCode", 5}, {"modifiers", 3}}}};
    // Off is written as a dictionary of its own and not by removing the key, because a missing key
    // reads as the default shortcut.
    QTest::newRow("shortcut off") << Setter([](AppSettings &s) { s.setShortcut(std::nullopt); })
                                  << Writes{{"globalShortcut", QVariantMap{{"off", 1}}}};
    QTest::newRow("animation") << Setter([](AppSettings &s) { s.setAnimatesPanel(true); })
                               << Writes{{"animatesPanel", true}};
    QTest::newRow("large view") << Setter([](AppSettings &s) { s.setUsesLargeView(false); })
                                << Writes{{"usesLargeView", false}};
    QTest::newRow("taskbar entry") << Setter([](AppSettings &s) { s.setShowsDockIcon(true); })
                                   << Writes{{"showsDockIcon", true}};
    QTest::newRow("tray icon") << Setter([](AppSettings &s) { s.setShowsMenuBarIcon(false); })
                               << Writes{{"showsMenuBarIcon", false}};
    QTest::newRow("name order") << Setter([](AppSettings &s) { s.setNameOrder(NameSearchOrder::RecentlyOpened); })
                                << Writes{{"nameSearchOrder", "recentlyOpened"}};
    // Unlike its neighbours this row sets a value other than the default, so the second stored
    // string is checked as well.
    QTest::newRow("name order changed") << Setter([](AppSettings &s) {
        s.setNameOrder(NameSearchOrder::RecentlyChanged);
    }) << Writes{{"nameSearchOrder", "recentlyChanged"}};
    QTest::newRow("download place") << Setter([](AppSettings &s) { s.setDownloadPlace(Place::DownloadsFolder); })
                                    << Writes{{"downloadPlace", "downloadsFolder"}};
    // The place is stored as asked even though no folder has been chosen.
    QTest::newRow("download place changed") << Setter([](AppSettings &s) { s.setDownloadPlace(Place::ChosenFolder); })
                                            << Writes{{"downloadPlace", "chosenFolder"}};
    // Recording is a passing state, so the expected list is empty and stays empty after the second
    // call.
    QTest::newRow("recording is not stored")
        << Setter([](AppSettings &s) { s.setIsRecordingShortcut(true); }) << Writes();
}

void SettingsTest::everySetterWrites()
{
    QFETCH(Setter, set);
    QFETCH(Writes, writes);

    Harness h;
    set(*h.settings);
    QCOMPARE(h.memory().writes(), writes);
    set(*h.settings);
    // The second call sets what is certainly the current value by now, so a setter that skipped
    // equal values would fail here. The recorded list must hold the same write twice.
    QCOMPARE(h.memory().writes(), writes + writes);
}

// The signal must come once for two equal calls, so each row sets a value that differs from the
// default of a fresh store.
void SettingsTest::notifiesOnlyRealChanges_data()
{
    QTest::addColumn<Setter>("change");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("iconsCalls");
    QTest::addColumn<int>("largeViewCalls");
    // Counts over both calls of the setter, while the two columns before it must be reached by the
    // first call and not grow with the second.
    QTest::addColumn<int>("monitorCalls");

    // Builds the text that the SIGNAL() macro would make, a "2" before the signature, for example
    // 2shortcutChanged() for a signal without arguments. QSignalSpy's text constructor expects
    // that form, and taking the signal by pointer lets the compiler check that it exists.
    const auto signal = [](auto pointer) {
        return QByteArray("2") + QMetaMethod::fromSignal(pointer).methodSignature();
    };
    // Two monitor calls: the shortcut is applied again even when it is the same one.
    QTest::newRow("shortcut") << Setter([](AppSettings &s) { s.setShortcut(ctrlAltH); })
                              << signal(&AppSettings::shortcutChanged) << 0 << 0 << 2;
    QTest::newRow("shortcut off") << Setter([](AppSettings &s) { s.setShortcut(std::nullopt); })
                                  << signal(&AppSettings::shortcutChanged) << 0 << 0 << 2;
    // One monitor call: the first call releases the hot key, and starting a recording that already
    // runs does nothing more.
    QTest::newRow("recording") << Setter([](AppSettings &s) { s.setIsRecordingShortcut(true); })
                               << signal(&AppSettings::isRecordingShortcutChanged) << 0 << 0 << 1;
    QTest::newRow("animation") << Setter([](AppSettings &s) { s.setAnimatesPanel(false); })
                               << signal(&AppSettings::animatesPanelChanged) << 0 << 0 << 0;
    QTest::newRow("large view") << Setter([](AppSettings &s) { s.setUsesLargeView(true); })
                                << signal(&AppSettings::usesLargeViewChanged) << 0 << 1 << 0;
    // The taskbar entry and the tray icon share one callback, so both rows expect onIconsChange
    // and not onLargeViewChange.
    QTest::newRow("taskbar entry") << Setter([](AppSettings &s) { s.setShowsDockIcon(false); })
                                   << signal(&AppSettings::showsDockIconChanged) << 1 << 0 << 0;
    QTest::newRow("tray icon") << Setter([](AppSettings &s) { s.setShowsMenuBarIcon(true); })
                               << signal(&AppSettings::showsMenuBarIconChanged) << 1 << 0 << 0;
    QTest::newRow("name order") << Setter([](AppSettings &s) { s.setNameOrder(NameSearchOrder::RecentlyChanged); })
                                << signal(&AppSettings::nameOrderChanged) << 0 << 0 << 0;
    QTest::newRow("download place") << Setter([](AppSettings &s) { s.setDownloadPlace(Place::Ask); })
                                    << signal(&AppSettings::downloadPlaceChanged) << 0 << 0 << 0;
}

void SettingsTest::notifiesOnlyRealChanges()
{
    QFETCH(Setter, change);
    QFETCH(QByteArray, signal);
    QFETCH(int, iconsCalls);
    QFETCH(int, largeViewCalls);
    QFETCH(int, monitorCalls);

    Harness h;
    AppSettings &s = *h.settings;
    int icons = 0;
    int largeView = 0;
    s.onIconsChange = [&] { ++icons; };
    s.onLargeViewChange = [&] { ++largeView; };
    // A signature that does not exist would leave the spy without a connection, and the count of 1
    // below would fail.
    QSignalSpy changed(&s, signal.constData());
    // The harness lists no desktop shortcuts and the fake accepts what it is given, so no row may
    // raise a problem.
    QSignalSpy anyProblem(&s, &AppSettings::shortcutProblemChanged);

    change(s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(icons, iconsCalls);
    QCOMPARE(largeView, largeViewCalls);

    // The same value again: written and applied, but nobody is told.
    change(s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(icons, iconsCalls);
    QCOMPARE(largeView, largeViewCalls);
    QCOMPARE(h.monitor->calls.size(), monitorCalls);
    QCOMPARE(anyProblem.count(), 0);
}

// Follows "off" through three harnesses on one store. The point is that off must stay distinct
// from a store that has no shortcut yet.
void SettingsTest::offRoundTrips()
{
    LogCapture log("pondwick.settings");
    auto store = std::make_shared<InMemorySettingsStore>();
    {
        Harness h(store);
        h.settings->applyShortcut();
        QCOMPARE(h.monitor->registered, std::optional(GlobalShortcut::defaultShortcut()));
        // Drops the line from registering the default, so the comparison below sees just what
        // turning it off logs.
        log.clear();
        h.settings->setShortcut(std::nullopt);
        QCOMPARE(store->value("globalShortcut"), QVariant(QVariantMap{{"off", 1}}));
        QCOMPARE(h.monitor->registered, std::nullopt);
        QCOMPARE(log.lines(), QStringList{"info global shortcut: off"});
    }
    // The next start reads it as off, not as the default.
    Harness next(store);
    QCOMPARE(next.settings->shortcut(), std::nullopt);
    next.settings->applyShortcut();
    // Applying "off" still reaches the monitor once, with no shortcut, and does not skip the call.
    QCOMPARE(next.monitor->calls, (QList<std::optional<GlobalShortcut>>{std::nullopt}));

    next.settings->setShortcut(ctrlAltH);
    // Built while the harness before it is still alive, which shows that the setter writes at once
    // and not when the settings are destroyed.
    Harness third(store);
    QCOMPARE(third.settings->shortcut(), std::optional(ctrlAltH));
}

// An INI file holds text, so a Boolean comes back as the word true or false and has to be
// recognised as one.
void SettingsTest::iniBooleans_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("animates");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("dock");
    QTest::addColumn<bool>("tray");

    QTest::newRow("written as text") << QByteArray("[General]\nanimatesPanel=false\nusesLargeView=true\n"
                                                   "showsDockIcon=false\nshowsMenuBarIcon=true\n")
                                     << false << true << false << true;
    QTest::newRow("the defaults as text") << QByteArray("[General]\nanimatesPanel=true\nusesLargeView=false\n"
                                                        "showsDockIcon=true\nshowsMenuBarIcon=false\n")
                                          << true << false << true << false;
    // Words and digits other than true and false give the defaults for three of the switches, so
    // showsDockIcon=0 still reads true and showsMenuBarIcon=1 reads false. The large view takes
    // any truthy value, so "yes" turns it on.
    QTest::newRow("not Booleans") << QByteArray("[General]\nanimatesPanel=no\nusesLargeView=yes\n"
                                                "showsDockIcon=0\nshowsMenuBarIcon=1\n")
                                  << true << true << true << false;
    QTest::newRow("empty file") << QByteArray() << true << false << true << false;
}

void SettingsTest::iniBooleans()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, animates);
    QFETCH(bool, large);
    QFETCH(bool, dock);
    QFETCH(bool, tray);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Pondwick.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    // Closed before the store opens the path, so that the buffered bytes are in the file.
    file.close();

    {
        // Lives in a block of its own: the first settings and store are gone before the second
        // harness opens the same path, as they would be between two runs.
        Harness h(std::make_shared<QSettingsStore>(path));
        const AppSettings &s = *h.settings;
        QCOMPARE(s.animatesPanel(), animates);
        QCOMPARE(s.usesLargeView(), large);
        QCOMPARE(s.showsDockIcon(), dock);
        QCOMPARE(s.showsMenuBarIcon(), tray);

        // Flipped through the settings, the file holds what reads back.
        h.settings->setAnimatesPanel(!animates);
        h.settings->setUsesLargeView(!large);
        h.settings->setShowsDockIcon(!dock);
        h.settings->setShowsMenuBarIcon(!tray);
        // Stored as a dictionary, so it also checks that a nested value survives the file, not
        // just single words.
        h.settings->setShortcut(ctrlAltH);
    }
    Harness again(std::make_shared<QSettingsStore>(path));
    const AppSettings &s = *again.settings;
    QCOMPARE(s.animatesPanel(), !animates);
    QCOMPARE(s.usesLargeView(), !large);
    QCOMPARE(s.showsDockIcon(), !dock);
    QCOMPARE(s.showsMenuBarIcon(), !tray);
    QCOMPARE(s.shortcut(), std::optional(ctrlAltH));
}

// Goes through registered, recording and registered again. While recording, the hot key must be
// free and the choice of a new one must wait for the end of the recording.
void SettingsTest::recordingReleasesTheHotKey()
{
    LogCapture log("pondwick.settings");
    Harness h;
    AppSettings &s = *h.settings;
    int shown = 0;
    s.onShortcut = [&] { ++shown; };
    s.applyShortcut();
    QVERIFY(h.monitor->press());
    QCOMPARE(shown, 1);
    // Clears what applyShortcut() caused, so the next comparisons cover the start of the recording
    // alone.
    log.clear();
    h.monitor->calls.clear();

    s.setIsRecordingShortcut(true);
    QCOMPARE(h.monitor->calls, (QList<std::optional<GlobalShortcut>>{std::nullopt}));
    // With nothing registered the press is not delivered. The counter is compared at the end,
    // where 2 also proves that this press did not run onShortcut.
    QVERIFY(!h.monitor->press());
    QCOMPARE(log.lines(), QStringList());

    // A new shortcut chosen while recording is stored but not registered yet.
    s.setShortcut(ctrlAltH);
    QCOMPARE(h.monitor->registered, std::nullopt);

    // Registers the shortcut stored at this moment, not the one held before the recording. The log
    // gets its single line here, as neither the release nor the choice made meanwhile logged one.
    s.setIsRecordingShortcut(false);
    QCOMPARE(h.monitor->registered, std::optional(ctrlAltH));
    QCOMPARE(log.lines(), QStringList{"info global shortcut: on"});
    QVERIFY(h.monitor->press());
    QCOMPARE(shown, 2);
}

// Combines the monitor's answer with the shortcuts the desktop uses itself, and gives the problem
// shown and the one line logged.
void SettingsTest::registrationOutcome_data()
{
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QList<SystemShortcut>>("system");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("accepted") << true << QList<SystemShortcut>() << QString() << "info global shortcut: on";
    QTest::newRow("refused")
        << false << QList<SystemShortcut>()
        << "The desktop did not accept Ctrl+Alt+G. Another app may use it. Choose another shortcut."
        << "critical global shortcut: refused";
    // A clash is a warning and no refusal: the shortcut is registered and logged as on, yet the
    // problem text appears.
    QTest::newRow("also a desktop shortcut")
        << true << QList<SystemShortcut>{{GlobalShortcut::defaultShortcut(), true}}
        << "The desktop also uses Ctrl+Alt+G, so the shortcut may not work. Choose another shortcut."
        << "info global shortcut: on";
}

void SettingsTest::registrationOutcome()
{
    QFETCH(bool, accepts);
    QFETCH(QList<SystemShortcut>, system);
    QFETCH(QString, problem);
    QFETCH(QString, logLine);

    LogCapture log("pondwick.settings");
    Harness h(std::make_shared<InMemorySettingsStore>(), system);
    AppSettings &s = *h.settings;
    // Can be set after construction because nothing is registered until applyShortcut().
    h.monitor->accepts = accepts;
    QSignalSpy problemChanged(&s, &AppSettings::shortcutProblemChanged);

    s.applyShortcut();
    QCOMPARE(s.shortcutProblem(), problem);
    // The problem starts out empty, so an accepted shortcut must emit nothing and the other rows
    // exactly once.
    QCOMPARE(problemChanged.count(), problem.isEmpty() ? 0 : 1);
    QCOMPARE(log.lines(), QStringList{logLine});
    QCOMPARE(h.monitor->registered.has_value(), accepts);

    // Turning the shortcut off clears whatever was said.
    s.setShortcut(std::nullopt);
    QCOMPARE(s.shortcutProblem(), QString());
}

// Covers reports that arrive after registration. A report can lead to a problem, a note, both or
// neither text missing, and the rows fix which wording wins.
void SettingsTest::laterStatus_data()
{
    using Status = GlobalShortcutMonitor::Status;
    using State = Status::State;
    QTest::addColumn<Status>("status");
    QTest::addColumn<QList<SystemShortcut>>("system");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("note");

    const QString keys = QStringLiteral("Ctrl+Alt+G");
    const QList<SystemShortcut> none;
    const QList<SystemShortcut> taken{{GlobalShortcut::defaultShortcut(), true}};
    // Builds a status from the state and who assigns the keys. The remaining arguments default to
    // no trigger, not limited to X11 apps and no service lost.
    auto status = [](State state, bool assigns, QString trigger = {}, bool x11Only = false, bool lost = false) {
        Status made;
        made.state = state;
        made.desktopAssigns = assigns;
        made.trigger = std::move(trigger);
        made.onlyInX11Apps = x11Only;
        made.serviceLost = lost;
        return made;
    };
    QTest::newRow("waiting") << status(State::Waiting, true) << none << QString() << PlatformTexts::shortcutWaiting();
    // The desktop's own list contains Ctrl+Alt+G here, yet no problem is expected: when the
    // desktop assigns the keys, the clash does not count. The same list with a grab, further down,
    // does give the warning.
    QTest::newRow("assigned") << status(State::Registered, true, "Super+G") << taken << QString()
                              << PlatformTexts::desktopAssigned("Super+G");
    // Registered but without a trigger: this counts as a problem, not as a note with an empty
    // name.
    QTest::newRow("assigned no keys") << status(State::Registered, true) << none << PlatformTexts::desktopAssignedNoKeys()
                                      << QString();
    QTest::newRow("not bound") << status(State::Refused, true) << none << PlatformTexts::desktopDidNotBind()
                               << QString();
    QTest::newRow("cancelled") << status(State::Cancelled, true) << none << PlatformTexts::desktopBindingCancelled()
                               << QString();
    QTest::newRow("grab, only in X11 apps")
        << status(State::Registered, false, {}, true) << none << QString() << PlatformTexts::shortcutOnlyInX11Apps();
    QTest::newRow("grab, only in X11 apps, also the desktop's")
        << status(State::Registered, false, {}, true) << taken << PlatformTexts::desktopAlsoUses(keys)
        << PlatformTexts::shortcutOnlyInX11Apps();
    // Both flags are set, limited to X11 apps and service lost. The note is the one about the lost
    // service, so that takes precedence.
    QTest::newRow("grab refused after the portal went")
        << status(State::Refused, false, {}, true, true) << none << PlatformTexts::desktopDidNotAccept(keys)
        << PlatformTexts::shortcutServiceLost();
}

void SettingsTest::laterStatus()
{
    using Status = GlobalShortcutMonitor::Status;
    QFETCH(Status, status);
    QFETCH(QList<SystemShortcut>, system);
    QFETCH(QString, problem);
    QFETCH(QString, note);

    Harness h(std::make_shared<InMemorySettingsStore>(), system);
    AppSettings &s = *h.settings;
    s.applyShortcut();
    // Created after applyShortcut(), so it counts just the change that the report causes.
    QSignalSpy noteChanged(&s, &AppSettings::shortcutNoteChanged);
    h.monitor->report(status);
    QCOMPARE(s.shortcutProblem(), problem);
    QCOMPARE(s.shortcutNote(), note);
    QCOMPARE(noteChanged.count(), note.isEmpty() ? 0 : 1);

    // While recording, and while off, nothing is registered and nothing is said.
    s.setIsRecordingShortcut(true);
    QCOMPARE(s.shortcutNote(), QString());
    // A report that arrives during the recording must not bring the note back.
    h.monitor->report(status);
    QCOMPARE(s.shortcutNote(), QString());
    s.setIsRecordingShortcut(false);
    // The test sends no further report, yet the note must return once the recording has ended.
    QCOMPARE(s.shortcutNote(), note);
    s.setShortcut(std::nullopt);
    QCOMPARE(s.shortcutProblem(), QString());
    QCOMPARE(s.shortcutNote(), QString());
}

// The text selects the branch in the test. Any text other than "remove" and "rename" would take
// the branch that removes the parent.
void SettingsTest::chosenFolderAvailabilityFollowsTheDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("removed, then made again") << "remove";
    QTest::newRow("renamed away and back") << "rename";
    QTest::newRow("its parent removed, then the path made again") << "remove parent";
}

void SettingsTest::chosenFolderAvailabilityFollowsTheDisk()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString parent = dir.filePath("Work");
    // Lies one level below the temporary directory, so that its parent can be removed without
    // removing that directory.
    const QString folder = parent + QStringLiteral("/Downloads A");
    QVERIFY(QDir().mkpath(folder));
    Harness h(QVariantMap{{"downloadFolderBookmark", folder}});
    QVERIFY(h.settings->chosenFolderIsAvailable());
    // Created after the first check, so the counts below are 1 for the loss and 2 for the return.
    QSignalSpy changes(h.settings.get(), &AppSettings::chosenFolderIsAvailableChanged);

    if (change == QLatin1String("remove"))
        QVERIFY(QDir(folder).removeRecursively());
    else if (change == QLatin1String("rename"))
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(" old")));
    else
        QVERIFY(QDir(parent).removeRecursively());
    // Waits with the event loop running, for up to five seconds, as the change is noticed some
    // time after the disk operation and no setter is called to prompt it.
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 5000);
    QVERIFY(!h.settings->chosenFolderIsAvailable());

    if (change == QLatin1String("rename"))
        QVERIFY(QDir().rename(folder + QStringLiteral(" old"), folder));
    else
        QVERIFY(QDir().mkpath(folder));
    // The path is the same again, so availability must return by itself. For the removed parent
    // this means noticing a folder whose parent had to be made anew by mkpath().
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, 5000);
    QVERIFY(h.settings->chosenFolderIsAvailable());
    QCOMPARE(h.settings->chosenFolder(), folder); // the choice itself never changed
}

// Runs with a QCoreApplication, so no display is needed but the waits above still have an event
// loop. The include below brings in the moc output, which a Q_OBJECT class defined in a source
// file needs.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
