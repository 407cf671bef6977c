#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"
#include "Model/UploadQueue.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace Pondwick {

// The plain values the views hand the row presenters, read back into the program's types. A
// record arrives as a map or as an object with one property per field (a list delegate's model
// data), keyed by the list models' role names; an absent or empty value means "none".
struct RowValues {
    // One field of a record; invalid when the record lacks it.
    static QVariant field(const QVariant &record, const char *name);
    // A JavaScript value from QML as the plain value it holds.
    static QVariant plain(const QVariant &value);

    // A result row's file: the roles of the result list. Whether it can be downloaded comes from
    // `hasDownloadTarget`, so the rebuilt file answers downloadTarget() as the original did.
    static SearchResult searchResult(const QVariant &record);
    // A folder path, root first: records with `name`, `webViewURL` and `isSharedDriveRoot`.
    static QList<FolderInfo> folderPath(const QVariant &list);
    // A download state as AppModel::downloadState() gives it: none for an empty record.
    static std::optional<DownloadQueue::State> downloadState(const QVariant &record);
    // A byte count; none when absent or not a number.
    static std::optional<qint64> size(const QVariant &value);
    // An upload row's item: the roles of the upload queue.
    static UploadQueue::Item uploadItem(const QVariant &record);
};

} // namespace Pondwick
