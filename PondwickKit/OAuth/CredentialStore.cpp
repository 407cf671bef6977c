/*
 * Builds the store's error; what() carries the status but leaves out the message.
 */
#include "CredentialStore.h"

namespace Pondwick {

CredentialStoreError::CredentialStoreError(qint32 status, QString message)
    : m_status(status), m_message(std::move(message)),
      m_what(QStringLiteral("CredentialStoreError(status: %1)").arg(status).toUtf8())
{
}

} // namespace Pondwick
