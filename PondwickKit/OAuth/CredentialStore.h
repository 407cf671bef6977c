#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <stop_token>

namespace Pondwick {

// A failure of the place where the refresh token is kept. Two errors are equal when their statuses
// are; the message is the store's own description, for the log.
class CredentialStoreError : public std::exception {
public:
    explicit CredentialStoreError(qint32 status, QString message = {});

    qint32 status() const { return m_status; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const CredentialStoreError &other) const { return m_status == other.m_status; }

private:
    qint32 m_status;
    QString m_message;
    QByteArray m_what;
};

// Keeps the one secret that outlives the process: the Google refresh token. Every operation
// throws CredentialStoreError on failure and CancellationError when its token has stopped before
// it began or while it was being awaited (a keyring call already sent still completes).
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The saved token, or none when nothing (or nothing readable as text) is saved.
    virtual QCoro::Task<std::optional<QString>> loadRefreshToken(std::stop_token token = {}) = 0;
    // Saves the token, replacing any earlier one.
    virtual QCoro::Task<void> saveRefreshToken(QString refreshToken, std::stop_token token = {}) = 0;
    // Removes the saved token; removing a token that is not there succeeds.
    virtual QCoro::Task<void> deleteRefreshToken(std::stop_token token = {}) = 0;
};

} // namespace Pondwick
