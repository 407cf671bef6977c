#pragma once

#include "Models.h"

namespace Pondwick::DriveWebSearch {

// Google Drive's web search page.
const QString &baseURL();

// The browser link for the same search; none for blank text.
std::optional<QUrl> url(const QString &text, FileTypeFilter fileType);

} // namespace Pondwick::DriveWebSearch
