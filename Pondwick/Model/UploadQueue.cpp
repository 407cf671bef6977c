#include "Model/UploadQueue.h"

namespace Pondwick {

bool UploadQueue::State::isActive() const
{
    switch (kind) {
    case StateKind::queued:
    case StateKind::waitingForAccess:
    case StateKind::uploading:
    case StateKind::removing:
        return true;
    case StateKind::finished:
    case StateKind::removed:
    case StateKind::failed:
        break;
    }
    return false;
}

bool UploadQueue::State::operator==(const State &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case StateKind::uploading:
        return fraction == other.fraction;
    case StateKind::finished:
    case StateKind::removing:
        return file == other.file;
    case StateKind::failed:
        return message == other.message;
    default:
        return true;
    }
}

std::optional<QString> UploadQueue::Destination::parentID() const
{
    return kind == Kind::folder ? std::optional(id) : std::nullopt;
}

UploadQueue::UploadQueue(std::shared_ptr<DriveUploadService> service, Clock now, std::shared_ptr<FileAccess> fileAccess,
                         QObject *parent)
    : QAbstractListModel(parent), ensureAccess([](bool, std::stop_token) -> QCoro::Task<void> { co_return; }),
      m_service(std::move(service)), m_now(std::move(now)), m_fileAccess(std::move(fileAccess))
{
}

void UploadQueue::cancel(const QUuid &id)
{
    if (m_current && m_current->id == id)
        m_current->task.cancel();
    const int row = indexOf(id);
    if (row >= 0 && m_items.at(row).state.isActive()) {
        m_items[row].state = State::failed(QStringLiteral("Stopped."));
        m_items[row].endedAt = m_now();
        changed(row);
    }
    closeFile(id);
}

void UploadQueue::clearEnded(const QDateTime &before)
{
    QList<QUuid> ended;
    for (const auto &item : std::as_const(m_items)) {
        if (item.endedAt && *item.endedAt < before)
            ended.append(item.id);
    }
    for (const auto &id : std::as_const(ended))
        closeFile(id);
    for (const auto &id : std::as_const(ended)) {
        const int row = indexOf(id);
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
    emit itemsChanged();
}

int UploadQueue::indexOf(const QUuid &id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return -1;
}

void UploadQueue::changed(int row)
{
    emit dataChanged(index(row), index(row));
    emit itemsChanged();
}

void UploadQueue::closeFile(const QUuid &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    const QString file = m_items.at(row).file;
    if (!m_scopedFiles.contains(file))
        return;
    for (const auto &other : m_items) {
        if (other.id != id && other.file == file && other.state.isActive())
            return; // the last active item for the file closes it
    }
    m_fileAccess->close(file);
    m_scopedFiles.remove(file);
}

int UploadQueue::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant UploadQueue::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case NameRole:
        return item.name;
    case MimeTypeRole:
        return item.mimeType;
    case StateRole:
        return QVariant::fromValue(item.state.kind);
    case FractionRole:
        return item.state.fraction;
    case MessageRole:
        return item.state.message;
    case WebViewURLRole:
        return item.state.file && item.state.file->webViewURL ? QVariant(*item.state.file->webViewURL) : QVariant();
    case DestinationNameRole:
        return item.destination.name;
    case IsFolderDestinationRole:
        return item.destination.kind == Destination::Kind::folder;
    case NoteRole:
        return item.note ? QVariant(*item.note) : QVariant();
    case EndedAtRole:
        return item.endedAt ? QVariant(*item.endedAt) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> UploadQueue::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {MimeTypeRole, "mimeType"},
        {StateRole, "state"},
        {FractionRole, "fraction"},
        {MessageRole, "message"},
        {WebViewURLRole, "webViewURL"},
        {DestinationNameRole, "destinationName"},
        {IsFolderDestinationRole, "isFolderDestination"},
        {NoteRole, "note"},
        {EndedAtRole, "endedAt"},
    };
}

} // namespace Pondwick
