/*
 * Defines the logging category that the sign-in code writes to.
 */
#include "AuthLog.h"

namespace Pondwick {

Q_LOGGING_CATEGORY(authLog, "pondwick.auth")

} // namespace Pondwick
