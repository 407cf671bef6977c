/*
 * Holds one refresh token in a member behind the coroutine interface of CredentialStore. Each
 * operation first checks its stop token, then a failure set through setFailure(), and only then
 * touches the stored token, so a cancelled or failing call leaves it unchanged.
 */
#include "InMemoryCredentialStore.h"

#include "Async/Cancellation.h"

namespace Pondwick {

InMemoryCredentialStore::InMemoryCredentialStore(std::optional<QString> refreshToken) : m_token(std::move(refreshToken))
{
}

QCoro::Task<std::optional<QString>> InMemoryCredentialStore::loadRefreshToken(std::stop_token token)
{
    throwIfCancelled(token);
    throwIfFailing(Operation::load);
    // A copy: QCoro moves from an lvalue handed to co_return.
    co_return std::optional<QString>(m_token);
}

QCoro::Task<void> InMemoryCredentialStore::saveRefreshToken(QString refreshToken, std::stop_token token)
{
    throwIfCancelled(token);
    throwIfFailing(Operation::save);
    m_token = std::move(refreshToken);
    co_return;
}

QCoro::Task<void> InMemoryCredentialStore::deleteRefreshToken(std::stop_token token)
{
    throwIfCancelled(token);
    throwIfFailing(Operation::remove);
    m_token.reset();
    co_return;
}

void InMemoryCredentialStore::setFailure(Operation operation, std::optional<CredentialStoreError> error)
{
    // Erased first because emplace() keeps an existing entry, so a second error for the same
    // operation would otherwise be dropped.
    m_failures.erase(operation);
    if (error)
        m_failures.emplace(operation, *error);
}

void InMemoryCredentialStore::throwIfFailing(Operation operation) const
{
    if (auto found = m_failures.find(operation); found != m_failures.end())
        throw found->second;
}

} // namespace Pondwick
