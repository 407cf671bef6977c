#pragma once

#include <QLoggingCategory>

namespace Pondwick {

// The desktop services. Their lines go to the settings' area ("pondwick.settings"), which owns the
// global shortcut that the X11 grab serves.
Q_DECLARE_LOGGING_CATEGORY(platformLog)

} // namespace Pondwick
