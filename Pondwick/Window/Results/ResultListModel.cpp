#include "Window/Results/ResultListModel.h"

#include "Model/AppModel.h"
#include "Window/Kit/QmlValues.h"

#include <algorithm>

namespace Pondwick {

namespace {

template<typename T> QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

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
        {ResultListModel::DownloadStateRole, "downloadState"},
        {ResultListModel::RowActionsRole, "rowActions"},
        {ResultListModel::FolderPathRole, "folderPath"},
    };
    return roles;
}

} // namespace

ResultListModel::ResultListModel(AppModel *model, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_results(model->results())
{
    connect(model, &AppModel::resultsChanged, this, &ResultListModel::follow);
    const QList<int> downloadRoles{DownloadStateRole, RowActionsRole};
    connect(model->downloads(), &DownloadQueue::stateChanged, this, [this, downloadRoles](const QString &id) {
        changed([&](const SearchResult &result) { return result.id == id; }, downloadRoles);
    });
    connect(model->downloads(), &DownloadQueue::cleared, this,
            [this, downloadRoles] { changed([](const SearchResult &) { return true; }, downloadRoles); });
    connect(model->folderPaths(), &FolderPaths::pathChanged, this, [this](const QString &folderID) {
        changed([&](const SearchResult &result) { return result.parentID == folderID; }, {FolderPathRole});
    });
    connect(model->folderPaths(), &FolderPaths::cleared, this,
            [this] { changed([](const SearchResult &) { return true; }, {FolderPathRole}); });
}

void ResultListModel::follow()
{
    const QList<SearchResult> &shown = m_model->results();
    if (shown == m_results)
        return;
    const int before = count();
    if (shown.size() > m_results.size() && std::equal(m_results.cbegin(), m_results.cend(), shown.cbegin())) {
        beginInsertRows({}, before, int(shown.size()) - 1);
        m_results = shown;
        endInsertRows();
    } else {
        beginResetModel();
        m_results = shown;
        endResetModel();
    }
    if (count() != before)
        emit countChanged();
}

void ResultListModel::changed(const std::function<bool(const SearchResult &)> &matches, const QList<int> &roles)
{
    for (int row = 0; row < count(); ++row) {
        if (matches(m_results.at(row)))
            emit dataChanged(index(row), index(row), roles);
    }
}

QVariant ResultListModel::value(const SearchResult &result, int role) const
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
    case DownloadStateRole:
        return QmlValues::downloadState(m_model->downloads()->state(result.id));
    case RowActionsRole:
        return QmlValues::rowActions(m_model->rowActions(result));
    case FolderPathRole:
        return QmlValues::folderPath(m_model->folderPath(result));
    default:
        return {};
    }
}

QVariantMap ResultListModel::fields(const SearchResult &result) const
{
    QVariantMap map;
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), value(result, it.key()));
    return map;
}

int ResultListModel::indexOf(const QString &id) const
{
    const auto found = std::ranges::find_if(m_results, [&](const SearchResult &result) { return result.id == id; });
    return found == m_results.end() ? -1 : int(found - m_results.begin());
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    return value(m_results.at(index.row()), role);
}

const QHash<int, QByteArray> &ResultListModel::roles()
{
    return names();
}

QHash<int, QByteArray> ResultListModel::roleNames() const
{
    return names();
}

} // namespace Pondwick
