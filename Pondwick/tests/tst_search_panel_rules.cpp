// The rules of the search window's root view, sign-in views, search field and footer, without a
// display: the footer's note, the column's width and the drop hint, the open and close effect with
// its spring, the search field's labels and the desktop's preferences read from the settings portal.

#include "Window/Kit/SpringEasing.h"
#include "Window/Panel/FooterPresenter.h"
#include "Window/Panel/PanelEffects.h"
#include "Window/Panel/SearchPanelPresenter.h"
#include "Window/SearchField/SearchFieldPresenter.h"
#include "support/FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Pondwick;

using Status = AppModel::SearchStatusKind;
using Account = AppModel::Account;

// Drives the presenters, the effect and the spring directly through their setters and compares
// what they report. Where a rule has several cases, a data slot lists them as rows, and its
// partner slot fetches the columns by name, builds new objects and applies the row's values.
// Signal spies check that a change is announced when the outcome changes and not otherwise. The
// last test goes further: a fake portal on a peer D-Bus connection feeds the preferences through a
// reader, so its answers arrive through the event loop and have to be waited for.
class SearchPanelRulesTest : public QObject {
    Q_OBJECT

private slots:
    // QTest finds the private slots by name and pairs a slot with its "_data" twin, so renaming
    // one of a pair without the other leaves the test without its rows.
    void footerNote_data();
    void footerNote();
    void footerFollowsItsInputs();
    void columnAndDrops_data();
    void columnAndDrops();
    void spring();
    void effectAtOnce_data();
    void effectAtOnce();
    void effectTimings_data();
    void effectTimings();
    void modeButton();
    void searchingLine_data();
    void searchingLine();
    void desktopPreferences_data();
    void desktopPreferences();
};

// The rows fix an order of precedence. An action note wins in any state; after that the start
// screen and an unfinished or failed search say nothing; then comes the fallback remark, which
// needs results; the partial remark comes last.
void SearchPanelRulesTest::footerNote_data()
{
    QTest::addColumn<QString>("openNote");
    QTest::addColumn<bool>("isHome");
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("searchedFileText");
    QTest::addColumn<bool>("hasResults");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QString>("note");

    // The wording is spelled out here instead of being taken from the presenter, so a changed text
    // fails these rows.
    const QString fallback = QStringLiteral("No file names matched, so the search switched to file text.");
    const QString partial = QStringLiteral("Partial results: Google could not search every drive.");
    const QString saved = QStringLiteral("Saved “Plan.pdf” to Downloads.");

    QTest::newRow("nothing to say") << "" << false << Status::Loaded << false << true << false << "";
    QTest::newRow("fallback found files") << "" << false << Status::Loaded << true << true << false << fallback;
    QTest::newRow("fallback before partial") << "" << false << Status::Loaded << true << true << true << fallback;
    QTest::newRow("action note hides the fallback")
        << saved << false << Status::Loaded << true << true << true << saved;
    // Without results the fallback remark does not apply, and the incomplete page gets its turn.
    // With results, as in the "fallback before partial" row, the same flags give the fallback
    // remark.
    QTest::newRow("fallback found nothing, page incomplete")
        << "" << false << Status::Loaded << true << false << true << partial;
    QTest::newRow("fallback found nothing") << "" << false << Status::Loaded << true << false << false << "";
    QTest::newRow("partial results") << "" << false << Status::Loaded << false << true << true << partial;
    QTest::newRow("searching: no remark") << "" << false << Status::Searching << true << true << true << "";
    QTest::newRow("searching: the action note") << saved << false << Status::Searching << true << true << true << saved;
    QTest::newRow("failed: no remark") << "" << false << Status::Failed << false << false << true << "";
    QTest::newRow("start screen, incomplete recent files")
        << "" << true << Status::Loaded << false << true << true << "";
    QTest::newRow("start screen, fallback mark left over")
        << "" << true << Status::Loaded << true << true << false << "";
    QTest::newRow("start screen, action note") << saved << true << Status::Loaded << false << true << true << saved;
}

void SearchPanelRulesTest::footerNote()
{
    QFETCH(QString, openNote);
    QFETCH(bool, isHome);
    QFETCH(Status, status);
    QFETCH(bool, searchedFileText);
    QFETCH(bool, hasResults);
    QFETCH(bool, incomplete);
    QFETCH(QString, note);

    FooterPresenter::State state;
    // The note is optional. An empty column means that no action note exists, so the field stays
    // unset instead of holding an empty string, which would count as a note that is present.
    if (!openNote.isEmpty())
        state.openNote = openNote;
    state.isHome = isHome;
    state.status = status;
    state.searchedFileText = searchedFileText;
    state.hasResults = hasResults;
    state.incompleteSearch = incomplete;
    // No note at all becomes an empty string here, matching the rows that expect "".
    QCOMPARE(FooterPresenter::footerNote(state).value_or(QString()), note);
}

void SearchPanelRulesTest::footerFollowsItsInputs()
{
    FooterPresenter footer;
    QSignalSpy changed(&footer, &FooterPresenter::noteChanged);
    FooterPresenter::State state;
    state.status = Status::Loaded;
    state.hasResults = true;
    state.searchedFileText = true;
    footer.setState(state);
    QCOMPARE(footer.note(), FooterPresenter::fallbackRemark());
    // A download's note replaces the remark; a later open clears the note and the remark returns.
    state.openNote = QStringLiteral("Saved to Downloads.");
    footer.setState(state);
    QCOMPARE(footer.note(), QStringLiteral("Saved to Downloads."));
    // Clearing means resetting the optional; the other inputs are unchanged, so the remark has to
    // come back from them alone.
    state.openNote.reset();
    footer.setState(state);
    QCOMPARE(footer.note(), FooterPresenter::fallbackRemark());
    // Three signals for three changes of text: nothing to the remark, the remark to the download's
    // note, and back again.
    QCOMPARE(changed.size(), 3);
    state.incompleteSearch = true;
    footer.setState(state);
    // An incomplete search ranks below the fallback remark, so the input changed but the text did
    // not, and the count stays at 3.
    QCOMPARE(changed.size(), 3);
}

// A signed-in account gets the full content width, while the signed-out and checking rows stay at
// 680 even with 1200 available. The hint needs three things together: a signed-in account, a drag
// over the panel and no folder row under it.
void SearchPanelRulesTest::columnAndDrops_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<double>("contentWidth");
    QTest::addColumn<bool>("targeted");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<double>("columnWidth");
    QTest::addColumn<bool>("hint");

    QTest::newRow("signed in, compact") << Account::SignedIn << 680.0 << false << "" << 680.0 << false;
    QTest::newRow("signed in, large") << Account::SignedIn << 1200.0 << false << "" << 1200.0 << false;
    QTest::newRow("signed out, large") << Account::SignedOut << 1200.0 << false << "" << 680.0 << false;
    QTest::newRow("checking, large") << Account::Checking << 1200.0 << false << "" << 680.0 << false;
    QTest::newRow("drag over the panel") << Account::SignedIn << 680.0 << true << "" << 680.0 << true;
    QTest::newRow("drag over a folder row") << Account::SignedIn << 680.0 << true << "f1" << 680.0 << false;
    QTest::newRow("drag before sign-in") << Account::SigningIn << 680.0 << true << "" << 680.0 << false;
}

void SearchPanelRulesTest::columnAndDrops()
{
    QFETCH(Account, account);
    QFETCH(double, contentWidth);
    QFETCH(bool, targeted);
    QFETCH(QString, folder);
    QFETCH(double, columnWidth);
    QFETCH(bool, hint);

    SearchPanelPresenter panel;
    // Attached before the first setter, so a width change caused by any of the four calls is
    // counted.
    QSignalSpy widthChanged(&panel, &SearchPanelPresenter::columnWidthChanged);
    panel.setContentWidth(contentWidth);
    panel.setAccount(account);
    panel.setIsDropTargeted(targeted);
    panel.setDropFolderID(folder);
    QCOMPARE(panel.columnWidth(), columnWidth);
    QCOMPARE(panel.showsDropHint(), hint);
    QCOMPARE(panel.isSignedIn(), account == Account::SignedIn);
    // The signal is expected exactly when the row's width differs from the compact one. For
    // "signed out, large" this also means that offering 1200 must not announce a wider column that
    // is then taken back.
    QCOMPARE(widthChanged.isEmpty(), columnWidth == SearchPanelPresenter::compactWidth);
}

void SearchPanelRulesTest::spring()
{
    const SpringEasing spring; // response 0.36 s, damping fraction 0.56
    // The response is the period of the undamped spring, so omega is about 17.45 rad/s. Damping
    // slows the swing by sqrt(1 - 0.56²), about 0.828, to roughly 14.46 rad/s.
    const double omega = 2 * std::numbers::pi / 0.36;
    const double damped = omega * std::sqrt(1 - 0.56 * 0.56);
    QCOMPARE(spring.progress(0), 0.0);
    // The first swing peaks half a damped period in, past the target by e^(-zeta omega t).
    const double peak = std::numbers::pi / damped;
    // Half a damped period is about 0.217 s. The sine term is zero there and the cosine is -1,
    // which leaves 1 + e^(-2.12), about 1.12; the next check brackets that figure.
    QVERIFY(std::abs(spring.progress(peak) - (1 + std::exp(-0.56 * omega * peak))) < 1e-9);
    QVERIFY(spring.progress(peak) > 1.11 && spring.progress(peak) < 1.13);
    // Being lower 10 ms to either side shows that this is the top of the swing and not just a
    // point on its way.
    QVERIFY(spring.progress(peak - 0.01) < spring.progress(peak));
    QVERIFY(spring.progress(peak + 0.01) < spring.progress(peak));
    // It has settled by the end of its duration, and not long before.
    const double settle = std::chrono::duration<double>(spring.settleDuration()).count();
    // The swing's envelope is e^(-zeta omega t) / sqrt(1 - zeta²). At 0.726 s it is still a hair
    // over 0.001, and at 0.727 s it is about 0.00099, so 727 is the first whole millisecond within
    // the tolerance used below.
    QCOMPARE(spring.settleDuration(), std::chrono::milliseconds(727));
    for (double t = settle; t < settle + 1; t += 0.01)
        QVERIFY(std::abs(spring.progress(t) - 1) < 0.001);
    // A spring that does not swing stays below its target.
    const SpringEasing critical{0.36, 1.0};
    // With a damping fraction of 1 the damped frequency is zero, so a formula that divides by it
    // would give NaN at t = 0. NaN <= 1 is false, so this loop would catch that as well as an
    // overshoot.
    for (double t = 0; t < 1; t += 0.01)
        QVERIFY(critical.progress(t) <= 1);

    // The easing runs the window's spring over that duration and ends exactly on the target.
    const QEasingCurve curve = SpringEasing::growCurve();
    QCOMPARE(curve.valueForProgress(0), 0.0);
    // The raw spring is still almost 0.001 off its target at 727 ms, which this comparison would
    // reject, so the curve has to pin its last value to 1.
    QCOMPARE(curve.valueForProgress(1), 1.0);
    // Progress is a fraction of the settle time: 0.25 stands for about 0.182 s on the spring's own
    // clock.
    QCOMPARE(curve.valueForProgress(0.25), spring.progress(0.25 * settle));
}

// Reduce motion takes away the scaling but not the fade: a panel that is not presented keeps both
// scales at 1.0 and still goes to opacity 0.
void SearchPanelRulesTest::effectAtOnce_data()
{
    QTest::addColumn<bool>("presented");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<double>("xScale");
    QTest::addColumn<double>("yScale");
    QTest::addColumn<double>("opacity");

    QTest::newRow("presented") << true << false << 1.0 << 1.0 << 1.0;
    QTest::newRow("presented, reduce motion") << true << true << 1.0 << 1.0 << 1.0;
    QTest::newRow("not presented") << false << false << 0.32 << 0.12 << 0.0;
    QTest::newRow("not presented, reduce motion") << false << true << 1.0 << 1.0 << 0.0;
}

void SearchPanelRulesTest::effectAtOnce()
{
    QFETCH(bool, presented);
    QFETCH(bool, reduceMotion);
    QFETCH(double, xScale);
    QFETCH(double, yScale);
    QFETCH(double, opacity);

    // The animation setting off: every value changes at once.
    PanelEffects effects;
    // Both settings go in before the presented state, because they decide whether that change
    // animates and which scales it leads to.
    effects.setAnimates(false);
    effects.setReduceMotion(reduceMotion);
    effects.setPresented(presented);
    QCOMPARE(effects.xScale(), xScale);
    QCOMPARE(effects.yScale(), yScale);
    QCOMPARE(effects.opacity(), opacity);
    // The right values alone could also come from an animation that had already ended, so the
    // animations themselves are checked for not running.
    QCOMPARE(effects.scaleAnimation().state(), QAbstractAnimation::Stopped);
    QCOMPARE(effects.opacityAnimation().state(), QAbstractAnimation::Stopped);
}

void SearchPanelRulesTest::effectTimings_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("scales");
    QTest::newRow("shrinks, then grows") << false << true;
    QTest::newRow("reduce motion: fades only") << true << false;
}

void SearchPanelRulesTest::effectTimings()
{
    QFETCH(bool, reduceMotion);
    QFETCH(bool, scales);

    PanelEffects effects;
    effects.setReduceMotion(reduceMotion);
    // No event loop runs between this call and the checks below, so the animations cannot advance
    // or finish before their state is read.
    effects.setPresented(false);
    // Closing: one ease-in of 0.13 s for both.
    QCOMPARE(effects.opacityAnimation().state(), QAbstractAnimation::Running);
    QCOMPARE(effects.opacityAnimation().duration(), 130);
    QCOMPARE(effects.opacityAnimation().easingCurve(), PanelEffects::easeIn());
    // Comparing with the column checks both directions: the scale must run in the first row and
    // must not run under reduce motion.
    QCOMPARE(effects.scaleAnimation().state() == QAbstractAnimation::Running, scales);
    if (scales) {
        QCOMPARE(effects.scaleAnimation().duration(), 130);
        QCOMPARE(effects.scaleAnimation().easingCurve(), PanelEffects::easeIn());
    }
    // Waits for the fade to end, so the opening below starts from a panel that is fully
    // transparent.
    QTRY_COMPARE(effects.opacity(), 0.0);

    // Opening: the spring for the scale, a quick ease-out fade.
    effects.setPresented(true);
    QCOMPARE(effects.opacityAnimation().duration(), 80);
    QCOMPARE(effects.opacityAnimation().easingCurve(), PanelEffects::easeOut());
    QCOMPARE(effects.scaleAnimation().state() == QAbstractAnimation::Running, scales);
    if (scales) {
        QCOMPARE(effects.scaleAnimation().duration(), 727);
        QCOMPARE(effects.scaleAnimation().easingCurve().type(), QEasingCurve::Custom);
        // 0.3 of 727 ms is about 218 ms, close to the top of the swing, where the value is about
        // 1.12. An easing without overshoot would not match there.
        QCOMPARE(effects.scaleAnimation().easingCurve().valueForProgress(0.3),
                 SpringEasing::growCurve().valueForProgress(0.3));
    }
    QTRY_COMPARE(effects.opacity(), 1.0);
    // The spring outlasts the 80 ms fade, so the scale needs a wait of its own. The vertical scale
    // is then read without waiting, which relies on both axes finishing together. Under reduce
    // motion both are already 1.
    QTRY_COMPARE(effects.xScale(), 1.0);
    QCOMPARE(effects.yScale(), 1.0);
}

// The visible label may be shorter than the spoken name: "All text" on the button, "All indexed
// text" for assistive technology. The first checks also fix name search as the mode a new field
// starts in.
void SearchPanelRulesTest::modeButton()
{
    SearchFieldPresenter field;
    QCOMPARE(field.modeLabel(), QStringLiteral("Name"));
    QCOMPARE(field.modeAccessibleName(), QStringLiteral("Search mode: Name"));
    field.setMode(SearchMode::IndexedText);
    QCOMPARE(field.modeLabel(), QStringLiteral("All text"));
    QCOMPARE(field.modeAccessibleName(), QStringLiteral("Search mode: All indexed text"));
    QCOMPARE(field.modeHelp(), QStringLiteral("Switch between name search and indexed text search"));
    QVERIFY(field.showsModeButton());
    // The start screen hides the button whatever the mode; indexed text is still set here.
    field.setIsHome(true);
    QVERIFY(!field.showsModeButton());
}

void SearchPanelRulesTest::searchingLine_data()
{
    QTest::addColumn<bool>("isHome");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<bool>("line");

    QTest::newRow("search runs") << false << true << true;
    QTest::newRow("results shown") << false << false << false;
    QTest::newRow("recent files load on the start screen") << true << true << false;
    QTest::newRow("start screen") << true << false << false;
}

void SearchPanelRulesTest::searchingLine()
{
    QFETCH(bool, isHome);
    QFETCH(bool, searching);
    QFETCH(bool, line);

    SearchFieldPresenter field;
    QSignalSpy changed(&field, &SearchFieldPresenter::showsSearchingLineChanged);
    // The start screen is set before the search. The other way round, the "recent files" row could
    // switch the line on and off again, giving two signals where none is expected.
    field.setIsHome(isHome);
    field.setIsSearching(searching);
    QCOMPARE(field.showsSearchingLine(), line);
    QCOMPARE(field.isSearching(), searching); // the tint shows it also on the start screen
    QCOMPARE(changed.size(), line ? 1 : 0);
}

// The portal reports whether animations are on, so the expected reduced motion is the inverse. For
// the scheme, 1 is dark and 2 is light; an unknown number, a wrong type or a missing value gives
// no preference.
void SearchPanelRulesTest::desktopPreferences_data()
{
    using Scheme = DesktopPreferences::ColorScheme;
    QTest::addColumn<bool>("oldPortal");
    QTest::addColumn<bool>("connecting"); // on a thread of its own, as on the session bus
    QTest::addColumn<QVariant>("animations");
    QTest::addColumn<QVariant>("scheme");
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<Scheme>("expectedScheme");

    // An invalid variant marks a setting that the fake portal is not given at all.
    const QVariant none;
    QTest::newRow("animations on, dark") << false << false << QVariant(true) << QVariant(1u) << false << Scheme::Dark;
    QTest::newRow("animations off, light")
        << false << false << QVariant(false) << QVariant(2u) << true << Scheme::Light;
    QTest::newRow("older portal") << true << false << QVariant(false) << QVariant(1u) << true << Scheme::Dark;
    QTest::newRow("nothing set") << false << false << none << none << false << Scheme::NoPreference;
    QTest::newRow("unknown scheme") << false << false << none << QVariant(7u) << false << Scheme::NoPreference;
    QTest::newRow("scheme of a wrong type")
        << false << false << none << QVariant(QStringLiteral("dark")) << false << Scheme::NoPreference;
    QTest::newRow("connecting, animations off, light")
        << false << true << QVariant(false) << QVariant(2u) << true << Scheme::Light;
    QTest::newRow("connecting, older portal")
        << true << true << QVariant(true) << QVariant(1u) << false << Scheme::Dark;
}

void SearchPanelRulesTest::desktopPreferences()
{
    using Scheme = DesktopPreferences::ColorScheme;
    QFETCH(bool, oldPortal);
    QFETCH(bool, connecting);
    QFETCH(QVariant, animations);
    QFETCH(QVariant, scheme);
    QFETCH(bool, reduced);
    QFETCH(Scheme, expectedScheme);

    // The row's tag goes into the name to keep the rows' peers apart. The callback fills in the
    // portal's answers; the portal object itself may appear only once the event loop has run,
    // hence the wait below.
    auto peer = std::make_unique<PeerSettingsPortal>(
        QStringLiteral("portal-") + QString::fromLatin1(QTest::currentDataTag()), [&](FakeSettingsPortal &portal) {
            portal.oldPortal = oldPortal;
            if (animations.isValid())
                portal.values[{SettingsPortal::desktopNamespace, SettingsPortal::animationsKey}] = animations;
            if (scheme.isValid())
                portal.values[{SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey}] = scheme;
        });
    QVERIFY(peer->isListening());
    QTRY_VERIFY(peer->portal);
    FakeSettingsPortal *portal = peer->portal.get();

    DesktopPreferences preferences;
    auto reader = std::make_unique<SettingsPortal>(&preferences);
    if (connecting) {
        // Copied so that the callback, which runs on another thread, does not reach into the peer
        // object.
        const QDBusConnection client = peer->client;
        const Qt::HANDLE asking = QThread::currentThreadId();
        // Written on the connecting thread and read on this one, so it has to be atomic. It is
        // declared outside the callback and must outlive it, which the wait below ensures.
        std::atomic<Qt::HANDLE> connectedOn = nullptr;
        reader->watchPortalConnecting(
            [&connectedOn, client] {
                connectedOn = QThread::currentThreadId();
                return client;
            },
            QString());
        QTRY_VERIFY(connectedOn.load());
        QVERIFY(connectedOn.load() != asking);
    } else {
        reader->watchPortal(peer->client, QString());
    }
    // Two settings are read, and an older portal is expected to see twice as many calls, 4 in all.
    QTRY_COMPARE(portal->reads, oldPortal ? 4 : 2);
    // False and no preference are what the preferences hold before any answer, so waiting for them
    // would succeed at once and prove nothing. Those rows rely on the fixed wait below, which
    // gives a wrong answer time to arrive.
    if (reduced)
        QTRY_VERIFY(preferences.reduceMotion());
    if (expectedScheme != Scheme::NoPreference)
        QTRY_COMPARE(preferences.colorScheme(), expectedScheme);
    QTest::qWait(50); // any answer still under way
    QCOMPARE(preferences.reduceMotion(), reduced);
    QCOMPARE(preferences.colorScheme(), expectedScheme);

    // The desktop's settings change while the program runs.
    portal->change(SettingsPortal::desktopNamespace, SettingsPortal::animationsKey, reduced);
    // The value sent says whether animations are on, so sending "reduced" itself turns the
    // preference to its opposite: with reduced true, animations come on and motion is no longer
    // reduced.
    QTRY_COMPARE(preferences.reduceMotion(), !reduced);
    portal->change(SettingsPortal::desktopNamespace, SettingsPortal::animationsKey, !reduced);
    QTRY_COMPARE(preferences.reduceMotion(), reduced);
    // Picks a scheme that differs from the current one, so the wait below cannot succeed before
    // the signal arrives. Dark becomes light; light and no preference become dark.
    const Scheme other = expectedScheme == Scheme::Dark ? Scheme::Light : Scheme::Dark;
    // Sent as an unsigned number, the type the rows above use for a valid scheme. The cast also
    // relies on the enum's values being the portal's own numbers.
    portal->change(SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey, uint(other));
    QTRY_COMPARE(preferences.colorScheme(), other);
    portal->change(SettingsPortal::appearanceNamespace, SettingsPortal::colorSchemeKey, 0u);
    QTRY_COMPARE(preferences.colorScheme(), Scheme::NoPreference);
    // Another setting changes nothing here.
    portal->change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("gtk-theme"), QStringLiteral("x"));
    // There is no change to wait for, so a short fixed wait gives the signal time to be delivered.
    QTest::qWait(20);
    QCOMPARE(preferences.colorScheme(), Scheme::NoPreference);
    // The reader goes before the peer whose connection it uses. The plain portal pointer dangles
    // once the peer is gone and must not be used below.
    reader.reset();
    peer.reset();

    // Nothing answers: full motion, no preference.
    DesktopPreferences alone;
    SettingsPortal nobody(&alone);
    // No connection was ever opened under this name, so the object is a disconnected one and no
    // portal can answer through it.
    nobody.watchPortal(QDBusConnection(QStringLiteral("none")));
    QVERIFY(!alone.reduceMotion());
    QCOMPARE(alone.colorScheme(), Scheme::NoPreference);

    // A reader that goes while its connection is being made waits for it; nothing it queued runs,
    // and the change signal no longer reaches it.
    PeerSettingsPortal later(QStringLiteral("portal-later-") + QString::fromLatin1(QTest::currentDataTag()), {});
    QVERIFY(later.isListening());
    QTRY_VERIFY(later.portal);
    {
        // The inner scope destroys this reader right after it starts connecting, while the
        // preferences it writes to live on and can show a late write.
        SettingsPortal leaving(&alone);
        leaving.watchPortalConnecting(
            [client = later.client] {
                // Holds the connecting thread long enough for the destructor to begin while the
                // connection is still being made.
                QThread::msleep(50);
                return client;
            },
            QString());
    }
    // Animations off would turn reduced motion on, so a reader that was still subscribed would
    // show up in the last check.
    later.portal->change(SettingsPortal::desktopNamespace, SettingsPortal::animationsKey, false);
    QTest::qWait(50);
    // No reads at all means that the first questions, which would follow a finished connection,
    // were never sent.
    QCOMPARE(later.portal->reads, 0);
    QVERIFY(!alone.reduceMotion());
}

// Runs the tests under a core application: the animations, timers and D-Bus answers need its event
// loop, but no display is needed.
QTEST_GUILESS_MAIN(SearchPanelRulesTest)
#include "tst_search_panel_rules.moc"
