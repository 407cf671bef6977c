#pragma once

#include <QLoggingCategory>

namespace Pondwick {

// The settings and the global shortcut.
Q_DECLARE_LOGGING_CATEGORY(settingsLog)

} // namespace Pondwick
