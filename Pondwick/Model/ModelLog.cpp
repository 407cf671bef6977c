/*
 * Defines the logging categories that the header declares for the model's code.
 */
#include "Model/ModelLog.h"

namespace Pondwick {

Q_LOGGING_CATEGORY(searchLog, "pondwick.search")
Q_LOGGING_CATEGORY(uploadLog, "pondwick.upload")

} // namespace Pondwick
