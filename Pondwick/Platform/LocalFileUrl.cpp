#include "Platform/LocalFileUrl.h"

#include <QDir>
#include <QSysInfo>

namespace Pondwick {

std::optional<QString> localFilePath(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    const bool here = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                      host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    if (!here)
        return std::nullopt;
    // The path alone: QUrl::toLocalFile() would keep a host as a network share ("//localhost/…").
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return QDir::cleanPath(path);
}

} // namespace Pondwick
