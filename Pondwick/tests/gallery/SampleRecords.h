#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"
#include "Model/UploadQueue.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace Pondwick::Gallery {

// The gallery's sample records, written in QML, read into the program's types. A record is a map
// (or an object with one property per field) keyed by the field names; an absent or empty value
// means "none".
struct SampleRecords {
    // One field of a record; invalid when the record lacks it.
    static QVariant field(const QVariant &record, const char *name);
    // A JavaScript value from QML as the plain value it holds.
    static QVariant plain(const QVariant &value);

    // A Drive file. Whether it can be downloaded comes from `hasDownloadTarget`, so the file
    // answers downloadTarget() as the sample says.
    static SearchResult searchResult(const QVariant &record);
    // A folder path, root first: records with `name`, `webViewURL` and `isSharedDriveRoot`.
    static QList<FolderInfo> folderPath(const QVariant &list);
    // A download state: kind (a DownloadQueue.StateKind value), fraction, file, message; none for
    // an empty record.
    static std::optional<DownloadQueue::State> downloadState(const QVariant &record);
    // A byte count; none when absent or not a number.
    static std::optional<qint64> size(const QVariant &value);
    // An upload queue's item: id, name, mimeType, isFolderDestination, destinationName, note,
    // webViewURL, state (an UploadQueue.StateKind value), fraction, message.
    static UploadQueue::Item uploadItem(const QVariant &record);
};

} // namespace Pondwick::Gallery
