#pragma once

#include <QLoggingCategory>

namespace Pondwick {

// The app model: searches, sign-in, downloads, links.
Q_DECLARE_LOGGING_CATEGORY(searchLog)
// The upload queue.
Q_DECLARE_LOGGING_CATEGORY(uploadLog)

} // namespace Pondwick
