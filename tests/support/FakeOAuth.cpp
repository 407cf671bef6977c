/*
 * Plays an OAuth provider from one set of tables that three request handlers share. An
 * authorisation request leaves a code with its redirect URI, challenge and scopes; the token
 * handler looks that code up, checks the rest of the request against it and has issue() make the
 * tokens; revocation marks tokens, and later refreshes are checked against those marks. Used codes
 * and revoked tokens are marked rather than erased, so the lists of issued values stay complete.
 * `consent` and `answers` are read while a request is handled, so a test can change them between
 * two requests.
 */
#include "FakeOAuth.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace Pondwick::Test {

namespace {

FakeResponse jsonAnswer(int status, const QJsonObject &object)
{
    return FakeResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse oauthError(int status, const QString &error, const QString &description = {})
{
    QJsonObject object{{QStringLiteral("error"), error}};
    if (!description.isEmpty())
        object.insert(QStringLiteral("error_description"), description);
    return jsonAnswer(status, object);
}

// The consent screen refuses a malformed request with a page, not with a redirect.
FakeResponse errorPage(const QString &error)
{
    return FakeResponse::text(400, "<html><body>Error 400: " + error.toUtf8() + "</body></html>",
                              "text/html; charset=utf-8");
}

// The S256 challenge of a verifier, computed here on its own.
QString challengeOf(const QString &verifier)
{
    // A SHA-256 hash has 32 bytes, which Base64 writes as 44 characters ending in one "="; without
    // it the challenge has 43. A client that keeps the padding fails the comparison in token().
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A missing field and an empty one both give an empty string; where the difference matters, ask
// hasQueryItem. "+" is not read as a space: "a%2Bb" and "a+b" both give "a+b", and a space has to
// arrive as "%20".
QString decoded(const QUrlQuery &query, const QString &name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

FakeOAuth::FakeOAuth(FakeGoogleServer &server, QString clientID, std::optional<QString> clientSecret)
    : m_server(server), m_clientID(std::move(clientID)), m_clientSecret(std::move(clientSecret))
{
    // The server keeps these handlers and they hold `this`, so this object must stay alive and in
    // place as long as requests can arrive.
    m_server.route("GET", authorizationPath, [this](const RecordedRequest &request) { return authorize(request); });
    m_server.route("POST", tokenPath, [this](const RecordedRequest &request) { return token(request); });
    m_server.route("POST", revocationPath, [this](const RecordedRequest &request) { return revoke(request); });
}

GoogleOAuthConfig FakeOAuth::config() const
{
    return GoogleOAuthConfig{
        .clientID = m_clientID,
        .clientSecret = m_clientSecret,
        .scopes = {GoogleOAuthConfig::metadataReadOnlyScope},
        .authorizationEndpoint = m_server.url(authorizationPath),
        .tokenEndpoint = m_server.url(tokenPath),
        .revocationEndpoint = m_server.url(revocationPath),
    };
}

void FakeOAuth::scriptToken(FakeResponse response)
{
    m_scripted.append(std::move(response));
}

QString FakeOAuth::grantRefreshToken(const QStringList &scopes)
{
    const QString refreshToken = next(QStringLiteral("1//fake-refresh-"));
    m_grants.insert(refreshToken, scopes);
    m_refreshTokens.append(refreshToken);
    return refreshToken;
}

QStringList FakeOAuth::revocations() const
{
    // Read back from the server's record, so clearRequests() empties this list and
    // setRecordsBodies(false) leaves its entries blank.
    QStringList tokens;
    for (const auto &request : m_server.requests("POST", revocationPath))
        tokens.append(decoded(form(request), QStringLiteral("token")));
    return tokens;
}

QList<RecordedRequest> FakeOAuth::authorizationRequests() const
{
    return m_server.requests("GET", authorizationPath);
}

QList<RecordedRequest> FakeOAuth::tokenRequests() const
{
    return m_server.requests("POST", tokenPath);
}

QUrlQuery FakeOAuth::form(const RecordedRequest &request)
{
    return QUrlQuery(QString::fromUtf8(request.body));
}

QStringList FakeOAuth::secrets() const
{
    QStringList found = m_accessTokens + m_refreshTokens + m_codeOrder;
    if (m_clientSecret)
        found.append(*m_clientSecret);
    for (const auto &request : authorizationRequests())
        found.append(decoded(request.query(), QStringLiteral("state")));
    for (const auto &request : tokenRequests()) {
        // Refresh requests carry no verifier and are passed over; a wrong verifier is still
        // listed, since it was sent.
        const QString verifier = decoded(form(request), QStringLiteral("code_verifier"));
        if (!verifier.isEmpty())
            found.append(verifier);
    }
    return found;
}

QString FakeOAuth::next(const QString &prefix)
{
    // One serial runs through codes and both kinds of token, which keeps them distinct within this
    // object. A first sign-in draws 1 for its code, 2 for its refresh token and 3 for its access
    // token.
    return prefix + QString::number(++m_serial) + u'-' + QString::number(QRandomGenerator::global()->generate64(), 36);
}

FakeResponse FakeOAuth::authorize(const RecordedRequest &request)
{
    const QUrlQuery query = request.query();
    const QString redirectURI = decoded(query, QStringLiteral("redirect_uri"));
    if (decoded(query, QStringLiteral("client_id")) != m_clientID)
        return errorPage(QStringLiteral("invalid_client"));
    if (!redirectURI.startsWith(QStringLiteral("http://127.0.0.1:")))
        return errorPage(QStringLiteral("redirect_uri_mismatch"));
    const QString challenge = decoded(query, QStringLiteral("code_challenge"));
    // Skipping empty parts turns a missing scope into an empty list, which the check below
    // refuses; otherwise it would be a list of one empty string and pass.
    const QStringList scopes = decoded(query, QStringLiteral("scope")).split(u' ', Qt::SkipEmptyParts);
    if (decoded(query, QStringLiteral("response_type")) != u"code" ||
        decoded(query, QStringLiteral("code_challenge_method")) != u"S256" || challenge.isEmpty() || scopes.isEmpty())
        return errorPage(QStringLiteral("invalid_request"));
    // Returns before a code is made, so issuedCodes() does not grow for a page left open.
    if (!consent.redirects)
        return FakeResponse::text(200, "<html><body>Choose an account</body></html>", "text/html; charset=utf-8");

    // "+" and "/" as in Google's codes, so that the code survives both encodings on its way back.
    const QString code = next(QStringLiteral("4/0Afake+code-"));
    // Stored before the redirect is built, so the code can be exchanged even if `consent.redirect`
    // leaves it out or changes it. An empty list in `consent.grant` counts as a choice and grants
    // nothing; only an unset one falls back to the requested scopes.
    m_codes.insert(code, Code{redirectURI, challenge, consent.grant.value_or(scopes), false});
    m_codeOrder.append(code);
    const QString state = decoded(query, QStringLiteral("state"));
    const RedirectItems items = consent.redirect
                                    ? consent.redirect(code, state)
                                    : RedirectItems{{QStringLiteral("code"), code}, {QStringLiteral("state"), state}};
    QStringList encoded;
    // Encoding turns "4/0Afake+code-" into "4%2F0Afake%2Bcode-", and StrictMode below takes the
    // query as already encoded.
    for (const auto &[name, value] : items)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    QUrl location(redirectURI);
    location.setQuery(encoded.join(u'&'), QUrl::StrictMode);
    FakeResponse answer = FakeResponse::text(302, {}, "text/html; charset=utf-8");
    answer.withHeader("Location", location.toEncoded());
    return answer;
}

FakeResponse FakeOAuth::token(const RecordedRequest &request)
{
    // Scripted answers come before every check and change no state: a code sent with such a
    // request is not used up and works on the next try.
    if (!m_scripted.isEmpty())
        return m_scripted.takeFirst();
    if (request.header("Content-Type") != QByteArray("application/x-www-form-urlencoded"))
        return oauthError(400, QStringLiteral("invalid_request"), QStringLiteral("Not a form."));
    const QUrlQuery fields = form(request);
    // The rule holds both ways: a client with a secret must send exactly that one, and a client
    // without one must not send the field, not even empty.
    const bool secretMatches = m_clientSecret ? fields.hasQueryItem(QStringLiteral("client_secret")) &&
                                                    decoded(fields, QStringLiteral("client_secret")) == *m_clientSecret
                                              : !fields.hasQueryItem(QStringLiteral("client_secret"));
    if (decoded(fields, QStringLiteral("client_id")) != m_clientID || !secretMatches)
        return oauthError(401, QStringLiteral("invalid_client"), QStringLiteral("Unauthorized"));

    const QString grantType = decoded(fields, QStringLiteral("grant_type"));
    if (grantType == u"authorization_code") {
        const auto found = m_codes.find(decoded(fields, QStringLiteral("code")));
        if (found == m_codes.end() || found->used)
            return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("Malformed auth code."));
        // Marked before the redirect URI and verifier are compared, so a failed attempt uses the
        // code up and a retry with the right verifier gets invalid_grant.
        found->used = true;
        if (decoded(fields, QStringLiteral("redirect_uri")) != found->redirectURI)
            return oauthError(400, QStringLiteral("redirect_uri_mismatch"), QStringLiteral("Bad Request"));
        if (challengeOf(decoded(fields, QStringLiteral("code_verifier"))) != found->challenge)
            return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier."));
        // issue() reads the scopes through this iterator, which stays valid because it adds
        // nothing to `m_codes`.
        return issue(found->scopes, answers.exchangeIssuesRefreshToken, std::nullopt);
    }
    if (grantType == u"refresh_token") {
        const QString refreshToken = decoded(fields, QStringLiteral("refresh_token"));
        if (!m_grants.contains(refreshToken) || m_revoked.contains(refreshToken))
            return oauthError(400, QStringLiteral("invalid_grant"),
                              QStringLiteral("Token has been expired or revoked."));
        // value() hands over a copy, which matters: issue() may insert into `m_grants` while it
        // still uses the scopes, and a reference into the table could dangle. The presented token
        // stays usable even when a new one is issued.
        return issue(m_grants.value(refreshToken), answers.refreshIssuesRefreshToken, refreshToken);
    }
    return oauthError(400, QStringLiteral("unsupported_grant_type"),
                      QStringLiteral("Invalid grant_type: ") + grantType);
}

// Without `refreshToken` this is a code exchange, with it a refresh of that token. The flag
// decides whether the answer names a new refresh token.
FakeResponse FakeOAuth::issue(const QStringList &scopes, bool withRefreshToken, std::optional<QString> refreshToken)
{
    QString newRefreshToken;
    // An exchange makes a refresh token even when the answer will not mention it, because the
    // access token needs an owner. It then appears in issuedRefreshTokens() though the client
    // never received it.
    if (withRefreshToken || !refreshToken)
        newRefreshToken = grantRefreshToken(scopes);
    const QString accessToken = next(QStringLiteral("ya29.fake-access-"));
    m_accessTokens.append(accessToken);
    // On a refresh the presented token is the owner, even if a new one goes out too; revoke()
    // follows this link.
    m_accessOwners.insert(accessToken, refreshToken.value_or(newRefreshToken));

    QJsonObject answer{{QStringLiteral("access_token"), accessToken}, {QStringLiteral("token_type"), "Bearer"}};
    if (answers.expiresIn)
        answer.insert(QStringLiteral("expires_in"), *answers.expiresIn);
    if (answers.reportScopes)
        answer.insert(QStringLiteral("scope"), scopes.join(u' '));
    if (withRefreshToken)
        answer.insert(QStringLiteral("refresh_token"), newRefreshToken);
    return jsonAnswer(200, answer);
}

FakeResponse FakeOAuth::revoke(const RecordedRequest &request)
{
    const QString token = decoded(form(request), QStringLiteral("token"));
    // Revoked tokens keep their entry here, so revoking one twice succeeds both times.
    if (m_grants.contains(token)) {
        // Revoking a refresh token ends its access tokens too.
        m_revoked.insert(token);
        // The table is keyed by access token, so finding those of one owner takes a full pass. A
        // refresh token used for two access tokens ends with three entries in `m_revoked`.
        for (auto it = m_accessOwners.cbegin(); it != m_accessOwners.cend(); ++it) {
            if (it.value() == token)
                m_revoked.insert(it.key());
        }
        return FakeResponse::json(200, "{}");
    }
    // An access token is revoked alone; its refresh token can still get new ones.
    if (m_accessOwners.contains(token)) {
        m_revoked.insert(token);
        return FakeResponse::json(200, "{}");
    }
    return oauthError(400, QStringLiteral("invalid_token"), QStringLiteral("Token expired or revoked"));
}

} // namespace Pondwick::Test
