#pragma once

#include "FakeGoogleServer.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace Pondwick::Test {

// Google's three OAuth endpoints on a FakeGoogleServer. The authorisation endpoint plays the
// consent screen: it checks the request and answers with a redirect to the loopback address that
// carries a fresh code and the request's state. The token endpoint exchanges a code only for the
// client, redirect URI and PKCE verifier it was issued for, refreshes known refresh tokens, and
// answers every mistake as Google does (invalid_client, invalid_grant, ...). The revocation
// endpoint revokes refresh and access tokens. Tests script the consent and the answers.
class FakeOAuth {
public:
    static inline const QString authorizationPath = QStringLiteral("/o/oauth2/v2/auth");
    static inline const QString tokenPath = QStringLiteral("/token");
    static inline const QString revocationPath = QStringLiteral("/revoke");

    using RedirectItems = QList<QPair<QString, QString>>;

    // What the consent screen does with each authorisation request.
    struct Consent {
        bool redirects = true; // false: the page stays open and nothing comes back
        // The query of the redirect, from the fresh code and the request's state; none: code, state.
        std::function<RedirectItems(const QString &code, const QString &state)> redirect;
        std::optional<QStringList> grant; // the scopes granted; none: every scope requested
    };

    // How the token endpoint words its successful answers.
    struct Answers {
        std::optional<qint64> expiresIn = 3600; // none: no "expires_in"
        bool reportScopes = true;               // a "scope" field naming the grant
        bool exchangeIssuesRefreshToken = true;
        bool refreshIssuesRefreshToken = false;
    };

    FakeOAuth(FakeGoogleServer &server, QString clientID = QStringLiteral("fake-client.apps.example"),
              std::optional<QString> clientSecret = QStringLiteral("fake-client-secret"));

    // The client on this server's endpoints, asking for read-only metadata by default.
    GoogleOAuthConfig config() const;

    Consent consent;
    Answers answers;

    // Answers the token endpoint gives, in order, before it answers as itself again.
    void scriptToken(FakeResponse response);

    // A refresh token as if a sign-in had granted these scopes earlier.
    QString grantRefreshToken(const QStringList &scopes);

    bool isRevoked(const QString &token) const { return m_revoked.contains(token); }
    QStringList revocations() const; // the "token" of each revocation request, in order
    QList<RecordedRequest> authorizationRequests() const;
    QList<RecordedRequest> tokenRequests() const;
    // The form fields of a token request.
    static QUrlQuery form(const RecordedRequest &request);

    QStringList issuedAccessTokens() const { return m_accessTokens; }
    QStringList issuedRefreshTokens() const { return m_refreshTokens; }
    QStringList issuedCodes() const { return m_codeOrder; }
    // Every secret that went over the wire: the client secret, codes, states, verifiers and tokens.
    QStringList secrets() const;

private:
    struct Code {
        QString redirectURI;
        QString challenge;
        QStringList scopes;
        bool used = false;
    };

    FakeResponse authorize(const RecordedRequest &request);
    FakeResponse token(const RecordedRequest &request);
    FakeResponse revoke(const RecordedRequest &request);
    FakeResponse issue(const QStringList &scopes, bool withRefreshToken, std::optional<QString> refreshToken);
    QString next(const QString &prefix);

    FakeGoogleServer &m_server;
    QString m_clientID;
    std::optional<QString> m_clientSecret;
    QList<FakeResponse> m_scripted;
    QHash<QString, Code> m_codes;
    QStringList m_codeOrder;
    QHash<QString, QStringList> m_grants;   // refresh token → scopes
    QHash<QString, QString> m_accessOwners; // access token → its refresh token
    QStringList m_accessTokens;
    QStringList m_refreshTokens;
    QSet<QString> m_revoked;
    int m_serial = 0;
};

} // namespace Pondwick::Test
