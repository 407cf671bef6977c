#pragma once

#include "Texts/PlatformTexts.h"

#include "Drive/HTTPTransport.h"
#include "Drive/RetryPolicy.h"
#include "OAuth/AuthManaging.h"
#include "OAuth/CredentialStore.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Pondwick {

// The sign-in manager of the application: the browser sign-in (OAuth 2.0 authorisation code with
// PKCE and a loopback redirect), the saved refresh token, the cached access token with one shared
// refresh, and sign-out with revocation. Lives on the main thread; every call may interleave with
// the others at its awaits, so each step re-reads the state it depends on.
class GoogleAuthManager : public AuthManaging {
public:
    using Clock = std::function<QDateTime()>;
    // Opens the page in the user's browser; false when it could not.
    using BrowserOpener = std::function<QCoro::Task<bool>(QUrl)>;

    // A successful answer of the token endpoint.
    struct TokenResponse {
        QString accessToken;
        std::optional<qint64> expiresIn; // seconds
        std::optional<QString> refreshToken;
        std::optional<QString> scope; // separated by spaces

        // None when Google named no scope.
        std::optional<QSet<QString>> grantedScopes() const;
        // None unless the body is a JSON object with a text "access_token" and fields of the right types.
        static std::optional<TokenResponse> decode(const QByteArray &body);
    };

    // An error answer of the token endpoint.
    struct TokenError {
        std::optional<QString> error;
        std::optional<QString> errorDescription;

        // Both fields none when the body is not such an object.
        static TokenError decode(const QByteArray &body);
    };

    static constexpr std::chrono::seconds defaultSignInTimeout{300};
    // A cached token is handed out only while it stays valid longer than this.
    static constexpr std::chrono::seconds expiryMargin{60};
    static constexpr qint64 defaultLifetimeSeconds = 3600;

    // The message of the sign-in error when the refresh token cannot be saved.
    static inline const QString &keyringSaveFailed = PlatformTexts::keyringSaveFailed;

    // Performs no I/O. signInTimeout bounds the wait for Google's redirect (defaultSignInTimeout in
    // the application); now is the clock of token expiry (currentTime); retryPolicy governs the
    // repetition of refresh requests (RetryPolicy::standard()); openURL is awaited with the
    // authorisation page of each sign-in.
    GoogleAuthManager(GoogleOAuthConfig config, std::shared_ptr<HTTPTransport> transport,
                      std::shared_ptr<CredentialStore> store, std::chrono::milliseconds signInTimeout, Clock now,
                      RetryPolicy retryPolicy, BrowserOpener openURL);
    // Ends a waiting sign-in and stops the shared refresh; coroutines still running keep what they
    // need alive and end on their own.
    ~GoogleAuthManager() override;

    GoogleAuthManager(const GoogleAuthManager &) = delete;
    GoogleAuthManager &operator=(const GoogleAuthManager &) = delete;

    static QDateTime currentTime() { return QDateTime::currentDateTimeUtc(); }

    // AccessTokenProviding: a cached token while it is valid for more than a minute, otherwise one
    // refresh shared by every caller. Throws notSignedIn when no sign-in is saved,
    // authorizationExpired when Google rejected the saved one (which is then deleted). A caller whose
    // token stops leaves with CancellationError; the refresh goes on for the others.
    QCoro::Task<QString> accessToken(std::stop_token token = {}) override;
    // The next accessToken() refreshes.
    void invalidateAccessToken() override;

    // AuthManaging.
    QCoro::Task<bool> hasSavedSignIn() override;
    // Returns when the new refresh token is saved and an access token is cached. Throws
    // DriveSearchError, or CancellationError when cancelSignIn(), signOut(), a newer signIn() or the
    // token ends it while it waits for Google's redirect, and when signOut() comes later still.
    QCoro::Task<void> signIn(std::optional<QStringList> scopes = std::nullopt,
                             std::optional<QString> loginHint = std::nullopt, std::stop_token token = {}) override;
    void cancelSignIn() override;
    // Refreshes first when no valid token is cached.
    QCoro::Task<std::optional<QSet<QString>>> grantedScopes(std::stop_token token = {}) override;
    QCoro::Task<void> signOut() override;

    // A browser sign-in waits for, or has just received, Google's redirect.
    bool isWaitingForSignIn() const;

private:
    class Core;
    std::shared_ptr<Core> m_core;
};

} // namespace Pondwick
