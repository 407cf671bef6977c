/*
 * Defines the logging category that filter rules address as "pondwick.settings".
 */
#include "Settings/SettingsLog.h"

namespace Pondwick {

Q_LOGGING_CATEGORY(settingsLog, "pondwick.settings")

} // namespace Pondwick
