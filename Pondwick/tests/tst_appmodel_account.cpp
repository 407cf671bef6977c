/*
 * Drives AppModel through start-up, sign-in, sign-out and the loading of account details, and
 * checks that nothing of one account reaches the next. ModelHarness supplies fake services whose
 * calls stay open until the test resolves or fails them, so each test decides when an answer
 * arrives. The usual pattern is to act on the model, wait with eventually() until the expected
 * call exists, answer it by its index, and wait for the model to settle. Indexes count from the
 * start of the test, so an added call shifts the later ones. A short spin() before a check that
 * nothing happened gives unwanted work time to appear.
 */
#include "Window/Panel/AppModelPresenter.h"
#include "support/ModelHarness.h"

#include "Model/AccessScopes.h"

#include "Model/ErrorMessages.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace Pondwick;
using namespace Pondwick::Test;
using Account = AppModel::Account;
using Status = AppModel::SearchStatusKind;

namespace {

// A keyring that cannot be read is a third case: the check then fails with an exception instead of
// answering false.
enum class SavedAnswer { yes, no, unreadable };

// The names of the model's notifications, in the order they came.
struct NotificationLog {
    QStringList names;

    // Takes signals without parameters, so one log can follow many signals and keep their common
    // order.
    void watch(AppModel *model, void (AppModel::*signal)(), const QString &name)
    {
        // The model is also the context object, so the connection ends with it. The log is
        // captured by pointer and must outlive the last signal.
        QObject::connect(model, signal, model, [this, name] { names.append(name); });
    }
};

const QSet<QString> metadataOnly{GoogleOAuthConfig::metadataReadOnlyScope};

} // namespace

class AppModelAccountTest : public QObject {
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void signIn_data();
    void signIn();
    void signInAndCancelActOnlyWhenTheyCan_data();
    void signInAndCancelActOnlyWhenTheyCan();
    void signOutForgetsTheAccountInOrder();
    void signOutWhileSigningIn();
    void nextAccountNeverSeesThePreviousFiles();
    void lateWorkOfASignedOutAccountIsDropped_data();
    void lateWorkOfASignedOutAccountIsDropped();
    void accountDetails_data();
    void accountDetails();
};

// The unreadable keyring ends like an empty one: signed out, with the user free to sign in again.
void AppModelAccountTest::startUp_data()
{
    QTest::addColumn<bool>("signInManager");
    QTest::addColumn<SavedAnswer>("answer");
    QTest::addColumn<Account>("account");
    QTest::addColumn<bool>("loadsRecentFiles");

    QTest::newRow("no client configuration") << false << SavedAnswer::no << Account::MissingConfiguration << false;
    QTest::newRow("saved sign-in") << true << SavedAnswer::yes << Account::SignedIn << true;
    QTest::newRow("nothing saved") << true << SavedAnswer::no << Account::SignedOut << false;
    QTest::newRow("unreadable keyring") << true << SavedAnswer::unreadable << Account::SignedOut << false;
}

void AppModelAccountTest::startUp()
{
    QFETCH(bool, signInManager);
    QFETCH(SavedAnswer, answer);
    QFETCH(Account, account);
    QFETCH(bool, loadsRecentFiles);

    // Without a sign-in manager there is nothing to check, so the model must already be in its
    // final state when it is built.
    ModelHarness h({.signInManager = signInManager});
    if (signInManager) {
        QCOMPARE(h.model->account(), Account::Checking);
        // Created after Checking is confirmed, so it counts only the step out of that state, which
        // must be a single notification.
        QSignalSpy accountChanges(h.model.get(), &AppModel::accountChanged);
        QVERIFY(ModelHarness::eventually([&] { return h.auth->savedSignInChecks.size() == 1; }));
        if (answer == SavedAnswer::unreadable)
            h.auth->savedSignInChecks.at(0).fail(std::runtime_error("The keyring is locked."));
        else
            h.auth->savedSignInChecks.at(0).resolve(answer == SavedAnswer::yes);
        QVERIFY(ModelHarness::eventually([&] { return h.model->account() != Account::Checking; }));
        QCOMPARE(accountChanges.count(), 1);
    }
    QCOMPARE(h.model->account(), account);

    if (loadsRecentFiles) {
        // A saved sign-in leads straight to the first search, the 20 recently opened files,
        // without any further input.
        auto *call = h.searchCall(0);
        QVERIFY(call);
        QCOMPARE(call->args, SearchRequest::recentlyOpened(20));
        QCOMPARE(h.model->status().kind, Status::Searching);
        QVERIFY(h.sleeps->calls.isEmpty()); // no typing pause
    }
    spin(std::chrono::milliseconds(30));
    // Counted after the pause: this catches a second search as well as an unwanted first one.
    QCOMPARE(h.search->searches.size(), loadsRecentFiles ? 1 : 0);
    QCOMPARE(h.windowRequests, 0);
    // The desktop's network backend waits for a failed search.
    QVERIFY(!h.network->isStarted());
}

// A window request is expected when the sign-in ends by itself, well or badly, but not when the
// user cancelled it. An error of another type is wrapped as badResponse with status 0 and the
// original message.
void AppModelAccountTest::signIn_data()
{
    QTest::addColumn<int>("outcome"); // 0 success, 1 cancelled by the user, 2 a Drive error, 3 another error
    QTest::addColumn<Account>("account");
    QTest::addColumn<std::optional<DriveSearchError>>("signInError");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("windowRequests");

    QTest::newRow("approved") << 0 << Account::SignedIn << std::optional<DriveSearchError>()
                              << QStringList{"info sign-in succeeded"} << 1;
    QTest::newRow("cancelled") << 1 << Account::SignedOut << std::optional<DriveSearchError>() << QStringList{} << 0;
    QTest::newRow("timed out") << 2 << Account::SignedOut << std::optional(DriveSearchError::signInTimedOut())
                               << QStringList{"critical sign-in failed: "
                                              "Optional(PondwickKit.DriveSearchError.signInTimedOut)"}
                               << 1;
    QTest::newRow("not a Drive error")
        << 3 << Account::SignedOut << std::optional(DriveSearchError::badResponse(0, "The port is taken."))
        << QStringList{"critical sign-in failed: Optional(PondwickKit.DriveSearchError.badResponse(status: 0, "
                       "message: \"The port is taken.\"))"}
        << 1;
}

void AppModelAccountTest::signIn()
{
    QFETCH(int, outcome);
    QFETCH(Account, account);
    QFETCH(std::optional<DriveSearchError>, signInError);
    QFETCH(QStringList, log);
    QFETCH(int, windowRequests);

    ModelHarness h;
    // Answering the saved sign-in check with false brings the model from Checking to SignedOut,
    // where signIn() has an effect.
    QVERIFY(h.answerSavedSignIn(false));
    // Opened after the start-up, so the lines compared below stem from the sign-in alone.
    LogCapture lines("pondwick.search");

    h.model->signIn();
    QCOMPARE(h.model->account(), Account::SigningIn);
    // Starting a sign-in leaves no error showing while it runs.
    QVERIFY(!h.model->signInError());
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    // The configuration's own scopes, no login hint.
    QVERIFY(!h.auth->signIns.at(0).args.scopes);
    QVERIFY(!h.auth->signIns.at(0).args.loginHint);

    switch (outcome) {
    case 0:
        h.auth->signIns.at(0).resolve();
        break;
    case 1:
        // The test does not settle the sign-in call here. The account leaves SigningIn further
        // down through the cancellation alone.
        h.model->cancelSignIn();
        QCOMPARE(h.auth->events, QStringList{"cancelSignIn"});
        QCOMPARE(h.model->account(), Account::SigningIn); // until the sign-in ends
        break;
    case 2:
        h.auth->signIns.at(0).fail(DriveSearchError::signInTimedOut());
        break;
    default:
        h.auth->signIns.at(0).fail(std::runtime_error("The port is taken."));
        break;
    }
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() != Account::SigningIn; }));
    QCOMPARE(h.model->account(), account);
    // A cancelled sign-in ends without an error, so the user is not told of a failure they chose.
    QCOMPARE(h.model->signInError(), signInError);
    // The presenter gives an empty string, not a general sentence, when there is no error.
    QCOMPARE(AppModelPresenter(h.model.get()).signInErrorMessage(),
             signInError ? userMessage(*signInError) : QString());
    QCOMPARE(lines.lines(), log);
    QCOMPARE(h.windowRequests, windowRequests);
    if (account == Account::SignedIn) {
        auto *call = h.searchCall(0);
        QVERIFY(call);
        QCOMPARE(call->args, SearchRequest::recentlyOpened(20));
    }
}

void AppModelAccountTest::signInAndCancelActOnlyWhenTheyCan_data()
{
    QTest::addColumn<Account>("state");
    QTest::newRow("checking") << Account::Checking;
    QTest::newRow("signing in") << Account::SigningIn;
    QTest::newRow("signed in") << Account::SignedIn;
    QTest::newRow("no client configuration") << Account::MissingConfiguration;
}

// Brings the model into each state, presses both controls and expects no effect. For the Checking
// row the saved sign-in check is deliberately left unanswered.
void AppModelAccountTest::signInAndCancelActOnlyWhenTheyCan()
{
    QFETCH(Account, state);
    ModelHarness h({.signInManager = state != Account::MissingConfiguration});
    if (state == Account::SigningIn) {
        QVERIFY(h.answerSavedSignIn(false));
        h.model->signIn();
    } else if (state == Account::SignedIn) {
        QVERIFY(h.startSignedIn());
    }
    QCOMPARE(h.model->account(), state);
    QSignalSpy accountChanges(h.model.get(), &AppModel::accountChanged);

    h.model->signIn();
    // Cancelling does act during a sign-in, so that row tests only the repeated signIn().
    if (state != Account::SigningIn)
        h.model->cancelSignIn();
    spin(std::chrono::milliseconds(30));

    QCOMPARE(h.model->account(), state);
    QCOMPARE(accountChanges.count(), 0);
    // The harness has no sign-in manager in the row without a client configuration.
    if (h.auth) {
        // For the signing-in row the one call is the one made during setup; the second signIn()
        // added none.
        QCOMPARE(h.auth->signIns.size(), state == Account::SigningIn ? 1 : 0);
        QVERIFY(h.auth->events.isEmpty());
    }
}

// Fills every part of the account's state first, then signs out once and checks the order of the
// notifications, the emptied state and what is kept. The second half shows that signing out also
// clears an old sign-in error.
void AppModelAccountTest::signOutForgetsTheAccountInOrder()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("budget", page({"b1", "b2"}, "next")));
    h.model->setMode(SearchMode::IndexedText);
    // Three searches by now: the recent files at index 0, "budget" at 1, and the same query again
    // at 2 because the mode changed.
    QVERIFY(ModelHarness::eventually([&] { return h.search->searches.size() == 3; }));
    h.search->searches.at(2).resolve(page({"t1"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->results().size() == 1; }));
    h.model->setSelection(QStringLiteral("t1"));
    h.model->loadAccountDetails();
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    h.emailLookups->at(0).resolve(QStringLiteral("ann@example.com"));
    // The granted scopes are read only after the address lookup was answered, so the two calls are
    // awaited one after the other.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    h.auth->scopeReads.at(0).resolve(QSet<QString>{GoogleOAuthConfig::readOnlyScope, GoogleOAuthConfig::fileScope});
    QVERIFY(ModelHarness::eventually([&] { return h.model->hasUploadAccess().has_value(); }));

    // Declared after the setup, so changes made while filling the model are not logged. The
    // connected functions run inside signOut() itself, which is why the list can be compared right
    // after it.
    NotificationLog order;
    order.watch(h.model.get(), &AppModel::resultsChanged, "results");
    order.watch(h.model.get(), &AppModel::selectionChanged, "selection");
    order.watch(h.model.get(), &AppModel::statusChanged, "status");
    order.watch(h.model.get(), &AppModel::downloadsChanged, "downloads");
    order.watch(h.model.get(), &AppModel::pathsChanged, "paths");
    order.watch(h.model.get(), &AppModel::accountEmailChanged, "accountEmail");
    order.watch(h.model.get(), &AppModel::hasDownloadAccessChanged, "hasDownloadAccess");
    order.watch(h.model.get(), &AppModel::hasUploadAccessChanged, "hasUploadAccess");
    order.watch(h.model.get(), &AppModel::accountChanged, "account");
    order.watch(h.model.get(), &AppModel::signInErrorChanged, "signInError");
    order.watch(h.model.get(), &AppModel::queryChanged, "query");
    order.watch(h.model.get(), &AppModel::modeChanged, "mode");
    order.watch(h.model.get(), &AppModel::generationChanged, "generation");
    LogCapture lines("pondwick.search");

    h.model->signOut();

    // Comparing the whole list also proves silence: signInError, query, mode and generation are
    // watched but must not appear. The account comes last, so a listener that reacts to it finds
    // the rest already cleared.
    QCOMPARE(order.names, QStringList({"results", "selection", "status", "downloads", "paths", "accountEmail",
                                       "hasDownloadAccess", "hasUploadAccess", "account"}));
    QCOMPARE(h.model->account(), Account::SignedOut);
    QVERIFY(h.model->results().isEmpty());
    QCOMPARE(h.model->status().kind, Status::Idle);
    QVERIFY(!h.model->hasMoreResults());
    QVERIFY(!h.model->currentRequest());
    QVERIFY(!h.model->accountEmail());
    QVERIFY(!h.model->hasDownloadAccess());
    QVERIFY(!h.model->hasUploadAccess());
    QVERIFY(h.model->downloads()->states().isEmpty());
    // The query and the mode belong to the user's typing, not to the account, and survive the
    // sign-out.
    QCOMPARE(h.model->query(), QStringLiteral("budget"));
    QCOMPARE(h.model->mode(), SearchMode::IndexedText);
    // The sign-in manager forgets the sign-in on a later turn, then the line is written.
    QVERIFY(h.auth->events.isEmpty());
    QVERIFY(lines.lines().isEmpty());
    QVERIFY(ModelHarness::eventually([&] { return lines.lines() == QStringList{"info signed out"}; }));
    QCOMPARE(h.auth->events, QStringList{"signOut"});

    // Signing out again while signed out clears a sign-in error left by an expired search.
    h.model->signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();
    // Index 3, because the first account made three searches, 0 to 2.
    auto *recent = h.searchCall(3);
    QVERIFY(recent);
    // An expired authorization signs the account out and leaves an error behind, which a sign-out
    // by the user does not.
    recent->fail(DriveSearchError::authorizationExpired());
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == Account::SignedOut; }));
    QVERIFY(h.model->signInError());
    h.model->signOut();
    QVERIFY(!h.model->signInError());
}

// Signing out must not wait for the open browser sign-in: the state changes at once and the call
// is wound up afterwards.
void AppModelAccountTest::signOutWhileSigningIn()
{
    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(false));
    LogCapture lines("pondwick.search");
    h.model->signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));

    h.model->signOut();
    QCOMPARE(h.model->account(), Account::SignedOut);
    // Signing out ends the running sign-in by cancellation, which changes nothing more.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.waiting() == 0; }));
    spin(std::chrono::milliseconds(30));
    QCOMPARE(h.model->account(), Account::SignedOut);
    QVERIFY(!h.model->signInError());
    // One line in all: the interrupted sign-in is logged neither as a success nor as a failure.
    QCOMPARE(lines.lines(), QStringList{"info signed out"});
    QCOMPARE(h.windowRequests, 0);
}

// Makes the model cache a page for the first account, then signs in again and sends the very same
// request. A cache that survived the sign-out would show mine1 and mine2 before the new answer
// arrives.
void AppModelAccountTest::nextAccountNeverSeesThePreviousFiles()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn(page({"mine1", "mine2"})));
    QVERIFY(h.show("x", page({"x1"})));
    h.model->setQuery(QString()); // the cached page comes back at once
    QCOMPARE(ids(h.model->results()), QStringList({"mine1", "mine2"}));
    // The cached page is shown at once, yet a fresh search still goes out. It is the third, which
    // puts the next account's first search at index 3.
    QVERIFY(ModelHarness::eventually([&] { return h.search->searches.size() == 3; }));

    h.model->signOut();
    h.model->signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();
    auto *recent = h.searchCall(3);
    QVERIFY(recent);
    QCOMPARE(recent->args, SearchRequest::recentlyOpened(20));
    QVERIFY(h.model->results().isEmpty());
    QCOMPARE(h.model->status().kind, Status::Searching);
    // The shortcut to the latest file must be empty too, not only the visible list.
    QVERIFY(h.model->mostRecentFile() == std::nullopt);

    recent->resolve(page({"theirs"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    QCOMPARE(ids(h.model->results()), QStringList{"theirs"});
}

void AppModelAccountTest::lateWorkOfASignedOutAccountIsDropped_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("saved sign-in found") << "saved sign-in";
    QTest::newRow("sign-in approved") << "sign-in";
    QTest::newRow("next page") << "load more";
    QTest::newRow("e-mail address") << "e-mail";
    QTest::newRow("granted scopes") << "scopes";
}

// Each row opens one call, signs out, and only then lets the answer come in. Whatever the call
// brings, the model must stay signed out and empty.
void AppModelAccountTest::lateWorkOfASignedOutAccountIsDropped()
{
    QFETCH(QString, work);
    ModelHarness h;
    LogCapture lines("pondwick.search");
    // Holds the late answer for the common part below. It stays empty for the scopes row, which
    // signs out and answers by itself.
    std::function<void()> arrive;

    if (work == "saved sign-in") {
        QVERIFY(ModelHarness::eventually([&] { return h.auth->savedSignInChecks.size() == 1; }));
        arrive = [&] { h.auth->savedSignInChecks.at(0).resolve(true); };
    } else if (work == "sign-in") {
        QVERIFY(h.answerSavedSignIn(false));
        h.model->signIn();
        QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
        // Approved in the browser just before the sign-in manager hears of the sign-out.
        arrive = [&] { h.auth->signIns.at(0).resolve(); };
    } else if (work == "load more") {
        QVERIFY(h.startSignedIn());
        QVERIFY(h.show("x", page({"a", "b"}, "t2")));
        h.model->loadMore();
        auto *next = h.searchCall(2);
        QVERIFY(next);
        // The pointer is captured by value because the local variable is gone when the function
        // runs.
        arrive = [next] { next->resolve(page({"c"})); };
    } else {
        QVERIFY(h.startSignedIn());
        h.model->loadAccountDetails();
        QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
        if (work == "e-mail") {
            arrive = [&] { h.emailLookups->at(0).resolve(QStringLiteral("ann@example.com")); };
        } else {
            h.emailLookups->at(0).resolve(QStringLiteral("ann@example.com"));
            QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
            h.model->signOut();
            // Would grant downloads and uploads if it were accepted, so a leak would show in both
            // access values.
            h.auth->scopeReads.at(0).resolve(QSet<QString>{GoogleOAuthConfig::readOnlyScope, fullDriveScope});
        }
    }
    if (arrive) {
        // The answer follows with no turn of the event loop between, so the model has had no
        // chance to wind up the call first.
        h.model->signOut();
        arrive();
    }
    // Wait for the calls to settle before checking, or the test could pass simply because the late
    // answer was not yet handled.
    QVERIFY(ModelHarness::eventually([&] { return h.waiting() == 0 && !h.model->isLoadingMore(); }));
    QVERIFY(ModelHarness::eventually([&] { return lines.lines().contains("info signed out"); }));
    spin(std::chrono::milliseconds(30));

    QCOMPARE(h.model->account(), Account::SignedOut);
    QVERIFY(h.model->results().isEmpty());
    QCOMPARE(h.model->status().kind, Status::Idle);
    QVERIFY(!h.model->accountEmail());
    QVERIFY(!h.model->hasDownloadAccess());
    QVERIFY(!h.model->hasUploadAccess());
    QCOMPARE(h.windowRequests, 0);
    // An approval that comes too late must not be reported as a sign-in.
    QVERIFY(!lines.lines().contains("info sign-in succeeded"));
    QVERIFY(std::ranges::none_of(lines.lines(), [](const QString &line) { return line.contains("page=next"); }));
}

// An empty optional means unknown and is kept apart from false. The metadata scope alone gives
// false for both, while a grant that is not reported, or cannot be read, gives no value.
void AppModelAccountTest::accountDetails_data()
{
    QTest::addColumn<std::optional<QString>>("email");
    QTest::addColumn<int>("scopes"); // 0 answered, 1 not reported, 2 unreadable
    QTest::addColumn<QSet<QString>>("granted");
    QTest::addColumn<std::optional<bool>>("download");
    QTest::addColumn<std::optional<bool>>("upload");

    const QSet<QString> none;
    QTest::newRow("first sign-in: metadata only") << std::optional<QString>("ann@example.com") << 0 << metadataOnly
                                                  << std::optional(false) << std::optional(false);
    // The two rights are judged separately: the full scope counts for uploads, but downloads still
    // read as false, because they look for the read-only scope.
    QTest::newRow("full Drive scope serves uploads")
        << std::optional<QString>("ann@example.com") << 0
        << QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope, fullDriveScope} << std::optional(false)
        << std::optional(true);
    QTest::newRow("read-only and file scope")
        << std::optional<QString>("ann@example.com") << 0
        << QSet<QString>{GoogleOAuthConfig::readOnlyScope, GoogleOAuthConfig::fileScope} << std::optional(true)
        << std::optional(true);
    QTest::newRow("grant not reported") << std::optional<QString>("ann@example.com") << 1 << none
                                        << std::optional<bool>() << std::optional<bool>();
    QTest::newRow("scopes unreadable, no address")
        << std::optional<QString>() << 2 << none << std::optional<bool>() << std::optional<bool>();
}

void AppModelAccountTest::accountDetails()
{
    QFETCH(std::optional<QString>, email);
    QFETCH(int, scopes);
    QFETCH(QSet<QString>, granted);
    QFETCH(std::optional<bool>, download);
    QFETCH(std::optional<bool>, upload);

    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(false));
    h.model->loadAccountDetails(); // signed out: nothing is asked
    spin(std::chrono::milliseconds(20));
    QVERIFY(h.emailLookups->isEmpty());
    h.model->signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == Account::SignedIn; }));

    h.model->loadAccountDetails();
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    h.emailLookups->at(0).resolve(email);
    // The scopes are asked for even when the lookup found no address.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    QCOMPARE(h.model->accountEmail(), email);
    if (scopes == 0)
        h.auth->scopeReads.at(0).resolve(std::optional(granted));
    else if (scopes == 1)
        h.auth->scopeReads.at(0).resolve(std::optional<QSet<QString>>());
    else
        h.auth->scopeReads.at(0).fail(DriveSearchError::offline());
    // A settled call does not mean that the model has handled it, hence the further pause before
    // the values are compared.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.waiting() == 0; }));
    spin(std::chrono::milliseconds(20));
    QCOMPARE(h.model->hasDownloadAccess(), download);
    QCOMPARE(h.model->hasUploadAccess(), upload);
    // An unknown access value reaches the window as an invalid QVariant, so it can be told apart
    // from false there too.
    QCOMPARE(AppModelPresenter(h.model.get()).property("hasDownloadAccess"),
             download ? QVariant(*download) : QVariant());
}

QTEST_GUILESS_MAIN(AppModelAccountTest)
#include "tst_appmodel_account.moc"
