#pragma once

#include <QLoggingCategory>

namespace Pondwick {

// Sign-in, tokens and the keyring. Never log a token, a code, a verifier or a secret here.
Q_DECLARE_LOGGING_CATEGORY(authLog)

} // namespace Pondwick
