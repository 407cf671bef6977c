/*
 * Serves the search results to Qt views as a flat list and also reads single results outside a
 * model. Both routes meet in one static lookup by role, so a row and a field map made from the
 * same result agree. A single table of role names feeds both the views and the field maps. Rows
 * change through a full replacement or an append at the end, each wrapped in the begin and end
 * calls Qt requires.
 */
#include "Model/ResultListModel.h"

namespace Pondwick {

namespace {

// Keeps "absent" apart from "zero": a size of 0 gives a valid variant holding 0, while an empty
// optional gives an invalid one.
template<typename T> QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A role must appear both here and in the switch of value(): without a name it is missing from
// fields() and unknown to views, without a case it reads as invalid.
const QHash<int, QByteArray> &names()
{
    static const QHash<int, QByteArray> roles = {
        {ResultListModel::IdRole, "id"},
        {ResultListModel::NameRole, "name"},
        {ResultListModel::MimeTypeRole, "mimeType"},
        {ResultListModel::ModifiedTimeRole, "modifiedTime"},
        {ResultListModel::CreatedTimeRole, "createdTime"},
        {ResultListModel::ViewedByMeTimeRole, "viewedByMeTime"},
        {ResultListModel::ParentIDRole, "parentID"},
        {ResultListModel::OwnerNameRole, "ownerName"},
        {ResultListModel::OwnerIsMeRole, "ownerIsMe"},
        {ResultListModel::WebViewURLRole, "webViewURL"},
        {ResultListModel::DriveIDRole, "driveID"},
        {ResultListModel::DescriptionRole, "description"},
        {ResultListModel::SizeRole, "size"},
        {ResultListModel::CanDownloadRole, "canDownload"},
        {ResultListModel::IsFolderRole, "isFolder"},
        {ResultListModel::IsShortcutRole, "isShortcut"},
        {ResultListModel::IsInSharedDriveRole, "isInSharedDrive"},
        {ResultListModel::UploadFolderIDRole, "uploadFolderID"},
        {ResultListModel::HasDownloadTargetRole, "hasDownloadTarget"},
    };
    return roles;
}

} // namespace

ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void ResultListModel::reset(QList<SearchResult> results)
{
    // Taken before the list is replaced. Swapping 20 results for 20 others resets the views but
    // emits no countChanged.
    const int before = count();
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void ResultListModel::append(const QList<SearchResult> &results)
{
    // An empty insert would announce a last row before the first, such as 20 to 19, which Qt does
    // not allow.
    if (results.isEmpty())
        return;
    // The last row is inclusive: 5 results added to 20 occupy rows 20 to 24. The call must come
    // before the list grows.
    beginInsertRows({}, count(), count() + int(results.size()) - 1);
    m_results.append(results);
    endInsertRows();
    emit countChanged();
}

QVariant ResultListModel::value(const SearchResult &result, int role)
{
    switch (role) {
    case IdRole:
        return result.id;
    case NameRole:
        return result.name;
    case MimeTypeRole:
        return result.mimeType;
    case ModifiedTimeRole:
        return optionalValue(result.modifiedTime);
    case CreatedTimeRole:
        return optionalValue(result.createdTime);
    case ViewedByMeTimeRole:
        return optionalValue(result.viewedByMeTime);
    case ParentIDRole:
        return optionalValue(result.parentID);
    case OwnerNameRole:
        return result.owner ? QVariant(result.owner->name) : QVariant();
    case OwnerIsMeRole:
        return result.owner ? QVariant(result.owner->isMe) : QVariant();
    case WebViewURLRole:
        return result.webViewURL ? QVariant(result.webViewURL->url()) : QVariant();
    case DriveIDRole:
        return optionalValue(result.driveID);
    case DescriptionRole:
        return optionalValue(result.description);
    case SizeRole:
        return optionalValue(result.size);
    case CanDownloadRole:
        return result.canDownload;
    case IsFolderRole:
        return result.isFolder();
    case IsShortcutRole:
        return result.isShortcut();
    case IsInSharedDriveRole:
        return result.isInSharedDrive();
    case UploadFolderIDRole:
        return optionalValue(result.uploadFolderID());
    case HasDownloadTargetRole:
        return result.downloadTarget().has_value();
    // Also reached for Qt's built-in roles, such as the display role.
    default:
        return {};
    }
}

QVariantMap ResultListModel::fields(const SearchResult &result)
{
    QVariantMap map;
    // Absent optional fields still get their key, with an invalid value.
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), value(result, it.key()));
    return map;
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    return value(m_results.at(index.row()), role);
}

QHash<int, QByteArray> ResultListModel::roleNames() const
{
    return names();
}

} // namespace Pondwick
