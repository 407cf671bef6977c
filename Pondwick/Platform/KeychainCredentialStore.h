#pragma once

#include "OAuth/CredentialStore.h"

#include <QString>

namespace Pondwick {

// Keeps the refresh token as one item of the desktop's keyring (the Secret Service), identified
// by a service and an account name. Every call is asynchronous and talks to the keyring afresh;
// the plain-text fallback of the keyring library stays off.
class KeychainCredentialStore : public CredentialStore {
public:
    static constexpr QLatin1String refreshTokenAccount{"google-refresh-token"};

    KeychainCredentialStore(QString service, QString account);

    // The store of the application: its service name and the refresh-token account.
    static KeychainCredentialStore forApplication();
    // The application's identifier: the reversed organisation domain followed by the application
    // name ("org.example.Name"), or "Pondwick" when the application does not set both.
    static QString applicationService();

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

    QCoro::Task<std::optional<QString>> loadRefreshToken(std::stop_token token = {}) override;
    QCoro::Task<void> saveRefreshToken(QString refreshToken, std::stop_token token = {}) override;
    QCoro::Task<void> deleteRefreshToken(std::stop_token token = {}) override;

private:
    QString m_service;
    QString m_account;
};

} // namespace Pondwick
