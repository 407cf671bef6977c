#pragma once

#include "Model/DownloadQueue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// A result's context menu, built from the result and its download state each time it opens: the
// result rows and the start screen's most recent file open the same one.
class ResultMenuItems : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Command { Download, Reveal, StopDownload, CopyLink };
    Q_ENUM(Command)

    struct Item {
        Command command;
        QString title;
        bool operator==(const Item &) const = default;
    };

    using QObject::QObject;

    // Download (or Show in File Manager, or Stop Download, by the download) for a file with
    // content or with a recorded download; Copy Link for a file with a link.
    static QList<Item> items(bool hasDownloadTarget, bool hasWebLink, std::optional<DownloadQueue::StateKind> download);

    // The same by the row's download state as the result list's downloadState role gives it: records
    // with "command" (a Command value) and "title".
    Q_INVOKABLE static QVariantList forRow(bool hasDownloadTarget, bool hasWebLink, const QVariantMap &downloadState);
};

} // namespace Pondwick
