#pragma once

#include "Drive/DriveSearchError.h"

namespace Pondwick {

// The English sentence shown for a service error.
QString userMessage(const DriveSearchError &error);

} // namespace Pondwick
