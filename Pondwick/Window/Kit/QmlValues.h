#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"

#include <QVariantList>
#include <QVariantMap>

// The model's values as QML reads them: no std::optional, plain maps, lists and enumeration values.
namespace Pondwick::QmlValues {

// Empty when the row has no download; else "kind" (a DownloadQueue.StateKind value) and, by
// kind, "fraction" (0 to 1, absent while the size is unknown), "file" or "message".
QVariantMap downloadState(const DownloadQueue::State *state);

// One map per folder, root first: "name", "displayName", "isSharedDriveRoot" and "webViewURL"
// (absent without a link).
QVariantList folderPath(const QList<FolderInfo> &folders);

// The AppModel.RowAction values, in order.
QVariantList rowActions(const QList<AppModel::RowAction> &actions);

} // namespace Pondwick::QmlValues
