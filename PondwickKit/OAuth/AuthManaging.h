#pragma once

#include "Drive/DriveServices.h"

#include <QSet>
#include <QStringList>

#include <optional>

namespace Pondwick {

// What the application asks of the sign-in manager; GoogleAuthManager implements it, tests fake it.
class AuthManaging : public AccessTokenProviding {
public:
    // A refresh token is saved (a keyring read, no network); false when the keyring cannot be read.
    virtual QCoro::Task<bool> hasSavedSignIn() = 0;
    // A browser sign-in; scopes none = the configuration's default scopes.
    virtual QCoro::Task<void> signIn(std::optional<QStringList> scopes, std::optional<QString> loginHint,
                                     std::stop_token token) = 0;
    // Ends a running browser sign-in with CancellationError.
    virtual void cancelSignIn() = 0;
    // The scopes Google last reported as granted; none when not yet reported.
    virtual QCoro::Task<std::optional<QSet<QString>>> grantedScopes(std::stop_token token) = 0;
    // Forgets everything, deletes the saved token and asks Google to revoke it; never fails.
    virtual QCoro::Task<void> signOut() = 0;
};

} // namespace Pondwick
