/*
 * Signs the user in through the browser, keeps the refresh token in the credential store and the
 * access token in memory, and hands out access tokens, refreshing them when needed. The public
 * methods pass their work to a shared core. Callers who need a new token at the same time wait for
 * one refresh, and changes to the saved token queue for a keyring turn. Two counters tell work
 * that was overtaken during an await that its result must not be kept. The state has no lock and
 * relies on coroutines giving way to each other only at an await.
 */
#include "GoogleAuthManager.h"

#include "Async/Cancellation.h"
#include "Async/SharedResult.h"
#include "Async/Sleep.h"
#include "Drive/DriveSearchError.h"
#include "Drive/TransportError.h"
#include "OAuth/AuthLog.h"
#include "OAuth/LoopbackRedirectListener.h"
#include "OAuth/PKCE.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace Pondwick {

namespace {

using Parameters = LoopbackRedirectListener::Parameters;
using Fields = QMap<QString, QString>;
using TokenResponse = GoogleAuthManager::TokenResponse;

// Reads an optional text field: false when the field holds something other than text (null is absent).
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    // An absent field leaves out untouched, so an optional that was empty before the call stays
    // empty.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// None for malformed JSON, and for valid JSON whose top level is something else, such as an array.
std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// What a query may hold stays; everything else is percent-encoded, "+" too, so that no server
// reads it as a space.
QString queryText(const QString &text)
{
    // The second argument lists what is left as it is. "&", "=" and "#" are not in it, so a value
    // cannot break out of its pair: "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$'()*,;:@/?"));
}

QUrl authorizationURL(const GoogleOAuthConfig &config, const QString &redirectURI, const QStringList &scopes,
                      const PKCE &pkce, const QString &state, const std::optional<QString> &loginHint)
{
    QList<QPair<QString, QString>> items{
        {QStringLiteral("client_id"), config.clientID},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), scopes.join(u' ')},
        {QStringLiteral("code_challenge"), pkce.challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
    };
    if (loginHint && !loginHint->isEmpty())
        items.append({QStringLiteral("login_hint"), *loginHint});
    QStringList encoded;
    for (const auto &[name, value] : items)
        encoded.append(queryText(name) + u'=' + queryText(value));
    QUrl url = config.authorizationEndpoint;
    // The pairs are already encoded, so strict mode takes them as they stand. The new query
    // replaces one that the configured endpoint may have had.
    url.setQuery(encoded.join(u'&'), QUrl::StrictMode);
    return url;
}

Fields withClient(const GoogleOAuthConfig &config, Fields fields)
{
    // insert replaces a field of the same name, so the configured client wins over what the caller
    // put in.
    fields.insert(QStringLiteral("client_id"), config.clientID);
    if (config.clientSecret)
        fields.insert(QStringLiteral("client_secret"), *config.clientSecret);
    return fields;
}

Fields refreshFields(const GoogleOAuthConfig &config, const QString &refreshToken)
{
    return withClient(config, {
                                  {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                  {QStringLiteral("refresh_token"), refreshToken},
                              });
}

// The verifier and the redirect address must belong to the same sign-in as the authorization URL:
// the server checks the verifier against the challenge sent there and compares the two addresses.
Fields exchangeFields(const GoogleOAuthConfig &config, const QString &code, const PKCE &pkce,
                      const QString &redirectURI)
{
    return withClient(config, {
                                  {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                  {QStringLiteral("code"), code},
                                  {QStringLiteral("code_verifier"), pkce.verifier},
                                  {QStringLiteral("redirect_uri"), redirectURI},
                              });
}

HTTPRequest revocationRequest(const GoogleOAuthConfig &config, const QString &token)
{
    return HTTPRequest::formPOST(config.revocationEndpoint, {{QStringLiteral("token"), token}});
}

// What a token request stopped on its way ends with: a cancelled request, like any other failure
// of the transport.
DriveSearchError cancelledRequest()
{
    return DriveSearchError::from(TransportError(TransportError::Code::cancelled));
}

DriveSearchError tokenFailure(int status, const QByteArray &body)
{
    // The named errors are looked at before the status, since they say more. A body that cannot be
    // decoded gives an empty name, and then the status decides.
    const auto answer = GoogleAuthManager::TokenError::decode(body);
    const QString error = answer.error.value_or(QString());
    // refreshUsing acts on this kind by removing the saved token, so no other failure may be
    // reported as it.
    if (error == u"invalid_grant")
        return DriveSearchError::authorizationExpired();
    if (error == u"admin_policy_enforced" || error == u"access_denied")
        return DriveSearchError::signInRefused(error);
    if (status >= 500 && status <= 599)
        return DriveSearchError::server(status);
    // Either part may be absent: "invalid_client" with the description "Unauthorized" gives
    // "invalid_client: Unauthorized", and with neither the text is empty.
    QStringList parts;
    if (answer.error)
        parts.append(*answer.error);
    if (answer.errorDescription)
        parts.append(*answer.errorDescription);
    return DriveSearchError::badResponse(status, parts.join(QStringLiteral(": ")));
}

// One attempt of a token request: an answer to keep, or a passing failure to repeat.
QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>> tokenAttempt(std::shared_ptr<HTTPTransport> transport,
                                                           HTTPRequest request, std::stop_token token)
{
    using Outcome = RetryPolicy::Outcome<HTTPAnswer>;
    std::optional<HTTPAnswer> answer;
    std::optional<DriveSearchError> lost;
    try {
        answer = co_await transport->send(std::move(request), std::move(token));
    } catch (const TransportError &error) {
        // A lost connection is the one transport failure worth repeating; the others leave at once
        // as a DriveSearchError.
        if (error.code() != TransportError::Code::networkConnectionLost)
            throw DriveSearchError::from(error);
        lost = DriveSearchError::from(error);
    } catch (const CancellationError &) {
        throw cancelledRequest();
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
    if (lost)
        co_return Outcome::retry(std::nullopt, *lost);
    const int status = answer->response.status;
    // Only these statuses and 429 are repeated. Another one, such as 400 or 501, is an answer to
    // keep, and requestToken turns it into an error.
    if (status == 500 || status == 502 || status == 503 || status == 504)
        co_return Outcome::retry(std::nullopt, DriveSearchError::server(status));
    if (status == 429)
        co_return Outcome::retry(std::nullopt, DriveSearchError::rateLimited());
    co_return Outcome::done(std::move(*answer));
}

// Each ending, failures included, goes into outcome and not out of the coroutine. waitForRedirect
// awaits this task after outcome is settled and counts on that await not to throw.
QCoro::Task<void> awaitRedirect(std::shared_ptr<LoopbackRedirectListener> listener, SharedResult<Parameters> outcome,
                                std::stop_token token)
{
    try {
        outcome.resolve(co_await listener->waitForRedirect(token));
    } catch (...) {
        outcome.reject(std::current_exception());
    }
}

// A stopped timer leaves outcome alone, because the sign-in is then already over for another
// reason. Only a full wait reports the time-out.
QCoro::Task<void> awaitTimeout(std::chrono::milliseconds timeout, SharedResult<Parameters> outcome,
                               std::stop_token token)
{
    bool elapsed = false;
    try {
        co_await sleepFor(timeout, token);
        elapsed = true;
    } catch (const CancellationError &) {
    }
    if (elapsed)
        outcome.reject(std::make_exception_ptr(DriveSearchError::signInTimedOut()));
}

// Held while one piece of keyring work runs; the next piece starts once it is released.
class KeyringTurn {
public:
    explicit KeyringTurn(SharedResult<void> done) : m_done(std::move(done)) {}
    // Releasing in the destructor covers early returns and exceptions too. A turn that was not
    // released would leave the keyring work queued behind it waiting forever.
    ~KeyringTurn() { m_done.resolve(); }
    // A copy would release the turn when the first of the two went away, while the work was still
    // running.
    KeyringTurn(const KeyringTurn &) = delete;
    KeyringTurn &operator=(const KeyringTurn &) = delete;

private:
    SharedResult<void> m_done;
};

} // namespace

std::optional<QSet<QString>> GoogleAuthManager::TokenResponse::grantedScopes() const
{
    // None means that the server did not say, not that nothing was granted: remember then keeps
    // the earlier scopes, and completeSignIn skips its comparison.
    if (!scope || scope->isEmpty())
        return std::nullopt;
    const QStringList pieces = scope->split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(pieces.cbegin(), pieces.cend());
}

std::optional<GoogleAuthManager::TokenResponse> GoogleAuthManager::TokenResponse::decode(const QByteArray &body)
{
    // Only access_token is required. The other fields may be absent, but one of the wrong type
    // makes the whole answer invalid.
    const auto object = jsonObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue access = object->value(QStringLiteral("access_token"));
    if (!access.isString())
        return std::nullopt;
    TokenResponse response;
    response.accessToken = access.toString();
    const QJsonValue expiresIn = object->value(QStringLiteral("expires_in"));
    if (!expiresIn.isUndefined() && !expiresIn.isNull()) {
        // Only whole JSON numbers pass: 3599 does, 3599.5 and the text "3599" do not. The bound
        // lies below 2^53, up to which a double holds whole numbers exactly, so the conversion to
        // qint64 loses nothing and cannot overflow.
        const double seconds = expiresIn.toDouble(std::nan(""));
        if (!expiresIn.isDouble() || seconds != std::trunc(seconds) || std::abs(seconds) > 9.0e15)
            return std::nullopt;
        response.expiresIn = qint64(seconds);
    }
    if (!readText(*object, QStringLiteral("refresh_token"), response.refreshToken) ||
        !readText(*object, QStringLiteral("scope"), response.scope))
        return std::nullopt;
    return response;
}

GoogleAuthManager::TokenError GoogleAuthManager::TokenError::decode(const QByteArray &body)
{
    TokenError answer;
    const auto object = jsonObject(body);
    // A field of the wrong type discards both, even an error name that was already read;
    // tokenFailure then goes by the status.
    if (!object || !readText(*object, QStringLiteral("error"), answer.error) ||
        !readText(*object, QStringLiteral("error_description"), answer.errorDescription))
        return TokenError{};
    return answer;
}

// The state and the work of the manager. Every coroutine holds the core alive while it runs, so
// that work the manager's owner gave up on can still end cleanly.
class GoogleAuthManager::Core : public std::enable_shared_from_this<Core> {
public:
    // The one refresh in flight and everyone who waits for it.
    struct Refresh {
        // Kept so that forgetRejectedSignIn can tell whether the saved token is still the rejected
        // one.
        QString refreshToken;
        quint64 generation = 0; // of the sign-in it was started for
        // Stopped by a sign-out or by the manager's destruction, not by a caller that stops
        // waiting.
        std::stop_source stop;
        // Settled once, by runRefresh, for all who wait on it.
        SharedResult<QString> result;
    };

    // An empty clock is replaced by currentTime, so now can be called without a check.
    Core(GoogleOAuthConfig config, std::shared_ptr<HTTPTransport> transport, std::shared_ptr<CredentialStore> store,
         std::chrono::milliseconds signInTimeout, Clock now, RetryPolicy retryPolicy, BrowserOpener openURL)
        : config(std::move(config)), transport(std::move(transport)), store(std::move(store)),
          signInTimeout(signInTimeout), now(now ? std::move(now) : Clock(&GoogleAuthManager::currentTime)),
          retryPolicy(std::move(retryPolicy)), openURL(std::move(openURL))
    {
        // The queue starts with a finished entry; otherwise the first piece of keyring work would
        // wait forever.
        keyringTail.resolve();
    }

    const GoogleOAuthConfig config;
    const std::shared_ptr<HTTPTransport> transport;
    const std::shared_ptr<CredentialStore> store;
    const std::chrono::milliseconds signInTimeout;
    const Clock now;
    const RetryPolicy retryPolicy;
    const BrowserOpener openURL;

    // Set by remember together with the expiry and cleared with it; it is held in memory only.
    std::optional<QString> accessTokenValue;
    QDateTime accessTokenExpiry; // invalid: long past
    // As last reported. They outlive an expired or invalidated access token and go with a sign-out
    // or a rejected refresh.
    std::optional<QSet<QString>> scopes;
    // Null when no refresh runs; while it is set, accessToken joins it and does not start a second
    // one.
    std::shared_ptr<Refresh> refresh;
    // Set while a sign-in runs, from the moment its port is open.
    std::shared_ptr<LoopbackRedirectListener> activeListener;
    // Raised whenever the sign-in behind the cached token changes (a sign-out, a new sign-in): a
    // refresh started before then must not cache what it gets.
    quint64 generation = 0;
    // Raised by every sign-out: a sign-in that began before it keeps nothing it obtains.
    quint64 signOuts = 0;
    // The end of the last piece of keyring work queued.
    SharedResult<void> keyringTail;

    std::optional<QString> cachedToken() const
    {
        // A token near its end counts as expired, so that it does not run out during the request
        // it is fetched for. With a margin of 60 seconds, for example, one with 50 seconds left is
        // not handed out.
        if (accessTokenValue && accessTokenExpiry.isValid() &&
            accessTokenExpiry > now().addSecs(GoogleAuthManager::expiryMargin.count()))
            return accessTokenValue;
        return std::nullopt;
    }

    void clearAccessToken()
    {
        accessTokenValue.reset();
        accessTokenExpiry = QDateTime();
    }

    void remember(const TokenResponse &response)
    {
        accessTokenValue = response.accessToken;
        // The lifetime counts from the arrival of the answer; without expires_in the default one
        // applies.
        accessTokenExpiry = now().addSecs(response.expiresIn.value_or(GoogleAuthManager::defaultLifetimeSeconds));
        // An answer that names no scopes keeps those already known.
        if (auto granted = response.grantedScopes())
            scopes = std::move(granted);
    }

    // Forgets the tokens and scopes and stops the refresh in flight; what it was to deliver is
    // no longer cached.
    void forgetSession()
    {
        ++generation;
        clearAccessToken();
        scopes.reset();
        if (refresh) {
            // Whoever waits still gets an ending: runRefresh holds its own pointer to this object
            // and settles its result after it is dropped here.
            refresh->stop.request_stop();
            refresh.reset();
        }
    }

    void cancelSignIn()
    {
        if (activeListener) {
            activeListener->cancel();
            activeListener.reset();
        }
    }

    // Keyring work that reads and then changes the saved token runs one piece at a time, so that no
    // save slips in between a read and the delete that depends on it.
    QCoro::Task<SharedResult<void>> takeKeyringTurn()
    {
        // The tail is read and replaced before the first await, so the work queues in the order of
        // the calls: with A running, B waits for A's end and C for B's. The caller must put the
        // returned result into a KeyringTurn at once, as nothing else releases it.
        const SharedResult<void> previous = keyringTail;
        SharedResult<void> mine;
        keyringTail = mine;
        co_await previous.wait();
        co_return mine;
    }

    QCoro::Task<std::optional<QString>> savedRefreshToken(std::stop_token token)
    {
        // Keeps the core alive across the awaits, even when the manager is destroyed meanwhile;
        // the coroutine itself holds only a bare this pointer.
        const auto self = shared_from_this();
        try {
            co_return co_await store->loadRefreshToken(token);
        } catch (const CancellationError &) {
            throw;
        } catch (const CredentialStoreError &error) {
            // A failed read is logged and then looks the same to callers as no saved token. Only a
            // cancellation is passed on.
            qCCritical(authLog, "keyring read failed: status=%d", int(error.status()));
        } catch (const std::exception &error) {
            qCCritical(authLog, "keyring read failed: %s", error.what());
        } catch (...) {
            qCCritical(authLog, "keyring read failed: an unknown error");
        }
        co_return std::nullopt;
    }

    QCoro::Task<QString> accessToken(std::stop_token token)
    {
        const auto self = shared_from_this();
        // The outer optional is empty until the keyring has been read; the inner one is empty when
        // nothing was saved.
        std::optional<std::optional<QString>> saved;
        quint64 readAt = 0;
        // Each read is followed by a fresh look at the cache and the running refresh, since both
        // may have changed during the await. If generation was 4 before the read and is 5 after
        // it, the keyring is read again; after three reads the latest answer is taken, so that the
        // loop ends.
        for (int reads = 0;;) {
            if (const auto cached = cachedToken())
                co_return *cached;
            if (refresh) {
                // The result is copied first because refresh may be reset during the wait. The
                // stop token ends this caller's wait only; the refresh goes on for the others.
                const SharedResult<QString> shared = refresh->result;
                co_return co_await shared.wait(token);
            }
            // A sign-out or sign-in while the keyring was read may have made the answer stale.
            if (saved && (readAt == generation || reads >= 3)) {
                if (!*saved)
                    throw DriveSearchError::notSignedIn();
                const SharedResult<QString> shared = startRefresh(**saved)->result;
                co_return co_await shared.wait(token);
            }
            // Noted before queueing for the turn, so that a change during that wait counts as
            // well.
            readAt = generation;
            {
                // After any keyring change already under way, so that a sign-out's delete is seen.
                const KeyringTurn turn(co_await takeKeyringTurn());
                // The turn ends with this block. Waiting for a refresh while holding it could
                // block forever, because a rejected refresh needs a turn of its own to remove the
                // token.
                saved = co_await savedRefreshToken(token);
            }
            ++reads;
        }
    }

    std::shared_ptr<Refresh> startRefresh(const QString &refreshToken)
    {
        auto started = std::make_shared<Refresh>();
        started->refreshToken = refreshToken;
        started->generation = generation;
        // Set before the work starts: a QCoro task runs at once up to its first suspension, and
        // runRefresh must find itself here when it ends. The local pointer keeps the object for
        // the caller even if refresh is already cleared.
        refresh = started;
        runRefresh(started); // runs on its own: a caller that gives up does not stop it
        return started;
    }

    QCoro::Task<void> runRefresh(std::shared_ptr<Refresh> running)
    {
        const auto self = shared_from_this();
        std::optional<QString> token;
        std::exception_ptr error;
        try {
            token = co_await refreshUsing(running);
        } catch (...) {
            error = std::current_exception();
        }
        // Sign-out may have put a newer refresh in its place meanwhile; that one stays.
        if (refresh == running)
            refresh.reset();
        // Settled only after refresh is cleared, so that a waiter who wakes and asks again does
        // not join this finished one.
        if (error)
            running->result.reject(error);
        else
            running->result.resolve(*token);
    }

    QCoro::Task<QString> refreshUsing(std::shared_ptr<Refresh> running)
    {
        std::optional<TokenResponse> response;
        bool rejected = false;
        try {
            response =
                co_await requestToken(refreshFields(config, running->refreshToken), true, running->stop.get_token());
        } catch (const DriveSearchError &error) {
            if (error.kind() != DriveSearchError::Kind::authorizationExpired)
                throw;
            // co_await is not permitted inside a catch block, so the clean-up is put off until
            // after it.
            rejected = true;
        }
        if (rejected) {
            co_await forgetRejectedSignIn(running);
            throw DriveSearchError::authorizationExpired();
        }
        // Signed out while the answer was on its way: it is not kept.
        if (running->stop.stop_requested())
            throw cancelledRequest();
        // A sign-in completed meanwhile raises generation without stopping this refresh. The
        // waiters then still get their token, but it does not overwrite the newer one in the
        // cache.
        if (running->generation == generation)
            remember(*response);
        co_return response->accessToken;
    }

    QCoro::Task<void> forgetRejectedSignIn(std::shared_ptr<Refresh> running)
    {
        // A newer sign-in's cached token and scopes are left alone.
        if (running->generation == generation) {
            clearAccessToken();
            scopes.reset();
        }
        // Held over the read, the comparison and the delete, so that no sign-in can save its token
        // between them. A failed read gives none, which differs from the rejected token, and
        // nothing is deleted.
        const KeyringTurn turn(co_await takeKeyringTurn());
        // Only the token Google rejected goes: a sign-in meanwhile saved a good one.
        if (co_await savedRefreshToken({}) != running->refreshToken)
            co_return;
        qCCritical(authLog, "token refresh rejected: the saved sign-in was removed");
        try {
            // A failed delete is ignored: the caller learns of the expired sign-in anyway, and
            // another rejection of the same token leads here again.
            co_await store->deleteRefreshToken();
        } catch (...) {
        }
    }

    QCoro::Task<TokenResponse> requestToken(Fields fields, bool retrying, std::stop_token token)
    {
        const auto self = shared_from_this();
        // Each attempt gets a copy of the request, because tokenAttempt moves its own into the
        // transport.
        const HTTPRequest request = HTTPRequest::formPOST(config.tokenEndpoint, fields);
        // Only a refresh is repeated. An authorization code is good for a single use, so its
        // exchange is sent once.
        const RetryPolicy policy = retrying ? retryPolicy : RetryPolicy::never();
        // A named function: GCC 12 mishandles a temporary one converted in the argument list of a coroutine.
        const std::function<QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>>()> attempt =
            [transport = transport, request, token] { return tokenAttempt(transport, request, token); };
        const HTTPAnswer answer = co_await policy.run<HTTPAnswer>(attempt, token);
        if (answer.response.status != 200)
            throw tokenFailure(answer.response.status, answer.body);
        auto response = TokenResponse::decode(answer.body);
        if (!response)
            throw DriveSearchError::badResponse(200, QStringLiteral("The token response was not valid."));
        co_return std::move(*response);
    }

    QCoro::Task<void> signIn(std::optional<QStringList> requestedScopes, std::optional<QString> loginHint,
                             std::stop_token token)
    {
        const auto self = shared_from_this();
        // One sign-in at a time: an earlier one still waiting for its redirect ends here.
        cancelSignIn();
        // The defaults stand in only for absent scopes; an empty list is taken as given.
        const QStringList requested = requestedScopes.value_or(config.scopes);
        // Released on a later turn, so that an answer still being sent to the browser goes out.
        std::shared_ptr<LoopbackRedirectListener> listener(new LoopbackRedirectListener,
                                                           [](LoopbackRedirectListener *finished) {
                                                               finished->cancel();
                                                               finished->deleteLater();
                                                           });
        quint16 port = 0;
        try {
            port = listener->start();
        } catch (const LoopbackListenerError &error) {
            throw DriveSearchError::signInRefused(QStringLiteral("The app could not listen for Google's redirect: ") +
                                                  error.localizedDescription());
        }
        // Set only once the port is open, so a failed start does not look like a waiting sign-in.
        activeListener = listener;
        // completeSignIn compares this with signOuts later to notice a sign-out during its awaits.
        const quint64 session = signOuts;
        std::exception_ptr failure;
        try {
            co_await completeSignIn(listener, port, requested, loginHint, session, token);
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached on success and on failure alike, so the port does not stay open after the
        // sign-in.
        listener->cancel();
        // A newer sign-in may have put its own listener here, and that one must stay.
        if (activeListener == listener)
            activeListener.reset();
        if (failure)
            std::rethrow_exception(failure);
    }

    QCoro::Task<void> completeSignIn(std::shared_ptr<LoopbackRedirectListener> listener, quint16 port,
                                     QStringList requested, std::optional<QString> loginHint, quint64 session,
                                     std::stop_token token)
    {
        // The same text goes into the authorization URL and the code exchange. The port differs
        // from one sign-in to the next, so it is known only after the listener has started.
        const QString redirectURI = QStringLiteral("http://127.0.0.1:%1").arg(port);
        const PKCE pkce;
        // Made anew for each sign-in, so that a redirect belonging to another one is not accepted.
        const QString state = PKCE::randomState();
        // A missing opener counts as a browser that did not open.
        if (!openURL || !co_await openURL(authorizationURL(config, redirectURI, requested, pkce, state, loginHint)))
            throw DriveSearchError::signInRefused(QStringLiteral("The app could not open the browser."));

        const Parameters parameters = co_await waitForRedirect(listener, token);
        // The state first: whoever lacks it can neither end the sign-in nor choose what it reports.
        if (!parameters.contains(QStringLiteral("state")) || parameters.value(QStringLiteral("state")) != state)
            throw DriveSearchError::signInStateMismatch();
        if (parameters.contains(QStringLiteral("error")))
            throw DriveSearchError::signInRefused(parameters.value(QStringLiteral("error")));
        const QString code = parameters.value(QStringLiteral("code"));
        // A missing code reads as an empty text here, so both cases are refused.
        if (code.isEmpty())
            throw DriveSearchError::signInRefused(QStringLiteral("Google returned no authorization code."));

        const TokenResponse response =
            co_await requestToken(exchangeFields(config, code, pkce, redirectURI), false, token);
        // Without a refresh token there is nothing to save. This check and the next come before
        // the save, so a sign-in that fails them leaves an earlier saved one as it was.
        if (!response.refreshToken || response.refreshToken->isEmpty())
            throw DriveSearchError::badResponse(200, QStringLiteral("Google returned no refresh token."));
        if (const auto granted = response.grantedScopes()) {
            // Each requested scope must be granted; further ones do no harm. Asking for a and b
            // and getting only "a" fails, while getting "a b c" passes.
            for (const QString &scope : requested) {
                if (!granted->contains(scope))
                    throw DriveSearchError::scopeNotGranted();
            }
        }
        {
            const KeyringTurn turn(co_await takeKeyringTurn());
            // Signed out since the sign-in began: its deletion must not be undone.
            if (signOuts != session)
                throw CancellationError{};
            bool saved = false;
            try {
                // The caller's stop token is not passed on, so a save that has begun is not broken
                // off by it.
                co_await store->saveRefreshToken(*response.refreshToken);
                saved = true;
            } catch (...) {
            }
            // The store's own error is replaced by one fixed message, and nothing has been cached
            // at this point.
            if (!saved)
                throw DriveSearchError::badResponse(0, GoogleAuthManager::keyringSaveFailed);
        }
        // Signed out while saving: the sign-out's deletion, queued behind the save, removes it.
        if (signOuts != session)
            throw CancellationError{};
        // No await lies between here and the end, so other work cannot see the raised counter with
        // the old token. A refresh begun for the earlier sign-in no longer matches and keeps out
        // of the cache.
        ++generation;
        remember(response);
    }

    // Google's redirect, or the time-out, whichever comes first; returns once both waits ended.
    QCoro::Task<Parameters> waitForRedirect(std::shared_ptr<LoopbackRedirectListener> listener, std::stop_token token)
    {
        SharedResult<Parameters> outcome;
        // Separate from the caller's token, so that either wait can be ended here once the other
        // has settled the outcome.
        std::stop_source children;
        QCoro::Task<void> redirect = awaitRedirect(listener, outcome, children.get_token());
        QCoro::Task<void> timer = awaitTimeout(signInTimeout, outcome, children.get_token());
        std::optional<Parameters> parameters;
        std::exception_ptr failure;
        try {
            parameters = co_await outcome.wait(token);
        } catch (...) {
            failure = std::current_exception();
        }
        // Both waits are stopped and then awaited, also after a failure, so that neither goes on
        // after this call. The failure is held back until then.
        children.request_stop();
        co_await redirect;
        co_await timer;
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*parameters);
    }

    QCoro::Task<void> signOut()
    {
        const auto self = shared_from_this();
        cancelSignIn();
        // Copied before forgetSession clears it, in case it is needed for the revocation.
        const std::optional<QString> cachedAccessToken = accessTokenValue;
        // Raised before the first await, so that a sign-in already queued for the keyring finds
        // out before it saves.
        ++signOuts;
        forgetSession();
        std::optional<QString> saved;
        {
            const KeyringTurn turn(co_await takeKeyringTurn());
            try {
                // A failed read gives none and does not throw, so the delete is still tried.
                saved = co_await savedRefreshToken({});
                co_await store->deleteRefreshToken();
            } catch (...) {
            }
        }
        // The refresh token is preferred, since revoking it ends the access tokens made from it
        // too. The access token serves when no saved one could be read.
        const std::optional<QString> revoked = saved ? saved : cachedAccessToken;
        if (!revoked)
            co_return;
        try {
            // Sent after the turn is released, so that a slow network holds up no keyring work. A
            // failure is dropped, because the local sign-out does not depend on it.
            co_await transport->send(revocationRequest(config, *revoked), {});
        } catch (...) {
        }
    }
};

GoogleAuthManager::GoogleAuthManager(GoogleOAuthConfig config, std::shared_ptr<HTTPTransport> transport,
                                     std::shared_ptr<CredentialStore> store, std::chrono::milliseconds signInTimeout,
                                     Clock now, RetryPolicy retryPolicy, BrowserOpener openURL)
    : m_core(std::make_shared<Core>(std::move(config), std::move(transport), std::move(store), signInTimeout,
                                    std::move(now), std::move(retryPolicy), std::move(openURL)))
{
}

GoogleAuthManager::~GoogleAuthManager()
{
    // Coroutines still running own the core and outlive the manager. The sign-in and the refresh
    // are told to stop, so that they end soon and their waiters get an answer.
    m_core->cancelSignIn();
    if (m_core->refresh) {
        m_core->refresh->stop.request_stop();
        m_core->refresh.reset();
    }
}

QCoro::Task<QString> GoogleAuthManager::accessToken(std::stop_token token)
{
    return m_core->accessToken(std::move(token));
}

void GoogleAuthManager::invalidateAccessToken()
{
    // A refresh in flight goes on, and the next accessToken call joins it; the scopes and the
    // saved token stay.
    m_core->clearAccessToken();
}

QCoro::Task<bool> GoogleAuthManager::hasSavedSignIn()
{
    // A local copy, because this coroutine may outlive the manager and its m_core.
    const auto core = m_core;
    co_return (co_await core->savedRefreshToken({})).has_value();
}

QCoro::Task<void> GoogleAuthManager::signIn(std::optional<QStringList> scopes, std::optional<QString> loginHint,
                                            std::stop_token token)
{
    return m_core->signIn(std::move(scopes), std::move(loginHint), std::move(token));
}

void GoogleAuthManager::cancelSignIn()
{
    m_core->cancelSignIn();
}

QCoro::Task<std::optional<QSet<QString>>> GoogleAuthManager::grantedScopes(std::stop_token token)
{
    const auto core = m_core;
    // Awaited for its effect: a refresh may fill in the scopes, while a cached token returns
    // without a request. It throws when nobody is signed in, and the scopes can still be none
    // afterwards.
    co_await core->accessToken(std::move(token));
    // A copy: QCoro moves from an lvalue handed to co_return.
    co_return std::optional<QSet<QString>>(core->scopes);
}

QCoro::Task<void> GoogleAuthManager::signOut()
{
    return m_core->signOut();
}

bool GoogleAuthManager::isWaitingForSignIn() const
{
    // Stays true during the code exchange and the save as well, until signIn clears the listener.
    return m_core->activeListener != nullptr;
}

} // namespace Pondwick
