#pragma once

#include "Platform/FileDialogs.h"

namespace Pondwick {

// The desktop's file dialogs (QFileDialog), shown without modality.
FileDialogs qtFileDialogs();

} // namespace Pondwick
