#pragma once

#include "Drive/DriveSearchError.h"
#include "Model/UploadQueue.h"

#include <exception>

namespace Pondwick {

// The English sentence shown for a service error.
QString userMessage(const DriveSearchError &error);

// The sentence a failed download's row and the note line show.
QString downloadMessage(const std::exception_ptr &error);

// The sentence a failed upload's row shows.
QString uploadMessage(const std::exception_ptr &error, const UploadQueue::Destination &destination);
// The note of a finished upload whose move to the trash failed.
QString uploadRemoveMessage(const std::exception_ptr &error);

} // namespace Pondwick
