/*
 * Drives a GoogleAuthManager through sign-in, refresh, keyring access and sign-out against a fake
 * OAuth server, and checks what it stores, caches, sends and logs. A Fixture wires the manager to
 * a real HTTP transport, an in-memory store, a scripted browser and a clock the test moves. Races
 * are staged with gates: a test sets a holding flag, starts work, waits until heldCount() shows it
 * parked, changes something and then releases it. The request counts of the fake server show
 * whether a token came from the cache or from the network.
 */
#include "Async/Cancellation.h"
#include "Async/SharedResult.h"
#include "Async/Sleep.h"
#include "Drive/DriveSearchError.h"
#include "Drive/CurlHTTPTransport.h"
#include "FakeGoogleServer.h"
#include "FakeOAuth.h"
#include "LogCapture.h"
#include "OAuth/GoogleAuthManager.h"
#include "OAuth/InMemoryCredentialStore.h"
#include "OAuth/LoopbackRedirectListener.h"
#include "TestBrowser.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

namespace {

const QString metadataScope = GoogleOAuthConfig::metadataReadOnlyScope;
const QString readOnlyScope = GoogleOAuthConfig::readOnlyScope;
using Scopes = std::optional<QSet<QString>>;

// Gives the value the exact type of its column; QTest checks that type for each cell, so a bare
// QStringList would not match an optional one.
std::optional<QStringList> listOf(const QStringList &scopes)
{
    return scopes;
}

// A set, because the order in which scopes are granted does not matter to the comparison.
Scopes setOf(const QStringList &scopes)
{
    return QSet<QString>(scopes.cbegin(), scopes.cend());
}

// Passes every request to the real transport. While holding, an answer that came back is kept
// until the test releases it, even when its request is stopped meanwhile: an answer already on
// its way.
class HoldingTransport : public HTTPTransport {
public:
    // Read when an answer comes back, not when the request is sent. Clearing it lets later answers
    // through but does not release those already held.
    bool holding = false;

    QCoro::Task<HTTPAnswer> send(HTTPRequest request, std::stop_token token) override
    {
        // The inner send is awaited first, so by the time an answer is held the fake server has
        // already handled and counted the request.
        HTTPAnswer answer = co_await m_inner.send(request, token);
        if (holding) {
            const SharedResult<void> gate;
            // Copies of a SharedResult share one state: resolving the copy in the list wakes the
            // wait on this one.
            m_held.append(gate);
            // Waits without the token on purpose: a caller that stops its request does not free
            // the held answer.
            co_await gate.wait();
        }
        co_return answer;
    }

    QCoro::Task<HTTPDownload> download(HTTPRequest request, DownloadProgressHandler progress,
                                       std::stop_token token) override
    {
        return m_inner.download(std::move(request), std::move(progress), std::move(token));
    }

    qsizetype heldCount() const { return m_held.size(); }
    // Releases the answer that has been held longest. At least one must be held, since takeFirst()
    // needs a list that is not empty.
    void releaseFirst() { m_held.takeFirst().resolve(); }
    void releaseAll()
    {
        // Emptying the list before resolving makes heldCount() zero at once and keeps the loop
        // apart from gates added later.
        for (auto &gate : std::exchange(m_held, {}))
            gate.resolve();
    }

private:
    CurlHTTPTransport m_inner;
    QList<SharedResult<void>> m_held;
};

// Keeps the token in memory; while holding, each read (or, with holdingSaves, each save) waits
// until the test releases it, as a slow keyring would.
class SlowStore : public InMemoryCredentialStore {
public:
    bool holding = false;
    // Both flags park their work in the same list, so heldCount() and releaseAll() cover reads and
    // saves together.
    bool holdingSaves = false;

    QCoro::Task<std::optional<QString>> loadRefreshToken(std::stop_token token = {}) override
    {
        if (holding) {
            const SharedResult<void> gate;
            m_held.append(gate);
            // Unlike the held answers of the transport, this wait takes the token, so a stopped
            // caller leaves it with CancellationError.
            co_await gate.wait(token);
        }
        // The read itself comes after the release, so it gives what the store holds at that moment
        // and not what it held when the call began.
        co_return co_await InMemoryCredentialStore::loadRefreshToken(token);
    }

    QCoro::Task<void> saveRefreshToken(QString refreshToken, std::stop_token token = {}) override
    {
        // The token has not reached the store while the save is parked here; storedToken() changes
        // only after the release.
        if (holdingSaves) {
            const SharedResult<void> gate;
            m_held.append(gate);
            co_await gate.wait(token);
        }
        co_await InMemoryCredentialStore::saveRefreshToken(std::move(refreshToken), token);
    }

    qsizetype heldCount() const { return m_held.size(); }
    void releaseAll()
    {
        for (auto &gate : std::exchange(m_held, {}))
            gate.resolve();
    }

private:
    QList<SharedResult<void>> m_held;
};

// One manager against the fake OAuth endpoints, with a clock the test moves and retries that do
// not wait.
struct Fixture {
    // The 10 s default is ample for a sign-in the scripted browser completes at once; the timeout
    // row of signInFailures passes 200 ms instead.
    explicit Fixture(std::optional<QString> clientSecret = QStringLiteral("fake-client-secret"),
                     std::chrono::milliseconds signInTimeout = 10s)
        : oauth(server, QStringLiteral("fake-client.apps.example"), std::move(clientSecret))
    {
        // The retry function holds its own share of the list, so it does not depend on the
        // fixture's address or lifetime.
        const auto waits = sleeps;
        RetryPolicy policy(
            3, 400ms, 4s, 8s,
            [waits](RetryPolicy::Duration wait, std::stop_token token) {
                // Records the wait the policy asked for but sleeps 1 ms, so tokenErrors can
                // compare 400 ms and 800 ms without spending that time.
                waits->append(wait);
                return sleepFor(1ms, std::move(token));
            },
            [] { return 1.0; });
        // Built in the body, after the members it is given. The clock function reads `now` through
        // this, so a test that moves `now` changes the manager's time at once.
        manager = std::make_unique<GoogleAuthManager>(
            oauth.config(), transport, store, signInTimeout, [this] { return now; }, policy, browser.opener());
    }

    GoogleAuthManager &auth() { return *manager; }
    // Counts code exchanges and refreshes alike, so a test that signs in and then refreshes once
    // sees 2.
    qsizetype tokenRequests() const { return oauth.tokenRequests().size(); }
    // A refresh token saved as if the user had signed in before.
    QString saveSignIn(const QStringList &scopes = {metadataScope})
    {
        // The token is granted at the fake server and written straight to the store. The manager
        // has no access token from it, so the next accessToken() has to refresh. Call it while
        // holdingSaves is off, or the wait below does not end.
        const QString refreshToken = oauth.grantRefreshToken(scopes);
        Test::await(store->saveRefreshToken(refreshToken));
        return refreshToken;
    }

    // The order of the members matters: oauth is built on server, and manager comes last so that
    // it is destroyed before the transport, store, browser and server it works with.
    FakeGoogleServer server;
    FakeOAuth oauth;
    std::shared_ptr<HoldingTransport> transport = std::make_shared<HoldingTransport>();
    std::shared_ptr<SlowStore> store = std::make_shared<SlowStore>();
    TestBrowser browser;
    // A fixed start makes the expiry checks exact: the time moves only when a test assigns to it.
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    std::shared_ptr<QList<RetryPolicy::Duration>> sleeps = std::make_shared<QList<RetryPolicy::Duration>>();
    std::unique_ptr<GoogleAuthManager> manager;
};

using Setup = std::function<void(Fixture &)>;

// The DriveSearchError a task ends with, as text; "no error" when it succeeds.
template<typename T> QString errorOf(QCoro::Task<T> task)
{
    try {
        // An exception of another type is not caught here and reaches the test, so a wrong kind of
        // ending is not mistaken for success.
        Test::await(task);
    } catch (const DriveSearchError &error) {
        return error.description();
    }
    return QStringLiteral("no error");
}

// Takes the task by reference, because the tests keep it in a local while they cancel the work. An
// ending by another error is passed on instead of being reported as false.
template<typename T> bool isCancelled(QCoro::Task<T> &task)
{
    try {
        Test::await(task);
    } catch (const CancellationError &) {
        return true;
    }
    return false;
}

// Computes the S256 challenge separately from the PKCE class, so the sign-in test does not check
// that class against itself.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Decodes percent escapes, so %2B reads as a plus sign. A missing item gives the empty text, the
// same as an empty one; use names() to tell them apart.
QString field(const QUrlQuery &query, const QString &name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Keeps the order and any repeats, so comparing with a list checks the sequence of the items and
// that none is sent twice.
QStringList names(const QUrlQuery &query)
{
    QStringList found;
    for (const auto &[name, value] : query.queryItems())
        found.append(name);
    return found;
}

// Lets the redirect rows write their items in braces. It is a list and not a map, so a row can
// choose the order, such as the error before or after the state.
FakeOAuth::RedirectItems items(std::initializer_list<QPair<QString, QString>> list)
{
    return FakeOAuth::RedirectItems(list);
}

} // namespace

// Makes the two types known to the meta-type system, which carries table columns as variants. The
// declarations have to stand outside the namespace.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Scopes)

class AuthManagerTest : public QObject {
    Q_OBJECT

private slots:
    void authorizationQuery_data();
    void authorizationQuery();
    void signIn_data();
    void signIn();
    void signInFailures_data();
    void signInFailures();
    void waitingSignInEnds_data();
    void waitingSignInEnds();
    void secondSignInCancelsFirst();
    void redirectReceivedSignInCompletes();
    void signOutEndsSignInPastRedirect_data();
    void signOutEndsSignInPastRedirect();

    void cachedToken_data();
    void cachedToken();
    void oneSharedRefresh_data();
    void oneSharedRefresh();
    void refreshAnswers();
    void tokenErrors_data();
    void tokenErrors();
    void refreshAcrossSignIn_data();
    void refreshAcrossSignIn();
    void answerAfterSignOutIsDropped();
    void finishedRefreshLeavesNewerOne();
    void signOutWhileReadingKeyring();
    void savedSignIn_data();
    void savedSignIn();
    void signOut_data();
    void signOut();

    void logsHoldNoSecrets();
};

void AuthManagerTest::authorizationQuery_data()
{
    QTest::addColumn<std::optional<QStringList>>("scopes");
    QTest::addColumn<std::optional<QString>>("loginHint");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("encodedHint"); // as sent; empty: no item

    QTest::newRow("defaults") << std::optional<QStringList>() << std::optional<QString>() << metadataScope << QString();
    // A hint that is present but empty must be treated like no hint at all: the query has no
    // login_hint item.
    QTest::newRow("empty hint") << std::optional<QStringList>() << std::optional<QString>(QString()) << metadataScope
                                << QString();
    // A plus sign in a query is commonly read as a space, so it has to go out as %2B or the
    // address would arrive changed.
    QTest::newRow("two scopes, hint with plus")
        << listOf({metadataScope, readOnlyScope}) << std::optional<QString>(QStringLiteral("first+last@example.com"))
        << metadataScope + u' ' + readOnlyScope << QStringLiteral("first%2Blast@example.com");
    // Unescaped, the ampersand would split the item and the number sign would end the query, so
    // both must be sent as percent escapes.
    QTest::newRow("hint with reserved characters")
        << std::optional<QStringList>() << std::optional<QString>(QStringLiteral("a&b=c #d@example.com"))
        << metadataScope << QStringLiteral("a%26b%3Dc%20%23d@example.com");
}

void AuthManagerTest::authorizationQuery()
{
    QFETCH(std::optional<QStringList>, scopes);
    QFETCH(std::optional<QString>, loginHint);
    QFETCH(QString, scope);
    QFETCH(QString, encodedHint);

    Fixture f;
    // The browser records the address but does not go on to the consent page, so the sign-in stays
    // waiting while its request is examined.
    f.browser.mode = TestBrowser::Mode::openOnly;
    auto signIn = f.auth().signIn(scopes, loginHint);
    QTRY_COMPARE(f.browser.opened().size(), 1);
    const QUrl url = f.browser.opened().first();
    QCOMPARE(url.adjusted(QUrl::RemoveQuery), f.oauth.config().authorizationEndpoint);

    const QUrlQuery query(url);
    QStringList expectedNames{"client_id",      "redirect_uri",          "response_type", "scope",
                              "code_challenge", "code_challenge_method", "state"};
    if (!encodedHint.isEmpty())
        expectedNames.append("login_hint");
    QCOMPARE(names(query), expectedNames);
    QCOMPARE(field(query, "client_id"), f.oauth.config().clientID);
    // The redirect goes to the numeric loopback address with an explicit port that is not zero,
    // since the listener gets its port from the system.
    QVERIFY(QRegularExpression("^http://127\\.0\\.0\\.1:[1-9][0-9]*$").match(field(query, "redirect_uri")).hasMatch());
    QCOMPARE(field(query, "response_type"), "code");
    QCOMPARE(field(query, "scope"), scope);
    // A SHA-256 digest has 32 bytes, or 256 bits. At 6 bits a character that takes 43 characters
    // once the padding is left out.
    QCOMPARE(field(query, "code_challenge").size(), 43);
    QCOMPARE(field(query, "code_challenge_method"), "S256");
    // The state has 24 random bytes, or 192 bits, which give exactly 32 characters.
    QCOMPARE(field(query, "state").size(), 32);

    // Looks at the text as it is sent, because decoding would hide how a plus sign or a space was
    // written.
    const QString sent = url.query(QUrl::FullyEncoded);
    QVERIFY2(!sent.contains(u'+'), qPrintable(sent));
    QVERIFY2(!sent.contains(u' '), qPrintable(sent));
    if (!encodedHint.isEmpty())
        QVERIFY2(sent.endsWith("&login_hint=" + encodedHint), qPrintable(sent));
    // Covers the rows without an item too: a missing item and an absent hint both compare as the
    // empty text.
    QCOMPARE(field(query, "login_hint"), loginHint.value_or(QString()));
    QVERIFY(f.auth().isWaitingForSignIn());

    // Nothing would complete this sign-in, so the test ends it and checks that the waiting state
    // goes with it.
    f.auth().cancelSignIn();
    QVERIFY(isCancelled(signIn));
    QVERIFY(!f.auth().isWaitingForSignIn());
}

void AuthManagerTest::signIn_data()
{
    QTest::addColumn<bool>("withSecret");
    QTest::addColumn<std::optional<QStringList>>("scopes");
    QTest::addColumn<std::optional<QString>>("loginHint");
    QTest::addColumn<bool>("reportScopes");
    QTest::addColumn<Scopes>("granted");

    QTest::newRow("defaults") << true << std::optional<QStringList>() << std::optional<QString>() << true
                              << setOf({metadataScope});
    QTest::newRow("wider access, with hint")
        << true << listOf({metadataScope, readOnlyScope}) << std::optional<QString>("someone+tag@example.com") << true
        << setOf({metadataScope, readOnlyScope});
    QTest::newRow("client without secret")
        << false << std::optional<QStringList>() << std::optional<QString>() << true << setOf({metadataScope});
    // When the answer reports no scope, the granted scopes are unknown. The expected value is
    // none, not the scopes that were asked for.
    QTest::newRow("answer names no scope")
        << true << listOf({readOnlyScope}) << std::optional<QString>() << false << Scopes();
}

void AuthManagerTest::signIn()
{
    QFETCH(bool, withSecret);
    QFETCH(std::optional<QStringList>, scopes);
    QFETCH(std::optional<QString>, loginHint);
    QFETCH(bool, reportScopes);
    QFETCH(Scopes, granted);

    Fixture f(withSecret ? std::optional<QString>("fake-client-secret") : std::nullopt);
    f.oauth.answers.reportScopes = reportScopes;
    Test::await(f.auth().signIn(scopes, loginHint));

    QVERIFY(!f.auth().isWaitingForSignIn());
    QCOMPARE(f.store->storedToken(), f.oauth.issuedRefreshTokens().last());
    // The sign-in can end before the browser has read its page, so the landing is waited for
    // instead of checked at once.
    QTRY_COMPARE(f.browser.landings().size(), 1);
    QCOMPARE(f.browser.landings().first().status, 200);
    QCOMPARE(f.browser.landings().first().body, LoopbackRedirectListener::signInPage());

    // The code went back with the verifier, the redirect URI and the client it was issued for.
    QCOMPARE(f.oauth.authorizationRequests().size(), 1);
    const QUrlQuery asked = f.oauth.authorizationRequests().first().query();
    QCOMPARE(field(asked, "login_hint"), loginHint.value_or(QString()));
    QCOMPARE(f.tokenRequests(), 1);
    const QUrlQuery form = FakeOAuth::form(f.oauth.tokenRequests().first());
    QStringList expectedFields{"client_id", "client_secret", "code", "code_verifier", "grant_type", "redirect_uri"};
    // A client without a secret must leave the field out altogether; an empty client_secret would
    // still appear in the list of names.
    if (!withSecret)
        expectedFields.removeOne("client_secret");
    QCOMPARE(names(form), expectedFields);
    QCOMPARE(field(form, "grant_type"), "authorization_code");
    QCOMPARE(field(form, "code"), f.oauth.issuedCodes().last());
    // The exchange must repeat the redirect address of the authorization request, including the
    // port chosen for this sign-in.
    QCOMPARE(field(form, "redirect_uri"), field(asked, "redirect_uri"));
    // Ties the two requests together: hashing the verifier sent now must give the challenge sent
    // earlier.
    QCOMPARE(challengeOf(field(form, "code_verifier")), field(asked, "code_challenge"));
    // The verifier comes from 48 random bytes, or 384 bits, which make 64 characters at 6 bits
    // each.
    QCOMPARE(field(form, "code_verifier").size(), 64);

    // The access token is cached: no further request.
    QCOMPARE(Test::await(f.auth().accessToken()), f.oauth.issuedAccessTokens().last());
    QCOMPARE(Test::await(f.auth().grantedScopes()), granted);
    QCOMPARE(f.tokenRequests(), 1);
}

void AuthManagerTest::signInFailures_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<std::optional<QStringList>>("scopes");
    QTest::addColumn<QString>("error");
    // The number of token requests the failed sign-in itself makes: 0 when it ends before the
    // exchange, 1 afterwards.
    QTest::addColumn<int>("exchanges");
    QTest::addColumn<bool>("redirected"); // the browser was sent back to the loopback address
    QTest::addColumn<int>("timeout");     // of the sign-in, in ms

    // Wraps a function that builds the redirect from the real code and state, so a row can leave
    // either out or replace it. A timeout of 0 in the rows stands for the usual 10 s.
    const auto redirectWith = [](std::function<FakeOAuth::RedirectItems(const QString &, const QString &)> make) {
        return Setup([make](Fixture &f) { f.oauth.consent.redirect = make; });
    };
    using E = DriveSearchError;
    const std::optional<QStringList> defaults;

    QTest::newRow("declined") << redirectWith([](auto &, auto &state) {
        return items({{"error", "access_denied"}, {"state", state}});
    }) << defaults << E::signInRefused("access_denied").description()
                              << 0 << true << 0;
    QTest::newRow("refused by policy") << redirectWith([](auto &, auto &state) {
        return items({{"state", state}, {"error", "admin_policy_enforced"}});
    }) << defaults << E::signInRefused("admin_policy_enforced").description()
                                       << 0 << true << 0;
    // An error without the state does not count as an answer to this sign-in, so the mismatch is
    // reported and not the refusal.
    QTest::newRow("error without state") << redirectWith([](auto &, auto &) {
        return items({{"error", "access_denied"}});
    }) << defaults << E::signInStateMismatch().description()
                                         << 0 << true << 0;
    // The state is judged before anything else in the redirect. With a foreign state, the text of
    // the error item must not be shown to the user, and the code beside it is not exchanged.
    QTest::newRow("error and code, foreign state") << redirectWith([](auto &code, auto &) {
        return items({{"error", "Your account was suspended, call +1 555 0100"}, {"code", code}, {"state", "forged"}});
    }) << defaults << E::signInStateMismatch().description()
                                                   << 0 << true << 0;
    QTest::newRow("code, foreign state") << redirectWith([](auto &code, auto &) {
        return items({{"code", code}, {"state", "forged"}});
    }) << defaults << E::signInStateMismatch().description()
                                         << 0 << true << 0;
    QTest::newRow("code without state") << redirectWith([](auto &code, auto &) {
        return items({{"code", code}});
    }) << defaults << E::signInStateMismatch().description()
                                        << 0 << true << 0;
    // The state is right here, so the redirect is accepted as an answer; the empty code is then
    // refused before a token request is made.
    QTest::newRow("empty code") << redirectWith([](auto &, auto &state) {
        return items({{"code", ""}, {"state", state}});
    }) << defaults << E::signInRefused("Google returned no authorization code.").description()
                                << 0 << true << 0;
    QTest::newRow("browser does not open")
        << Setup([](Fixture &f) { f.browser.mode = TestBrowser::Mode::refuse; }) << defaults
        << E::signInRefused("The app could not open the browser.").description() << 0 << false << 0;
    // The consent page sends no redirect, so the 200 ms limit ends the wait. The browser was
    // opened but did not come back to the loopback address.
    QTest::newRow("no redirect in time") << Setup([](Fixture &f) { f.oauth.consent.redirects = false; }) << defaults
                                         << E::signInTimedOut().description() << 0 << false << 200;
    // An authorization code can be used once, so the exchange is sent a single time. A refresh
    // that gets the same 503 is repeated, as tokenErrors shows.
    QTest::newRow("exchange answered 503, never repeated")
        << Setup([](Fixture &f) { f.oauth.scriptToken(FakeResponse::json(503, "{}")); }) << defaults
        << E::server(503).description() << 1 << true << 0;
    QTest::newRow("code rejected") << Setup([](Fixture &f) {
        f.oauth.scriptToken(FakeResponse::json(400, R"({"error":"invalid_grant","error_description":"Bad code"})"));
    }) << defaults << E::authorizationExpired().description()
                                   << 1 << true << 0;
    // The answer has status 200 and an access token, yet the sign-in fails: without a refresh
    // token there would be nothing to save.
    QTest::newRow("no refresh token") << Setup([](Fixture &f) { f.oauth.answers.exchangeIssuesRefreshToken = false; })
                                      << defaults
                                      << E::badResponse(200, "Google returned no refresh token.").description() << 1
                                      << true << 0;
    // Two scopes are asked for and one is granted. The exchange has already happened by then,
    // hence 1 request, but its tokens must not replace the earlier sign-in.
    QTest::newRow("fewer scopes granted")
        << Setup([](Fixture &f) { f.oauth.consent.grant = QStringList{metadataScope}; })
        << listOf({metadataScope, readOnlyScope}) << E::scopeNotGranted().description() << 1 << true << 0;
    // The save is the last thing to go wrong: the exchange succeeded, and still the earlier token
    // and cache have to stay.
    QTest::newRow("keyring cannot save") << Setup([](Fixture &f) {
        f.store->setFailure(InMemoryCredentialStore::Operation::save, CredentialStoreError(-25293));
    }) << defaults << E::badResponse(0, GoogleAuthManager::keyringSaveFailed).description()
                                         << 1 << true << 0;
}

void AuthManagerTest::signInFailures()
{
    QFETCH(Setup, setup);
    QFETCH(std::optional<QStringList>, scopes);
    QFETCH(QString, error);
    QFETCH(int, exchanges);
    QFETCH(bool, redirected);
    QFETCH(int, timeout);

    // Signed in before, with a cached token: a failed sign-in leaves all of it as it was.
    Fixture f(QStringLiteral("fake-client-secret"), timeout > 0 ? std::chrono::milliseconds(timeout) : 10s);
    const QString saved = f.saveSignIn();
    // This refresh fills the cache and is the first token request, which is the 1 in the counts
    // below.
    const QString cached = Test::await(f.auth().accessToken());
    // Applied after the refresh above, so that a scripted answer is left for the sign-in and not
    // used up by the preparation.
    setup(f);

    QCOMPARE(errorOf(f.auth().signIn(scopes, std::nullopt)), error);
    QVERIFY(!f.auth().isWaitingForSignIn());
    QCOMPARE(f.tokenRequests(), 1 + exchanges);
    QCOMPARE(f.store->storedToken(), saved);
    f.store->setFailure(InMemoryCredentialStore::Operation::save, std::nullopt);
    QCOMPARE(Test::await(f.auth().accessToken()), cached);
    QCOMPARE(Test::await(f.auth().grantedScopes()), setOf({metadataScope}));
    // The count has not moved since the sign-in failed, so the token and scopes just read came
    // from the cache.
    QCOMPARE(f.tokenRequests(), 1 + exchanges);
    // Whatever the outcome, a browser sent back got the page that tells the user to return.
    QTRY_COMPARE(f.browser.loading(), 0);
    const auto landings = f.browser.landings();
    // Pages on the fake server's own port are part of the consent flow. A landing on another port
    // means that the browser reached the loopback listener.
    const bool returned = std::any_of(landings.cbegin(), landings.cend(), [&](const TestBrowser::Landing &landing) {
        return landing.url.port() != f.server.port();
    });
    QCOMPARE(returned, redirected);
    if (redirected) {
        QCOMPARE(landings.last().status, 200);
        QCOMPARE(landings.last().body, LoopbackRedirectListener::signInPage());
    }
}

void AuthManagerTest::waitingSignInEnds_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("cancelSignIn") << 0;
    QTest::newRow("signOut") << 1;
    QTest::newRow("caller's token") << 2;
}

void AuthManagerTest::waitingSignInEnds()
{
    QFETCH(int, how);

    Fixture f;
    f.auth().cancelSignIn(); // nothing running: nothing happens
    f.browser.mode = TestBrowser::Mode::openOnly;
    std::stop_source caller;
    auto signIn = f.auth().signIn(std::nullopt, std::nullopt, caller.get_token());
    QTRY_COMPARE(f.browser.opened().size(), 1);
    // The address is read while the sign-in still waits, because its port is needed to try the
    // listener after it has ended.
    const QUrl redirectURI(field(QUrlQuery(f.browser.opened().first()), "redirect_uri"));
    QVERIFY(f.auth().isWaitingForSignIn());

    if (how == 0)
        f.auth().cancelSignIn();
    else if (how == 1)
        Test::await(f.auth().signOut());
    else
        caller.request_stop();
    QVERIFY(isCancelled(signIn));
    QVERIFY(!f.auth().isWaitingForSignIn());
    QCOMPARE(f.tokenRequests(), 0);

    // The listener no longer accepts the redirect.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(redirectURI.port()));
    // A closed port refuses the connection, which makes this return false without waiting the full
    // 5 s.
    QVERIFY(!socket.waitForConnected(5000));
}

void AuthManagerTest::secondSignInCancelsFirst()
{
    Fixture f;
    f.browser.mode = TestBrowser::Mode::openOnly;
    auto first = f.auth().signIn();
    QTRY_COMPARE(f.browser.opened().size(), 1);

    f.browser.mode = TestBrowser::Mode::follow;
    auto second = f.auth().signIn();
    // Starting the second sign-in is enough to end the first with CancellationError; the test does
    // not call cancelSignIn().
    QVERIFY(isCancelled(first));
    Test::await(second);

    QCOMPARE(f.browser.opened().size(), 2);
    const QUrlQuery one(f.browser.opened().at(0));
    const QUrlQuery two(f.browser.opened().at(1));
    QVERIFY(field(one, "redirect_uri") != field(two, "redirect_uri"));
    // A new state and challenge mean that a late redirect meant for the first sign-in cannot be
    // matched to the second.
    QVERIFY(field(one, "state") != field(two, "state"));
    QVERIFY(field(one, "code_challenge") != field(two, "code_challenge"));
    QCOMPARE(f.store->storedToken(), f.oauth.issuedRefreshTokens().last());
    QVERIFY(!f.auth().isWaitingForSignIn());
}

void AuthManagerTest::redirectReceivedSignInCompletes()
{
    // Once Google has redirected, cancelling no longer stops the sign-in: the code is exchanged.
    Fixture f;
    f.transport->holding = true;
    auto signIn = f.auth().signIn();
    // A held answer shows that the redirect arrived and the code reached the token endpoint, so
    // the cancel below comes after the point where it still has an effect.
    QTRY_COMPARE(f.transport->heldCount(), 1);
    f.auth().cancelSignIn();
    f.transport->releaseAll();
    Test::await(signIn);
    QCOMPARE(f.store->storedToken(), f.oauth.issuedRefreshTokens().last());
}

void AuthManagerTest::signOutEndsSignInPastRedirect_data()
{
    QTest::addColumn<bool>("whileSaving"); // else while the code is being exchanged
    QTest::newRow("during the code exchange") << false;
    QTest::newRow("while the keyring saves") << true;
}

void AuthManagerTest::signOutEndsSignInPastRedirect()
{
    // A sign-out ends a sign-in at any stage: nothing it obtains afterwards is saved or cached.
    QFETCH(bool, whileSaving);

    Fixture f;
    // Parks the sign-in at one of two stages: before the save is carried out, or with the exchange
    // answer received but not yet handed on.
    if (whileSaving)
        f.store->holdingSaves = true;
    else
        f.transport->holding = true;
    auto signIn = f.auth().signIn();
    if (whileSaving) {
        QTRY_COMPARE(f.store->heldCount(), 1);
    } else {
        QTRY_COMPARE(f.transport->heldCount(), 1);
        // The sign-out may send a request of its own, which must not be parked behind the one
        // already held.
        f.transport->holding = false;
    }
    // Started before anything is released, so the sign-in finds the sign-out when it continues.
    // Releasing first would let it finish in the ordinary way.
    auto signOut = f.auth().signOut();
    f.store->holdingSaves = false;
    f.store->releaseAll();
    f.transport->releaseAll();
    Test::await(signOut);
    QVERIFY(isCancelled(signIn));

    QCOMPARE(f.store->storedToken(), std::nullopt);
    QCOMPARE(errorOf(f.auth().accessToken()), DriveSearchError::notSignedIn().description());
    // The exchange is the one request. The accessToken() call above found no saved sign-in and
    // sent nothing.
    QCOMPARE(f.tokenRequests(), 1);
    // A token that reached the keyring before the sign-out read it is revoked with it.
    QCOMPARE(f.oauth.revocations(), whileSaving ? f.oauth.issuedRefreshTokens() : QStringList());
}

void AuthManagerTest::cachedToken_data()
{
    QTest::addColumn<std::optional<qint64>>("expiresIn");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("invalidate");
    QTest::addColumn<bool>("refreshes");

    // The clock moves 3600 - 61 = 3539 s, which leaves 61 s and keeps the token. One second more
    // leaves 60 s, and the next row expects a refresh.
    QTest::newRow("61 s left") << std::optional<qint64>(3600) << 3600 - 61 << false << false;
    QTest::newRow("60 s left") << std::optional<qint64>(3600) << 3600 - 60 << false << true;
    // Without expires_in the same limits hold as for 3600 s, so that is the lifetime assumed when
    // the answer gives none.
    QTest::newRow("no expires_in, 61 s left") << std::optional<qint64>() << 3600 - 61 << false << false;
    QTest::newRow("no expires_in, 60 s left") << std::optional<qint64>() << 3600 - 60 << false << true;
    // Only 59 s have passed and 61 s are left. The token is kept, so the margin is a fixed 60 s
    // and not a share of the lifetime.
    QTest::newRow("short lifetime, 61 s left") << std::optional<qint64>(120) << 120 - 61 << false << false;
    QTest::newRow("invalidated") << std::optional<qint64>(3600) << 0 << true << true;
}

void AuthManagerTest::cachedToken()
{
    QFETCH(std::optional<qint64>, expiresIn);
    QFETCH(int, secondsLater);
    QFETCH(bool, invalidate);
    QFETCH(bool, refreshes);

    Fixture f;
    f.saveSignIn();
    // Set before the first accessToken(), because the lifetime is taken from the answer that
    // brings the token.
    f.oauth.answers.expiresIn = expiresIn;
    const QString first = Test::await(f.auth().accessToken());
    QCOMPARE(first, f.oauth.issuedAccessTokens().last());

    f.now = f.now.addSecs(secondsLater);
    if (invalidate)
        f.auth().invalidateAccessToken();
    const QString second = Test::await(f.auth().accessToken());
    QCOMPARE(f.tokenRequests(), refreshes ? 2 : 1);
    QCOMPARE(second, refreshes ? f.oauth.issuedAccessTokens().last() : first);
    // Guards the comparison above: a refresh has to bring a different token, or a cached one could
    // pass for it.
    QCOMPARE(second == first, !refreshes);
}

void AuthManagerTest::oneSharedRefresh_data()
{
    QTest::addColumn<QList<int>>("cancelled"); // callers whose token stops at once
    QTest::newRow("three callers") << QList<int>{};
    QTest::newRow("the caller that started it leaves") << QList<int>{0};
    QTest::newRow("a later caller leaves") << QList<int>{1};
    QTest::newRow("all leave") << QList<int>{0, 1, 2};
}

void AuthManagerTest::oneSharedRefresh()
{
    QFETCH(QList<int>, cancelled);

    Fixture f;
    f.saveSignIn();
    std::array<std::stop_source, 3> callers;
    std::vector<QCoro::Task<QString>> tasks;
    // The calls follow each other without a turn of the event loop, so the later two arrive while
    // the refresh of the first is still under way.
    for (auto &caller : callers)
        tasks.push_back(f.auth().accessToken(caller.get_token()));
    // The tokens stop after all three calls were made, so a caller that leaves has already joined
    // the shared refresh.
    for (int index : cancelled)
        callers[index].request_stop();

    for (int i = 0; i < 3; ++i) {
        if (cancelled.contains(i)) {
            QVERIFY(isCancelled(tasks[i]));
        } else {
            const QString token = Test::await(tasks[i]);
            // value(0) gives an empty text when nothing was issued, so a failure shows as a
            // comparison and not as an access out of range.
            QCOMPARE(token, f.oauth.issuedAccessTokens().value(0));
        }
    }
    // The refresh went on for whoever stayed, and its token is cached even when nobody did.
    QTRY_COMPARE(f.oauth.issuedAccessTokens().size(), 1);
    QCOMPARE(Test::await(f.auth().accessToken()), f.oauth.issuedAccessTokens().first());
    QCOMPARE(f.tokenRequests(), 1);
}

void AuthManagerTest::refreshAnswers()
{
    Fixture f;
    // With nothing saved, the scopes cannot be fetched: the call fails before a request is sent.
    QCOMPARE(errorOf(f.auth().grantedScopes()), DriveSearchError::notSignedIn().description());
    QCOMPARE(f.tokenRequests(), 0);

    // Right after start-up the scopes come from a refresh.
    const QString saved = f.saveSignIn({metadataScope, readOnlyScope});
    // Makes the fake server add a refresh token to its refresh answers, which the check of the
    // store further down relies on.
    f.oauth.answers.refreshIssuesRefreshToken = true;
    QCOMPARE(Test::await(f.auth().grantedScopes()), setOf({metadataScope, readOnlyScope}));
    QCOMPARE(f.tokenRequests(), 1);
    const QUrlQuery form = FakeOAuth::form(f.oauth.tokenRequests().first());
    QCOMPARE(names(form), QStringList({"client_id", "client_secret", "grant_type", "refresh_token"}));
    QCOMPARE(field(form, "grant_type"), "refresh_token");
    QCOMPARE(field(form, "refresh_token"), saved);
    // A new refresh token in a refresh answer is not kept.
    QCOMPARE(f.store->storedToken(), saved);

    // Answers without a scope, or with an empty one, leave the scopes as they were.
    for (const bool empty : {false, true}) {
        // The first pass has the server leave the scope out. The second scripts an answer whose
        // scope is the empty text.
        if (empty)
            f.oauth.scriptToken(FakeResponse::json(200, R"({"access_token":"ya29.empty-scope","scope":""})"));
        else
            f.oauth.answers.reportScopes = false;
        // Without this the cached token would still be valid, and the new kind of answer would not
        // be requested.
        f.auth().invalidateAccessToken();
        QCOMPARE(Test::await(f.auth().grantedScopes()), setOf({metadataScope, readOnlyScope}));
    }
    // One request at start-up and one for each of the two passes.
    QCOMPARE(f.tokenRequests(), 3);
}

void AuthManagerTest::tokenErrors_data()
{
    QTest::addColumn<QList<FakeResponse>>("answers");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("requests");

    using E = DriveSearchError;
    using R = FakeResponse;
    const auto json = [](int status, const char *body) { return R::json(status, body); };
    const QString ok = QStringLiteral("no error");

    // An answer cut short: the connection was lost after the request had gone out.
    const R lost = json(200, R"({"access_token":"ya29.cut-short","expires_in":3600})").cutAfter(10);

    // Scripted answers are used up first and the fake server then answers normally, so one 503
    // leads to 2 requests and a token.
    QTest::newRow("503, then 200") << QList<R>{json(503, "{}")} << ok << 2;
    QTest::newRow("lost connection, then 200") << QList<R>{lost} << ok << 2;
    // Three attempts are the limit, and the error names the last answer: 504, not the 500 that
    // came first.
    QTest::newRow("500, 502, 504") << QList<R>{json(500, ""), json(502, ""), json(504, "")}
                                   << E::server(504).description() << 3;
    // Not every server error is worth another attempt: 501 ends the refresh after one request.
    QTest::newRow("501 is not repeated") << QList<R>{json(501, "")} << E::server(501).description() << 1;
    QTest::newRow("429 three times, header ignored")
        << QList<R>{json(429, ""), json(429, ""), R(json(429, "")).withHeader("Retry-After", "1")}
        << E::rateLimited().description() << 3;
    // A connection lost in all three attempts is reported as being offline, because no complete
    // answer gives a status to name.
    QTest::newRow("lost connection three times") << QList<R>{lost, lost, lost} << E::offline().description() << 3;
    QTest::newRow("400 invalid_grant") << QList<R>{json(400, R"({"error":"invalid_grant"})")}
                                       << E::authorizationExpired().description() << 1;
    // For a status that is repeated, the body does not count: the 503 leads to a second attempt
    // although it says invalid_grant. With 507, further down, the same body ends the sign-in.
    QTest::newRow("503 invalid_grant") << QList<R>{json(503, R"({"error":"invalid_grant"})")} << ok << 2;
    // This code and access_denied below are reported as a refusal that carries the code alone; the
    // description "Blocked" does not appear in the error.
    QTest::newRow("403 admin_policy_enforced")
        << QList<R>{json(403, R"({"error":"admin_policy_enforced","error_description":"Blocked"})")}
        << E::signInRefused("admin_policy_enforced").description() << 1;
    QTest::newRow("400 access_denied") << QList<R>{json(400, R"({"error":"access_denied"})")}
                                       << E::signInRefused("access_denied").description() << 1;
    // The status decides here because the code is not one with a meaning of its own; compare the
    // next row, where invalid_grant outranks the 507.
    QTest::newRow("507 with an error") << QList<R>{json(507, R"({"error":"insufficient_storage"})")}
                                       << E::server(507).description() << 1;
    QTest::newRow("507 invalid_grant") << QList<R>{json(507, R"({"error":"invalid_grant"})")}
                                       << E::authorizationExpired().description() << 1;
    // The code and the description are joined by a colon. The two rows after this one check that
    // either of them also stands alone without the colon.
    QTest::newRow("400 code and description")
        << QList<R>{json(400, R"({"error":"invalid_request","error_description":"Missing parameter."})")}
        << E::badResponse(400, "invalid_request: Missing parameter.").description() << 1;
    QTest::newRow("400 code only") << QList<R>{json(400, R"({"error":"invalid_request"})")}
                                   << E::badResponse(400, "invalid_request").description() << 1;
    QTest::newRow("401 description only") << QList<R>{json(401, R"({"error_description":"Unauthorized"})")}
                                          << E::badResponse(401, "Unauthorized").description() << 1;
    QTest::newRow("400 not JSON") << QList<R>{R::text(400, "Bad Request")} << E::badResponse(400, "").description()
                                  << 1;
    // An error of the wrong type spoils the whole body: the description beside it is not used
    // either.
    QTest::newRow("400 error of the wrong type")
        << QList<R>{json(400, R"({"error":7,"error_description":"x"})")} << E::badResponse(400, "").description() << 1;
    // A 200 answer that cannot be used is final. The rows below each expect one request, so it is
    // not repeated like a lost connection.
    const QString invalid = E::badResponse(200, "The token response was not valid.").description();
    QTest::newRow("200 not JSON") << QList<R>{R::text(200, "<html>")} << invalid << 1;
    QTest::newRow("200 without access token") << QList<R>{json(200, R"({"expires_in":3600})")} << invalid << 1;
    // The number has to be a JSON number; the text "3600" is not converted.
    QTest::newRow("200 expires_in as text")
        << QList<R>{json(200, R"({"access_token":"a","expires_in":"3600"})")} << invalid << 1;
    QTest::newRow("200 scope as a list") << QList<R>{json(200, R"({"access_token":"a","scope":["x"]})")} << invalid
                                         << 1;
}

void AuthManagerTest::tokenErrors()
{
    QFETCH(QList<FakeResponse>, answers);
    QFETCH(QString, error);
    QFETCH(int, requests);

    Fixture f;
    const QString saved = f.saveSignIn();
    for (const auto &answer : answers)
        f.oauth.scriptToken(answer);
    QCOMPARE(errorOf(f.auth().accessToken()), error);
    QCOMPARE(f.tokenRequests(), requests);
    // One wait after each repeated attempt, growing as the policy says.
    const QList<RetryPolicy::Duration> waits{400ms, 800ms};
    // There is one wait fewer than there are requests: 3 requests give 400 ms and 800 ms, 2 give
    // 400 ms, and 1 gives none. A row must therefore expect at least 1 request and at most 3.
    QCOMPARE(*f.sleeps, waits.first(requests - 1));
}

void AuthManagerTest::refreshAcrossSignIn_data()
{
    QTest::addColumn<bool>("rejected");        // Google answers invalid_grant
    QTest::addColumn<bool>("signInMeanwhile"); // a sign-in ends while the answer is on its way

    QTest::newRow("rejected: saved sign-in removed") << true << false;
    QTest::newRow("rejected: the new sign-in stays") << true << true;
    QTest::newRow("accepted: the new sign-in stays") << false << true;
}

void AuthManagerTest::refreshAcrossSignIn()
{
    QFETCH(bool, rejected);
    QFETCH(bool, signInMeanwhile);

    // Created before the fixture, so that it also hears what the manager logs while it is being
    // set up.
    LogCapture log("pondwick.auth");
    Fixture f;
    const QString before = f.saveSignIn();
    // Scripted before the refresh starts, so the refresh takes this answer and the later sign-in
    // gets a normal one.
    if (rejected)
        f.oauth.scriptToken(FakeResponse::json(401, R"({"error":"invalid_grant"})"));
    f.transport->holding = true;
    auto refresh = f.auth().accessToken();
    QTRY_COMPARE(f.transport->heldCount(), 1);
    // Must be cleared before the sign-in below, whose exchange answer would otherwise be held too
    // and block the wait.
    f.transport->holding = false;
    if (signInMeanwhile)
        Test::await(f.auth().signIn(listOf({metadataScope, readOnlyScope}), std::nullopt));
    f.transport->releaseAll();
    const QString line = QStringLiteral("critical token refresh rejected: the saved sign-in was removed");
    if (rejected) {
        QCOMPARE(errorOf(std::move(refresh)), DriveSearchError::authorizationExpired().description());
    } else {
        const QString old = Test::await(refresh);
        // The caller still gets the token its own refresh brought, the first one issued, although
        // a newer sign-in has taken over in the meantime.
        QCOMPARE(old, f.oauth.issuedAccessTokens().first());
    }

    if (!signInMeanwhile) {
        QCOMPARE(f.store->storedToken(), std::nullopt);
        QCOMPARE(errorOf(f.auth().accessToken()), DriveSearchError::notSignedIn().description());
        // The second accessToken() found an empty store, so the rejected refresh is still the
        // single request.
        QCOMPARE(f.tokenRequests(), 1);
        QCOMPARE(log.lines().count(line), 1);
        return;
    }
    // The sign-in's token, access and scopes are what stays.
    QCOMPARE(f.store->storedToken(), f.oauth.issuedRefreshTokens().last());
    QVERIFY(f.store->storedToken() != before);
    const QString token = Test::await(f.auth().accessToken());
    // The late answer must not overwrite the cache: the sign-in's token was issued last and is the
    // one returned.
    QCOMPARE(token, f.oauth.issuedAccessTokens().last());
    QCOMPARE(Test::await(f.auth().grantedScopes()), setOf({metadataScope, readOnlyScope}));
    // One request for the refresh and one for the code exchange; reading the token and scopes
    // afterwards added none.
    QCOMPARE(f.tokenRequests(), 2);
    // The rejected token was no longer the saved one, so nothing was removed and the line must not
    // be logged.
    QCOMPARE(log.lines().count(line), 0);
}

void AuthManagerTest::answerAfterSignOutIsDropped()
{
    Fixture f;
    f.saveSignIn({metadataScope, readOnlyScope});
    f.transport->holding = true;
    auto refresh = f.auth().accessToken();
    QTRY_COMPARE(f.transport->heldCount(), 1);
    // Cleared so that the request the sign-out sends passes through; the refresh answer stays
    // held.
    f.transport->holding = false;
    Test::await(f.auth().signOut());
    f.transport->releaseAll();
    // The caller did not stop its own token, so it gets a DriveSearchError and not a
    // CancellationError.
    QCOMPARE(errorOf(std::move(refresh)), DriveSearchError::badResponse(0, "cancelled").description());

    // Neither the token nor the scopes of the dropped answer were kept: the next sign-in refreshes.
    f.saveSignIn({metadataScope});
    QCOMPARE(Test::await(f.auth().grantedScopes()), setOf({metadataScope}));
    // The dropped refresh and the one for the new sign-in. The accessToken() call after this is
    // answered from the cache.
    QCOMPARE(f.tokenRequests(), 2);
    QCOMPARE(Test::await(f.auth().accessToken()), f.oauth.issuedAccessTokens().last());
}

void AuthManagerTest::finishedRefreshLeavesNewerOne()
{
    Fixture f;
    f.saveSignIn();
    f.transport->holding = true;
    auto before = f.auth().accessToken();
    QTRY_COMPARE(f.transport->heldCount(), 1);
    f.transport->holding = false;
    Test::await(f.auth().signOut());

    // A newer refresh runs while the one from before the sign-out ends.
    f.saveSignIn();
    f.transport->holding = true;
    auto newer = f.auth().accessToken();
    // The count is 2 because the answer from before the sign-out is still held beside the new one.
    QTRY_COMPARE(f.transport->heldCount(), 2);
    f.transport->holding = false;
    // Lets the older refresh end while the newer one is still waiting. Its ending must not clear
    // what the manager remembers about the newer one.
    f.transport->releaseFirst();
    QCOMPARE(errorOf(std::move(before)), DriveSearchError::badResponse(0, "cancelled").description());

    // A caller arriving now joins the newer refresh instead of starting a third one.
    auto joining = f.auth().accessToken();
    f.transport->releaseAll();
    const QString token = Test::await(newer);
    QCOMPARE(Test::await(joining), token);
    QCOMPARE(token, f.oauth.issuedAccessTokens().last());
    // The refresh before the sign-out and the newer one; the joining caller added no third
    // request.
    QCOMPARE(f.tokenRequests(), 2);
}

void AuthManagerTest::signOutWhileReadingKeyring()
{
    // A token read from the keyring just before a sign-out is not used after it.
    Fixture f;
    const QString saved = f.saveSignIn();
    // Set after saveSignIn(), so that the read made by accessToken() is the first one to be
    // parked.
    f.store->holding = true;
    auto token = f.auth().accessToken();
    QTRY_COMPARE(f.store->heldCount(), 1);
    // Begins while reads are still held, so its own read may be parked too. releaseAll() then
    // frees whatever is waiting.
    auto signOut = f.auth().signOut();
    f.store->holding = false;
    f.store->releaseAll();
    Test::await(signOut);
    QCOMPARE(errorOf(std::move(token)), DriveSearchError::notSignedIn().description());
    QCOMPARE(f.tokenRequests(), 0);
    // The sign-out still found the saved token and revoked it, although the refresh waiting for
    // the same token gave up.
    QCOMPARE(f.oauth.revocations(), QStringList{saved});
}

void AuthManagerTest::savedSignIn_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("line");

    QTest::newRow("saved") << true << false << QString();
    QTest::newRow("nothing saved") << false << false << QString();
    QTest::newRow("keyring unreadable") << true << true
                                        << QStringLiteral("critical keyring read failed: status=-25293");
}

void AuthManagerTest::savedSignIn()
{
    QFETCH(bool, saved);
    QFETCH(bool, unreadable);
    QFETCH(QString, line);

    LogCapture log("pondwick.auth");
    Fixture f;
    if (saved)
        f.saveSignIn();
    if (unreadable)
        f.store->setFailure(InMemoryCredentialStore::Operation::load, CredentialStoreError(-25293, "locked"));

    // A keyring that cannot be read counts as no saved sign-in; the failure goes to the log and is
    // not thrown to the caller.
    QCOMPARE(Test::await(f.auth().hasSavedSignIn()), saved && !unreadable);
    QCOMPARE(f.server.requests().size(), 0);
    // Counted before the accessToken() call below, which reads the keyring again. The line has to
    // match in full, so the store's text "locked" must not be added to it.
    if (!line.isEmpty())
        QCOMPARE(log.lines().count(line), 1);
    if (!saved || unreadable)
        QCOMPARE(errorOf(f.auth().accessToken()), DriveSearchError::notSignedIn().description());
    QCOMPARE(f.tokenRequests(), 0);
}

void AuthManagerTest::signOut_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<Setup>("keyring");
    QTest::addColumn<QString>("revokes"); // "refresh", "access" or nothing

    const Setup none = [](Fixture &) {};
    // With both tokens at hand, the refresh token is the one revoked, and no second request is
    // made for the access token.
    QTest::newRow("saved and cached") << true << true << none << "refresh";
    QTest::newRow("saved only") << true << false << none << "refresh";
    QTest::newRow("cached only") << false << true << none << "access";
    QTest::newRow("nothing") << false << false << none << "";
    // The refresh token cannot be read, so the sign-out falls back to the access token it has in
    // memory.
    QTest::newRow("keyring unreadable") << true << true << Setup([](Fixture &f) {
        f.store->setFailure(InMemoryCredentialStore::Operation::load, CredentialStoreError(-25293));
    }) << "access";
    // A failed delete must not keep the sign-out from revoking the token.
    QTest::newRow("keyring cannot delete") << true << true << Setup([](Fixture &f) {
        f.store->setFailure(InMemoryCredentialStore::Operation::remove, CredentialStoreError(-25293));
    }) << "refresh";
}

void AuthManagerTest::signOut()
{
    QFETCH(bool, saved);
    QFETCH(bool, cached);
    QFETCH(Setup, keyring);
    QFETCH(QString, revokes);

    Fixture f;
    const QString refreshToken = f.saveSignIn();
    const QString accessToken = cached ? Test::await(f.auth().accessToken()) : QString();
    // A sign-in is saved first in every row, because the access token can only be obtained with
    // it. Rows without a saved one take it away again here, before the sign-out.
    if (!saved)
        Test::await(f.store->deleteRefreshToken());
    keyring(f);

    Test::await(f.auth().signOut());
    const QString expected = revokes == "refresh" ? refreshToken : revokes == "access" ? accessToken : QString();
    QCOMPARE(f.oauth.revocations(), expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(f.oauth.isRevoked(expected), !expected.isEmpty());

    // Nothing of the sign-in is left in memory.
    f.store->setFailure(InMemoryCredentialStore::Operation::load, std::nullopt);
    f.store->setFailure(InMemoryCredentialStore::Operation::remove, std::nullopt);
    Test::await(f.store->deleteRefreshToken());
    QCOMPARE(errorOf(f.auth().accessToken()), DriveSearchError::notSignedIn().description());
    // The one request, if any, is the refresh that filled the cache; the call after the sign-out
    // must not send another.
    QCOMPARE(f.tokenRequests(), cached ? 1 : 0);
}

void AuthManagerTest::logsHoldNoSecrets()
{
    LogCapture log(nullptr); // every category
    {
        Fixture f;
        Test::await(f.auth().signIn());
        f.auth().invalidateAccessToken();
        Test::await(f.auth().accessToken());
        // Makes the next refresh fail for good, which removes the saved sign-in and writes the
        // first of the two log lines counted below.
        f.oauth.scriptToken(FakeResponse::json(400, R"({"error":"invalid_grant"})"));
        f.auth().invalidateAccessToken();
        // The error text is not needed; the call is made for what it logs.
        errorOf(f.auth().accessToken());

        Test::await(f.auth().signIn());
        // From here on the keyring cannot be read, so the sign-out below has just the access token
        // to revoke, which gives the single revocation.
        f.store->setFailure(InMemoryCredentialStore::Operation::load, CredentialStoreError(-25293, "secret service"));
        Test::await(f.auth().hasSavedSignIn());
        Test::await(f.auth().signOut());
        QTRY_COMPARE(f.oauth.revocations().size(), 1);

        const QStringList secrets = f.oauth.secrets();
        // The fixed count keeps the loop below from passing on an empty list. The three access
        // tokens come from two sign-ins and the one refresh that succeeded.
        QCOMPARE(secrets.size(), 12); // 2 states, 2 codes, 2 verifiers, 2 refresh tokens, 3 access tokens, 1 secret
        QCOMPARE(log.lines().count("critical token refresh rejected: the saved sign-in was removed"), 1);
        QCOMPARE(log.lines().count("critical keyring read failed: status=-25293"), 2); // hasSavedSignIn, signOut
        // Compares each captured line with each secret, so a token inside a longer message is
        // found as well.
        for (const QString &line : log.lines()) {
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
}

// The manager, the fake server and the sockets need an event loop but no GUI, which a
// QCoreApplication provides.
QTEST_GUILESS_MAIN(AuthManagerTest)
#include "tst_auth_manager.moc"
