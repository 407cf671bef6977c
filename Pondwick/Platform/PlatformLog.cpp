/*
 * Defines the logging category that the desktop services write to.
 */
#include "Platform/PlatformLog.h"

namespace Pondwick {

Q_LOGGING_CATEGORY(platformLog, "pondwick.settings")

} // namespace Pondwick
