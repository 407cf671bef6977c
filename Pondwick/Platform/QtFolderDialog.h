#pragma once

#include "Platform/FolderDialog.h"

namespace Pondwick {

// The desktop's folder dialog (QFileDialog), shown without blocking the event loop.
QCoro::Task<std::optional<QString>> showFolderDialog(FolderDialogRequest request);

} // namespace Pondwick
