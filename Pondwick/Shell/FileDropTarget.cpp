/*
 * Filters dragged URLs down to the ones localFilePath can turn into a local path, keeping their
 * order and any duplicates.
 */
#include "Shell/FileDropTarget.h"

#include "Platform/LocalFileUrl.h"

#include <QMimeData>
#include <QUrl>

namespace Pondwick {

QStringList FileDropTarget::files(const QMimeData &data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl &url : data.urls()) {
        if (const auto path = localFilePath(url))
            paths.append(*path);
    }
    return paths;
}

} // namespace Pondwick
