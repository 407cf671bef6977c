// The settings window on the offscreen platform, with the real settings over an in-memory store and
// a fake hot-key monitor: its tabs, its size and place, and the shortcut recorder driven by key
// events sent to the window.

#include "Window/SettingsWindow/SettingsWindowController.h"

#include "Platform/SettingsPortal.h"
#include "Window/Kit/WindowScheme.h"

#include "support/FakeSettingsPortal.h"
#include "support/ModelHarness.h"
#include "support/SettingsFakes.h"


#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

using M = GlobalShortcut::Modifiers;

namespace {

// Each data row of recorderKeys holds a list of these, sent to the window in order as full clicks;
// empty modifiers mean the key alone.
struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Another window of the program (a dialog, the search window), which counts the keys it gets.
class OtherWindow : public QWindow {
public:
    // Filled in order of arrival, with modifier keys as entries of their own: a click of Ctrl+L
    // adds Key_Control and then Key_L.
    QList<int> keys;

protected:
    // Only presses are taken down, not releases, so a click adds one entry for each key that went
    // down.
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        event->accept();
    }
};

// What happens to the other window while a recording runs. Typing into it must leave the recording
// alone; showing or activating it must end the recording.
enum class OtherWindowEvent { TypedInto, Shown, Activated };

} // namespace

// Every test function, and every row of a data-driven one, runs between init() and cleanup() and
// so gets its own store, settings, engine and controller. A test that needs a differently built
// controller or harness replaces the member, and must drop the controller before whatever it
// points into.
class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstOpeningShowsGeneralCentred();
    void chosenPaneOpensNextTime();
    void windowFollowsTheSelectedPaneWithItsTopFixed();
    void secondShowBuildsNothingAndClosingHides();
    void accountPaneLooksTheAccountUpWhenItShows();
    void followsTheDesktopsLightOrDarkStyle();
    void folderNamesShowAsWritten();

    void recorderKeys_data();
    void recorderKeys();
    void heldModifiersShow();
    void menuKeysDoNotRunWhileRecording();
    void recordingEndsWhenTheWindowHidesOrLeavesGeneral_data();
    void recordingEndsWhenTheWindowHidesOrLeavesGeneral();
    void recordingKeepsToItsOwnWindow_data();
    void recordingKeepsToItsOwnWindow();

private:
    void makeController();
    // Null until the first show(), because the controller builds its window only then. After
    // makeController() it has to be shown again before use.
    SettingsWindow *window() const { return controller->window(); }

    // The controller is given raw pointers into the harness, the engine and the menu. It is
    // declared after them, so it is also destroyed before them when the test object goes.
    std::unique_ptr<ModelHarness> h;
    std::unique_ptr<QQmlEngine> engine;
    MenuTree menu = menusWithTheirKeys();
    std::unique_ptr<SettingsWindowController> controller;
    int connects = 0;
    // Counts the recorder's beeps, one for each refused key; an accepted key, Escape or turning
    // the shortcut off adds none.
    int beeps = 0;
};

void SettingsWindowTest::init()
{
    h = std::make_unique<ModelHarness>();
    // Hands the default shortcut to the fake monitor, so that a recording has a registration to
    // give up and to take back.
    h->settings->applyShortcut();
    engine = std::make_unique<QQmlEngine>();
    // The test object lives through the whole run, so its counters would otherwise carry over from
    // one test to the next.
    connects = 0;
    beeps = 0;
    makeController();
}

void SettingsWindowTest::makeController()
{
    // Without this reset the assignment would build the new controller while the old one still
    // lived on the same settings and engine. Since the store stays in the harness, calling this in
    // the middle of a test acts as a restart of the program.
    controller.reset();
    controller = std::make_unique<SettingsWindowController>(
        h->settings.get(), h->model.get(), [this] { ++connects; }, h->store, engine.get());
    controller->setMenu(&menu);
    // The recorder comes with its controller, so the counter has to be attached again to each new
    // one.
    controller->recorder()->beep = [this] { ++beeps; };
}

void SettingsWindowTest::cleanup()
{
    // The controller goes first, since it still points to the engine and to the harness's settings
    // and model.
    controller.reset();
    engine.reset();
    h.reset();
}

void SettingsWindowTest::firstOpeningShowsGeneralCentred()
{
    QVERIFY(!window());
    controller->show();
    QVERIFY(window());
    QVERIFY(window()->isVisible());
    QCOMPARE(controller->selectedPane(), SettingsPane::General);
    QCOMPARE(window()->title(), QStringLiteral("General"));
    QCOMPARE(window()->width(), 520);
    // Only a lower bound, because the height follows the pane's content, while the width is the
    // same for every pane.
    QVERIFY(window()->height() > 100);
    // Not resizable.
    QCOMPARE(window()->minimumSize(), window()->size());
    QCOMPARE(window()->maximumSize(), window()->size());
    const QPoint centre = window()->screen()->availableGeometry().center();
    // One pixel of slack allows for whole-number centres. On a screen 800 wide starting at 0 the
    // centre is 399; a window 520 wide at x = 140 also has its centre at 399, and one at 139 or
    // 141 still passes.
    QVERIFY2(qAbs(window()->geometry().center().x() - centre.x()) <= 1 &&
                 qAbs(window()->geometry().center().y() - centre.y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2").arg(window()->x()).arg(window()->y())));
    // Nothing is stored until the user picks a pane.
    QVERIFY(!h->store->value(settingsPaneKey).isValid());
}

void SettingsWindowTest::folderNamesShowAsWritten()
{
    // A download folder whose name reads as markup; the General pane names it in its folder row.
    QTemporaryDir home;
    const QString name = QStringLiteral("<u>Drive <img src=\"http://127.0.0.1:9/x\">");
    const QString folder = home.filePath(name);
    // The name contains slashes, so it stands for several nested folders. mkpath makes the missing
    // parents too, where mkdir would fail.
    QVERIFY(QDir().mkpath(folder));
    // The controller points into the harness that is about to be replaced, so it has to go before
    // the assignment below frees the old one.
    controller.reset();
    ModelHarness::Options options;
    options.chosenFolder = folder;
    h = std::make_unique<ModelHarness>(options);
    h->settings->setDownloadPlace(AppSettings::DownloadPlace::ChosenFolder);
    makeController();
    controller->show();
    QVERIFY(window() && window()->isVisible());

    QList<QQuickItem *> showing;
    // Walks the visual tree through childItems. isVisible() is already false for an item inside a
    // hidden parent, so texts of panes that do not show are left out.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->isVisible() && item->property("text").toString().contains(QStringLiteral("<u>Drive")))
            showing.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    // Each try clears the list and collects afresh; otherwise items found in an earlier try would
    // be listed twice or might no longer exist.
    QTRY_VERIFY((showing.clear(), collect(window()->contentItem()), !showing.isEmpty()));
    // Every match must be plain text. The default format of a QML Text guesses from the content
    // and would fail here. as_const keeps the loop from detaching the list.
    for (QQuickItem *item : std::as_const(showing))
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
}

void SettingsWindowTest::chosenPaneOpensNextTime()
{
    controller->show();
    // Panes are selected by index: 1 is Appearance and 2 is Account.
    controller->select(2);
    QCOMPARE(window()->title(), QStringLiteral("Account"));
    // The store keeps the pane's name and not its index, so a stored choice does not depend on the
    // order of the panes.
    QCOMPARE(h->store->value(settingsPaneKey), QVariant(QStringLiteral("account")));
    window()->setPosition(40, 50);
    // This wait has to come before the controller is replaced: the next window can only open at a
    // place that has already reached the store.
    QTRY_VERIFY(h->store->value(SettingsWindowController::frameKey).isValid());

    // The next run of the program: a new window, on the pane and at the place kept.
    makeController();
    controller->show();
    QCOMPARE(controller->selectedPane(), SettingsPane::Account);
    QCOMPARE(window()->position(), QPoint(40, 50));
}

void SettingsWindowTest::windowFollowsTheSelectedPaneWithItsTopFixed()
{
    controller->show();
    controller->select(1);
    // A known place away from the centre, so that a resize that moved the window or centred it
    // again would show.
    window()->setPosition(100, 80);
    // Both icons off: the note shows; the tray icon on hides it and the pane shrinks.
    QVERIFY(controller->appearance()->showsNoIconNote());
    const int withNote = window()->height();
    h->settings->setShowsMenuBarIcon(true);
    // The height follows once the pane has been laid out again, hence the wait. The position is
    // compared right after it, so the resize itself must not move the window.
    QTRY_VERIFY(window()->height() < withNote);
    QCOMPARE(window()->position(), QPoint(100, 80));
    h->settings->setShowsMenuBarIcon(false);
    QTRY_COMPARE(window()->height(), withNote);
    QCOMPARE(window()->position(), QPoint(100, 80));

    // A hidden pane's change, or a height of zero, does nothing.
    controller->reportPaneHeight(0, 700);
    controller->reportPaneHeight(2, 650);
    // Pane 1 is the one showing, so only the zero makes this report count for nothing; otherwise
    // the window would collapse.
    controller->reportPaneHeight(1, 0);
    QCOMPARE(window()->height(), withNote);

    // Another pane: its own height, the top where it was.
    controller->select(0);
    QCOMPARE(window()->height(), 700);
    QCOMPARE(window()->position(), QPoint(100, 80));
    // The size limits must move along with the height, or the old fixed size would hold the window
    // at its former height.
    QCOMPARE(window()->maximumSize(), QSize(520, 700));
}

void SettingsWindowTest::secondShowBuildsNothingAndClosingHides()
{
    controller->show();
    SettingsWindow *first = window();
    QQuickItem *root = controller->rootItem();
    controller->select(1);
    // Closing only hides the window. The object stays, so pointers to it and to its root item
    // remain valid until the controller goes.
    window()->close();
    QVERIFY(!window()->isVisible());
    QCOMPARE(window(), first);

    // The first call brings back the hidden window and the second meets one already visible;
    // neither may build a new window or root item, or change the pane.
    controller->show();
    controller->show();
    QCOMPARE(window(), first);
    QCOMPARE(controller->rootItem(), root);
    QVERIFY(window()->isVisible());
    QCOMPARE(controller->selectedPane(), SettingsPane::Appearance);
}

void SettingsWindowTest::accountPaneLooksTheAccountUpWhenItShows()
{
    QVERIFY(h->startSignedIn());
    controller->show();
    // Nothing signals that a lookup did not happen, so the test gives a stray one some time to
    // appear before it counts.
    spin(std::chrono::milliseconds(20));
    QCOMPARE(h->emailLookups->size(), 0); // General shows
    controller->select(2);
    QVERIFY(ModelHarness::eventually([&] { return h->emailLookups->size() == 1; }));
    // The fakes answer only when told to. The scope read starts after this answer arrives, so the
    // two steps have to be resolved in this order.
    h->emailLookups->at(0).resolve(QStringLiteral("ann@example.com"));
    QVERIFY(ModelHarness::eventually([&] { return h->auth->scopeReads.size() == 1; }));
    h->auth->scopeReads.at(0).resolve(std::nullopt);

    // Showing the window again on the Account pane looks again.
    window()->close();
    // The pane is still Account, so it is the showing that triggers the lookup here and not a
    // selection. The lists keep growing, which puts the second lookup at index 1.
    controller->show();
    QVERIFY(ModelHarness::eventually([&] { return h->emailLookups->size() == 2; }));
    h->emailLookups->at(1).resolve(QStringLiteral("ann@example.com"));
    QVERIFY(ModelHarness::eventually([&] { return h->auth->scopeReads.size() == 2; }));
    h->auth->scopeReads.at(1).resolve(std::nullopt);
    // Lets the last answer be delivered while the objects that wait for it still exist.
    spin(std::chrono::milliseconds(20));
}

namespace {

// The colour a text item of the window is drawn in.
QColor textColor(QQuickItem *root, const QString &text)
{
    const auto items = root->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        // An item that has the text but no colour of its own, such as a control around a label, is
        // passed over.
        if (item->property("text").toString() == text && item->property("color").isValid())
            return item->property("color").value<QColor>();
    }
    // An invalid colour equals none of the palette's, so a missing label fails the comparison
    // instead of slipping through.
    return {};
}

} // namespace

void SettingsWindowTest::followsTheDesktopsLightOrDarkStyle()
{
    // The settings portal saying "light".
    PeerSettingsPortal peer(QStringLiteral("settings-window-portal"), [](FakeSettingsPortal &portal) {
        // In this setting 1 asks for dark and 2 for light. The value is unsigned, as the portal's
        // interface sends it, hence the suffix.
        portal.values[{SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey}] = 2u;
    });
    QVERIFY(peer.isListening());
    // The fake portal appears only after construction, so the raw pointer is taken once it is
    // there.
    QTRY_VERIFY(peer.portal);
    FakeSettingsPortal *portal = peer.portal.get();
    DesktopPreferences preferences;
    auto reader = std::make_unique<SettingsPortal>(&preferences);
    reader->watchPortal(peer.client, QString());
    QTRY_COMPARE(preferences.colorScheme(), DesktopPreferences::ColorScheme::Light);

    controller.reset();
    // Built by hand because makeController() passes no desktop preferences. This controller has no
    // menu and no beep counter, which this test does not need.
    controller = std::make_unique<SettingsWindowController>(h->settings.get(), h->model.get(), [] {}, h->store,
                                                            engine.get(), SettingsWindowDesktop{&preferences, nullptr});
    controller->show();
    const QPalette light = WindowScheme::palette(false);
    const QPalette dark = WindowScheme::palette(true);
    QCOMPARE(window()->color(), light.color(QPalette::Window));
    QCOMPARE(textColor(controller->rootItem(), QStringLiteral("Open at login")), light.color(QPalette::WindowText));

    // The desktop turns dark while the window is open, and light again.
    portal->change(SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey, 1u);
    // The change travels through the portal connection and the reader before it reaches the
    // window, so the colours are waited for.
    QTRY_COMPARE(window()->color(), dark.color(QPalette::Window));
    QTRY_COMPARE(textColor(controller->rootItem(), QStringLiteral("Open at login")), dark.color(QPalette::WindowText));
    QVERIFY(controller->scheme()->isDark());
    portal->change(SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey, 2u);
    QTRY_COMPARE(window()->color(), light.color(QPalette::Window));
    QTRY_COMPARE(textColor(controller->rootItem(), QStringLiteral("Open at login")), light.color(QPalette::WindowText));

    // The controller is a member but points to the local preferences, so it must go before this
    // function returns and not in cleanup().
    controller.reset();
    reader.reset();
}

void SettingsWindowTest::recorderKeys_data()
{
    QTest::addColumn<QList<KeyPress>>("keys");
    // An empty optional means that the shortcut is turned off, which is different from one left
    // unchanged.
    QTest::addColumn<std::optional<GlobalShortcut>>("shortcut");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("beeps");

    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Recording starts from the default, Ctrl+Alt+G, so a refused or cancelled row must end with
    // it.
    const std::optional<GlobalShortcut> unchanged = GlobalShortcut::defaultShortcut();
    QTest::newRow("G alone") << QList<KeyPress>{{Qt::Key_G, {}}} << unchanged << true
                             << QStringLiteral(
                                    "Include Ctrl or Meta, so that the shortcut does not get in the way of typing.")
                             << 1;
    // The first number is the key's position, 40 for K. Alt is stored as option and, in the next
    // row, Meta as command.
    QTest::newRow("Ctrl+Alt+K") << QList<KeyPress>{{Qt::Key_K, ctrlAlt}}
                                << std::optional(GlobalShortcut{40, M::control | M::option}) << false << QString() << 0;
    // G is refused with one beep and a reason, but recording goes on; F5 is then accepted and
    // clears the reason, while the beep count stays at 1.
    QTest::newRow("refused, then Meta+F5") << QList<KeyPress>{{Qt::Key_G, {}}, {Qt::Key_F5, Qt::MetaModifier}}
                                           << std::optional(GlobalShortcut{96, M::command}) << false << QString() << 1;
    QTest::newRow("Ctrl+Shift+C, a menu's key")
        << QList<KeyPress>{{Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier}} << unchanged << true
        << QStringLiteral("Pondwick already uses Ctrl+Shift+C for \u201CCopy Link\u201D.") << 1;
    QTest::newRow("Ctrl+1, the first quick action")
        << QList<KeyPress>{{Qt::Key_1, Qt::ControlModifier}} << unchanged << true
        << QStringLiteral("Pondwick already uses Ctrl+1 for \u201CNew Google Doc\u201D.") << 1;
    QTest::newRow("Backspace alone turns it off")
        << QList<KeyPress>{{Qt::Key_Backspace, {}}} << std::optional<GlobalShortcut>() << false << QString() << 0;
    QTest::newRow("Delete alone turns it off")
        << QList<KeyPress>{{Qt::Key_Delete, {}}} << std::optional<GlobalShortcut>() << false << QString() << 0;
    // Backspace turns the shortcut off only without modifiers; with Ctrl it is recorded like any
    // other key, here position 51.
    QTest::newRow("Ctrl+Backspace is a shortcut")
        << QList<KeyPress>{{Qt::Key_Backspace, Qt::ControlModifier}} << std::optional(GlobalShortcut{51, M::control})
        << false << QString() << 0;
    QTest::newRow("Escape leaves it") << QList<KeyPress>{{Qt::Key_Escape, {}}} << unchanged << false << QString() << 0;
    QTest::newRow("refused, then Escape clears the reason")
        << QList<KeyPress>{{Qt::Key_G, {}}, {Qt::Key_Escape, {}}} << unchanged << false << QString() << 1;
}

void SettingsWindowTest::recorderKeys()
{
    QFETCH(QList<KeyPress>, keys);
    QFETCH(std::optional<GlobalShortcut>, shortcut);
    QFETCH(bool, recording);
    QFETCH(QString, problem);
    // Hides the member of the same name, so the actual count is read through this->beeps below.
    QFETCH(int, beeps);

    controller->show();
    ShortcutRecorderState *recorder = controller->recorder();
    recorder->start();
    QVERIFY(h->settings->isRecordingShortcut());
    QVERIFY(!h->monitor->registered); // the keys reach the window meanwhile
    QCOMPARE(recorder->title(), QStringLiteral("Type shortcut"));

    // A click with modifiers also presses the modifier keys first: Ctrl+Alt+K arrives as Control,
    // Alt and then K. The recorder must wait through the first two and decide only at K.
    for (const auto &press : keys)
        QTest::keyClick(window(), press.key, press.modifiers);

    QCOMPARE(h->settings->shortcut(), shortcut);
    QCOMPARE(recorder->isRecording(), recording);
    QCOMPARE(recorder->problem(), problem);
    QCOMPARE(this->beeps, beeps);
    QCOMPARE(h->settings->isRecordingShortcut(), recording);
    // Registered again once recording ends; nothing while it goes on or the shortcut is off.
    QCOMPARE(h->monitor->registered, recording ? std::nullopt : shortcut);
    if (!recording) {
        // Keys reach the window again.
        QTest::keyClick(window(), Qt::Key_G);
        QCOMPARE(h->settings->shortcut(), shortcut);
        // G alone would have been refused with a beep in a recording, so an unchanged count shows
        // that the recorder no longer listens.
        QCOMPARE(this->beeps, beeps);
    }
}

void SettingsWindowTest::heldModifiersShow()
{
    controller->show();
    ShortcutRecorderState *recorder = controller->recorder();
    QSignalSpy titles(recorder, &ShortcutRecorderState::titleChanged);
    recorder->start();
    // The event carries no modifiers yet, as the state is the one before the press. The recorder
    // has to count the pressed key itself to show Ctrl.
    QTest::keyPress(window(), Qt::Key_Control);
    QCOMPARE(recorder->title(), QStringLiteral("Ctrl+\u2026"));
    QTest::keyPress(window(), Qt::Key_Alt, Qt::ControlModifier);
    QCOMPARE(recorder->title(), QStringLiteral("Ctrl+Alt+\u2026"));
    QCOMPARE(recorder->accessibleValue(), QStringLiteral("Recording"));
    // With both modifiers named, the test library releases Control as well as Alt. Nothing is held
    // any more, so the prompt returns, but the recording goes on.
    QTest::keyRelease(window(), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(recorder->title(), QStringLiteral("Type shortcut"));
    QVERIFY(recorder->isRecording());
    QVERIFY(!titles.isEmpty());

    // The button ends a recording without a change.
    recorder->toggle();
    QVERIFY(!recorder->isRecording());
    QCOMPARE(recorder->title(), QStringLiteral("Ctrl+Alt+G"));
    QCOMPARE(recorder->accessibleValue(), QStringLiteral("Control Alt G"));
    QVERIFY(recorder->showsClearButton());
    recorder->turnShortcutOff();
    QCOMPARE(recorder->title(), QStringLiteral("None"));
    QVERIFY(recorder->showsDefaultButton());
    QCOMPARE(recorder->defaultHelp(), QStringLiteral("Use Ctrl+Alt+G"));
    recorder->useDefaultShortcut();
    QCOMPARE(h->settings->shortcut(), std::optional(GlobalShortcut::defaultShortcut()));
}

void SettingsWindowTest::menuKeysDoNotRunWhileRecording()
{
    controller->show();
    // A QML Shortcut fires only in the active window, so the first click would otherwise run
    // nothing.
    QTRY_VERIFY(window()->isActive());
    // A menu's key as the program binds it: a QML Shortcut in the window.
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nShortcut { sequence: \"Ctrl+Q\"; property int runs: 0; onActivated: runs += 1 }",
                      QUrl());
    std::unique_ptr<QObject> quit(component.create());
    QVERIFY2(quit, qPrintable(component.errorString()));
    // The Shortcut finds its window through its parent; without one in this window it would never
    // match.
    quit->setParent(window()->contentItem());
    auto runs = [&] { return quit->property("runs").toInt(); };
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(runs(), 1); // the key works outside a recording

    controller->recorder()->start();
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    // The recorder must take the key before the Shortcut sees it: the count stays at 1, and the
    // key is refused by the name of its menu item.
    QCOMPARE(runs(), 1);
    QCOMPARE(controller->recorder()->problem(),
             QStringLiteral("Pondwick already uses Ctrl+Q for \u201CQuit Pondwick\u201D."));
    QVERIFY(controller->recorder()->isRecording());
}

void SettingsWindowTest::recordingEndsWhenTheWindowHidesOrLeavesGeneral_data()
{
    QTest::addColumn<bool>("hides");
    QTest::newRow("window closed") << true;
    QTest::newRow("another pane") << false;
}

void SettingsWindowTest::recordingEndsWhenTheWindowHidesOrLeavesGeneral()
{
    QFETCH(bool, hides);
    controller->show();
    ShortcutRecorderState *recorder = controller->recorder();
    recorder->start();
    QTest::keyClick(window(), Qt::Key_G); // a refusal stays
    QVERIFY(!h->monitor->registered);

    if (hides)
        window()->close();
    else
        controller->select(1);

    QVERIFY(!recorder->isRecording());
    QVERIFY(!h->settings->isRecordingShortcut());
    QCOMPARE(h->monitor->registered, std::optional(GlobalShortcut::defaultShortcut()));
    // Unlike Escape, which clears the reason, ending a recording this way keeps the refusal of G
    // readable.
    QVERIFY(!recorder->problem().isEmpty());
    // The hot key works again.
    int presses = 0;
    h->settings->onShortcut = [&] { ++presses; };
    QVERIFY(h->monitor->press());
    QCOMPARE(presses, 1);

    // Keys typed later are not taken.
    QTest::keyClick(window(), Qt::Key_Backspace);
    // In a running recording Backspace alone would have turned the shortcut off, so the default
    // still being set shows that the key was ignored.
    QCOMPARE(h->settings->shortcut(), std::optional(GlobalShortcut::defaultShortcut()));
}

void SettingsWindowTest::recordingKeepsToItsOwnWindow_data()
{
    QTest::addColumn<OtherWindowEvent>("event");
    QTest::addColumn<bool>("recording");
    QTest::newRow("keys typed into another window") << OtherWindowEvent::TypedInto << true;
    QTest::newRow("another window shown") << OtherWindowEvent::Shown << false;
    QTest::newRow("another window takes the focus") << OtherWindowEvent::Activated << false;
}

void SettingsWindowTest::recordingKeepsToItsOwnWindow()
{
    QFETCH(OtherWindowEvent, event);
    QFETCH(bool, recording);

    OtherWindow other;
    other.resize(100, 100);
    // In the other two cases the window is already up before the recording starts, so its
    // appearance cannot be what ends it. The settings window is shown after it and becomes active.
    if (event != OtherWindowEvent::Shown)
        other.show();
    controller->show();
    QTRY_VERIFY(window()->isActive());
    ShortcutRecorderState *recorder = controller->recorder();
    recorder->start();

    switch (event) {
    case OtherWindowEvent::TypedInto:
        // A combination that would be taken, and one that would be refused.
        QTest::keyClick(&other, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(&other, Qt::Key_G);
        QCOMPARE(other.keys, (QList<int>{Qt::Key_Control, Qt::Key_L, Qt::Key_G}));
        break;
    case OtherWindowEvent::Shown:
        other.show();
        break;
    case OtherWindowEvent::Activated:
        other.requestActivate();
        // Activation may take effect later than the request; the recording is judged only once the
        // focus has really moved.
        QTRY_VERIFY(!window()->isActive());
        break;
    }

    QCOMPARE(recorder->isRecording(), recording);
    QCOMPARE(h->settings->shortcut(), std::optional(GlobalShortcut::defaultShortcut()));
    QCOMPARE(recorder->problem(), QString());
    QCOMPARE(beeps, 0);
    QCOMPARE(h->monitor->registered, recording ? std::nullopt : std::optional(GlobalShortcut::defaultShortcut()));
    // The recorder's own window still records while the recording goes on.
    QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    const GlobalShortcut ctrlAltK{40, M::control | M::option};
    // Ctrl+Alt+K is stored only where the recording survived, in the typed-into case; in the
    // others it is an ordinary key press and the default stays.
    QCOMPARE(h->settings->shortcut(), recording ? std::optional(ctrlAltK) : GlobalShortcut::defaultShortcut());
}

// The test class is declared in this source file, so its moc output has to be included after it;
// without that the meta-object would be missing at link time.
QTEST_MAIN(SettingsWindowTest)
#include "tst_settings_window.moc"
