#include "Shell/FileDropTarget.h"

#include <QMimeData>
#include <QUrl>

namespace Pondwick {

QStringList FileDropTarget::files(const QMimeData &data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl &url : data.urls()) {
        // A file on another computer is no local file.
        if (url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace Pondwick
