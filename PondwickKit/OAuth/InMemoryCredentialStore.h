#pragma once

#include "CredentialStore.h"

#include <map>

namespace Pondwick {

// Keeps the token in memory, for tests; each operation can be made to fail.
class InMemoryCredentialStore : public CredentialStore {
public:
    enum class Operation { load, save, remove };

    explicit InMemoryCredentialStore(std::optional<QString> refreshToken = std::nullopt);

    QCoro::Task<std::optional<QString>> loadRefreshToken(std::stop_token token = {}) override;
    QCoro::Task<void> saveRefreshToken(QString refreshToken, std::stop_token token = {}) override;
    QCoro::Task<void> deleteRefreshToken(std::stop_token token = {}) override;

    // The token as saved, without going through an operation.
    const std::optional<QString> &storedToken() const { return m_token; }
    // From now on the operation throws this error (none: it succeeds again).
    void setFailure(Operation operation, std::optional<CredentialStoreError> error);

private:
    void throwIfFailing(Operation operation) const;

    std::optional<QString> m_token;
    std::map<Operation, CredentialStoreError> m_failures;
};

} // namespace Pondwick
