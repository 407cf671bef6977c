#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Pondwick {

// The path of the local file a URL names, cleaned: only a file: URL naming this computer (no host,
// "localhost" or this computer's host name) with an absolute path. None for any other URL, also
// for one without a scheme: a bare path is no file URL.
std::optional<QString> localFilePath(const QUrl &url);

} // namespace Pondwick
