/*
 * Holds the upload rows and drives them through their states with coroutines. Adding or retrying
 * queues an item and wakes a single worker, which takes queued items one by one through access,
 * transfer and a recorded ending. Trashing a finished file runs as a separate task beside the
 * worker. The list can change at each suspension, so the coroutines carry item ids and look the
 * row up again afterwards. After a wait they must also check the task's stop token before touching
 * members, because a stop there means the queue is being destroyed.
 */
#include "Model/UploadQueue.h"

#include "Async/Settled.h"
#include "Drive/DriveSearchError.h"
#include "Drive/FileError.h"
#include "Drive/TransportError.h"
#include "Model/ErrorMessages.h"
#include "Model/ModelLog.h"
#include "Platform/LocalFileUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace Pondwick {

namespace {

const QString genericMimeType = QStringLiteral("application/octet-stream");

// The local file an entry names: an absolute path, or a file: URL on this computer.
std::optional<QString> localPath(const QString &entry)
{
    // Tested first because a file: URL would not pass the absolute path test below. The scheme
    // matches in any case, so "FILE:" works too.
    if (entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return localFilePath(QUrl(entry));
    const QString &path = entry;
    // A relative path would depend on the working directory, so it is refused.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // Different spellings of a path become one, so "/tmp/a/../b.txt" gives "/tmp/b.txt". Open
    // files are tracked by this text.
    return QDir::cleanPath(path);
}

} // namespace

bool UploadQueue::State::isActive() const
{
    switch (kind) {
    case StateKind::Queued:
    case StateKind::WaitingForAccess:
    case StateKind::Uploading:
    case StateKind::Removing:
        return true;
    case StateKind::Finished:
    case StateKind::Removed:
    case StateKind::Failed:
        break;
    }
    return false;
}

bool UploadQueue::State::operator==(const State &other) const
{
    // Beyond the kind, just the field that kind uses is compared: uploading at 0.25 differs from
    // uploading at 0.5, while two queued states are equal.
    if (kind != other.kind)
        return false;
    switch (kind) {
    case StateKind::Uploading:
        return fraction == other.fraction;
    case StateKind::Finished:
    case StateKind::Removing:
        return file == other.file;
    case StateKind::Failed:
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

void UploadQueue::add(const QStringList &files, const Destination &destination)
{
    for (const auto &entry : files) {
        const auto path = localPath(entry);
        if (!path)
            continue;
        // Opened before the file's details and content type are read below.
        openFile(*path);
        Item item;
        item.id = QUuid::createUuid();
        item.file = *path;
        item.name = QFileInfo(*path).fileName();
        item.mimeType = mimeType(*path);
        item.destination = destination;
        if (QFileInfo(*path).isDir()) {
            // Nothing ends a refused folder, so its access stays open until its row is cleared.
            item.state = State::failed(QStringLiteral("Pondwick uploads files, not folders."));
            item.endedAt = m_now();
        }
        const int row = int(m_items.size());
        beginInsertRows({}, row, row);
        m_items.append(std::move(item));
        endInsertRows();
        emit countChanged();
        emit itemsChanged();
    }
    qCInfo(uploadLog, "upload added: files=%lld folder=%s", qlonglong(files.size()),
           destination.kind == Destination::Kind::folder ? "true" : "false");
    startWorker();
}

void UploadQueue::cancel(const QUuid &id)
{
    // Only a running transfer has a stop source. An item waiting for access is caught by
    // requestAccess(), which finds its state changed once the hook returns.
    if (m_current && m_current->id == id)
        m_current->stop.request_stop();
    const int row = indexOf(id);
    // An item that has already ended keeps its outcome and its end time.
    if (row >= 0 && m_items.at(row).state.isActive()) {
        m_items[row].state = State::failed(QStringLiteral("Stopped."));
        m_items[row].endedAt = m_now();
        changed(row);
    }
    closeFile(id);
}

void UploadQueue::retry(const QUuid &id)
{
    const int row = indexOf(id);
    if (row < 0 || m_items.at(row).state.kind != StateKind::Failed)
        return;
    // The access may have been released when the item failed, so it is opened again before the
    // upload.
    openFile(m_items.at(row).file);
    m_items[row].state = State::queued();
    // Without this, clearEnded() would take the queued item for an ended one.
    m_items[row].endedAt.reset();
    changed(row);
    startWorker();
}

void UploadQueue::remove(const QUuid &id)
{
    const auto service = m_service;
    const int row = indexOf(id);
    if (!service || row < 0 || m_items.at(row).state.kind != StateKind::Finished)
        return;
    // Copied first, because the next assignment replaces the state that holds it.
    const UploadedFile file = *m_items.at(row).state.file;
    m_items[row].state = State::removing(file);
    // Drops the message of an earlier failed attempt to trash the file.
    m_items[row].note.reset();
    changed(row);
    // The lambda is no coroutine itself: it hands copies to moveToTrash(), whose frame keeps them
    // alive across the wait.
    m_tasks.spawn([this, id, file, service](std::stop_token token) { return moveToTrash(id, file, service, token); });
}

QCoro::Task<void> UploadQueue::moveToTrash(QUuid id, UploadedFile file, std::shared_ptr<DriveUploadService> service,
                                           std::stop_token token)
{
    // settled() turns a thrown error into a value, so both outcomes continue below.
    const auto [error] = co_await settled(service->moveToTrash(file.id, token));
    if (token.stop_requested())
        co_return; // the queue is gone
    const int row = indexOf(id);
    if (!error) {
        if (row >= 0) {
            m_items[row].state = State::removed();
            m_items[row].endedAt = m_now();
            changed(row);
        }
        qCInfo(uploadLog, "upload removed");
        co_return;
    }
    if (row >= 0) {
        // The Drive file is still there as far as the queue knows, so the row becomes finished
        // again, with the reason as a note, and can be removed once more.
        m_items[row].state = State::finished(file);
        m_items[row].note = uploadRemoveMessage(error);
        changed(row);
    }
    qCCritical(uploadLog, "remove failed: %s", qUtf8Printable(logText(error)));
}

void UploadQueue::clearEnded(const QDateTime &before)
{
    // Ids are gathered first, since removing rows during the scan would disturb it.
    QList<QUuid> ended;
    for (const auto &item : std::as_const(m_items)) {
        if (item.endedAt && *item.endedAt < before)
            ended.append(item.id);
    }
    // Must precede the removal, because closeFile() finds the file through its row.
    for (const auto &id : std::as_const(ended))
        closeFile(id);
    for (const auto &id : std::as_const(ended)) {
        // Looked up for each id because earlier removals shift the rows: with rows 0 and 2 ended,
        // the second is at row 1 by its turn.
        const int row = indexOf(id);
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
    if (!ended.isEmpty())
        emit countChanged();
    emit itemsChanged();
}

QString UploadQueue::idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QUuid UploadQueue::id(const QString &text)
{
    return QUuid::fromString(text);
}

QString UploadQueue::mimeType(const QString &file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // An empty file says nothing about its kind.
    if (!type.isValid() || type.isDefault() || type.name() == QLatin1String("application/x-zerosize"))
        return genericMimeType;
    return type.name();
}

void UploadQueue::openFile(const QString &file)
{
    // Each open is recorded, so that closeFile() releases only what this queue opened.
    m_fileAccess->open(file);
    m_scopedFiles.insert(file);
}

void UploadQueue::startWorker()
{
    // A running worker will reach newly queued items by itself. A second one would break the rule
    // of one upload at a time.
    if (m_worker.isValid() && !m_worker.isFinished())
        return;
    m_worker = m_tasks.spawn([this](std::stop_token token) { return work(token); });
}

// Always the first queued item in list order, so a retried item keeps its place.
QCoro::Task<void> UploadQueue::work(std::stop_token token)
{
    for (;;) {
        if (token.stop_requested())
            co_return; // the queue is gone
        // Searched afresh on each pass, since rows may have been added, cleared or requeued during
        // the last upload.
        const auto next = std::find_if(m_items.cbegin(), m_items.cend(),
                                       [](const Item &item) { return item.state.kind == StateKind::Queued; });
        if (next == m_items.cend()) {
            // Nothing suspends between the failed search and this reset, so no item can be queued
            // unnoticed in between.
            m_worker = {};
            co_return;
        }
        // The item is passed by value, so the iterator need not survive the wait.
        co_await run(*next, token);
    }
}

// Never throws: every way an upload ends is recorded here.
QCoro::Task<void> UploadQueue::run(Item item, std::stop_token token)
{
    const auto service = m_service;
    if (!service) {
        finish(item.id, State::failed(QStringLiteral("The app has no Google client configuration.")));
        co_return;
    }
    const auto [file, error] = co_await settled(uploadWithAccess(item, service, token));
    // A transfer that completed is recorded as finished even if the item was stopped meanwhile.
    if (!error) {
        finish(item.id, State::finished(*file));
        qCInfo(uploadLog, "upload finished");
        co_return;
    }
    if (token.stop_requested()) {
        qCInfo(uploadLog, "upload stopped"); // the queue is gone
        co_return;
    }
    const int row = indexOf(item.id);
    // Such a row already has its outcome or no longer exists, so the error must not overwrite it.
    if (row < 0 || !m_items.at(row).state.isActive()) { // stopped by the user (or a sign-out), or cleared
        const auto drive = DriveSearchError::of(error);
        if (isCancellation(error) || (drive && drive->endsSession()))
            qCInfo(uploadLog, "upload stopped");
        co_return;
    }
    // A wait nobody stopped (a later sign-in ended this one's approval) ends the row, retryable.
    const QString message = isCancellation(error)
                                ? QStringLiteral("The request for access ended before it was approved. Try again.")
                                : uploadMessage(error, item.destination);
    finish(item.id, State::failed(message));
    qCCritical(uploadLog, "upload failed: %s", qUtf8Printable(logText(error)));
}

// Tries the upload at most twice. Only a lack of scope leads to the second try, and an error from
// that one goes to run() like any other.
QCoro::Task<UploadedFile> UploadQueue::uploadWithAccess(Item item, std::shared_ptr<DriveUploadService> service,
                                                        std::stop_token token)
{
    co_await requestAccess(item.id, false, token);
    const auto first = co_await settled(upload(item, service, token));
    if (first.value)
        co_return *first.value;
    const auto drive = DriveSearchError::of(first.error);
    if (!drive || drive->kind() != DriveSearchError::Kind::insufficientScope)
        std::rethrow_exception(first.error);
    // A stopped item must not come back through a new access request.
    if (!isUploading(item.id))
        throw CancellationError{};
    co_await requestAccess(item.id, true, token);
    co_return co_await upload(item, service, token);
}

QCoro::Task<void> UploadQueue::requestAccess(QUuid id, bool forced, std::stop_token token)
{
    setState(id, State::waitingForAccess());
    const AccessHook hook = ensureAccess; // may be replaced while it runs
    co_await hook(forced, token);
    // Comes before the row lookup, because after a stop the queue's members may be gone.
    throwIfCancelled(token);
    const int row = indexOf(id);
    // cancel() changes the state to failed, so a stopped item ends here and no transfer starts.
    if (row < 0 || m_items.at(row).state.kind != StateKind::WaitingForAccess)
        throw CancellationError{}; // stopped or cleared while access was being granted
}

QCoro::Task<UploadedFile> UploadQueue::upload(Item item, std::shared_ptr<DriveUploadService> service,
                                              std::stop_token token)
{
    setState(item.id, State::uploading(0));
    // Copies of a stop source share one state, so cancel() through m_current and the end of the
    // queue both reach the token given to the service.
    std::stop_source stop;
    m_current = CurrentUpload{item.id, stop};
    // The queue's end stops the transfer too.
    std::stop_callback follow(token, [stop]() mutable { stop.request_stop(); });
    const UploadProgressHandlerOf progress = [queue = QPointer<UploadQueue>(this),
                                              id = item.id](const UploadProgress &report) {
        if (!queue)
            return;
        // Computed now, since the report is a reference that may not outlive this call.
        const double fraction = report.fraction();
        // Posted to the event loop, so rows do not change in the middle of the service's report.
        // The pointer is tested again because the queue may be destroyed before the call is
        // delivered.
        QMetaObject::invokeMethod(
            queue.data(),
            [queue, id, fraction] {
                if (queue)
                    queue->applyProgress(id, fraction);
            },
            Qt::QueuedConnection);
    };
    const auto [file, error] = co_await settled(
        service->upload(item.file, item.name, item.mimeType, item.destination.parentID(), progress, stop.get_token()));
    throwIfCancelled(token);
    // From here a cancel() finds no transfer to stop.
    if (m_current && m_current->id == item.id)
        m_current.reset();
    if (error)
        std::rethrow_exception(error);
    co_return *file;
}

void UploadQueue::applyProgress(const QUuid &id, double fraction)
{
    const int row = indexOf(id);
    // Without this test, a report delivered after a stop would turn the failed row back into an
    // uploading one.
    if (row < 0 || m_items.at(row).state.kind != StateKind::Uploading)
        return; // a late report
    m_items[row].state = State::uploading(fraction);
    changed(row);
}

bool UploadQueue::isUploading(const QUuid &id) const
{
    const int row = indexOf(id);
    return row >= 0 && m_items.at(row).state.kind == StateKind::Uploading;
}

void UploadQueue::setState(const QUuid &id, State state)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    m_items[row].state = std::move(state);
    changed(row);
}

// Replaces the state without looking at the old one, so callers must first decide whether an
// earlier outcome should stay.
void UploadQueue::finish(const QUuid &id, State state)
{
    const int row = indexOf(id);
    if (row >= 0) {
        m_items[row].state = std::move(state);
        m_items[row].endedAt = m_now();
        changed(row);
    }
    closeFile(id);
}

int UploadQueue::indexOf(const QUuid &id) const
{
    // Gives -1 for an unknown id. The row holds only until the list next changes, so it must not
    // be kept across a wait.
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return -1;
}

void UploadQueue::changed(int row)
{
    // Naming no roles tells the views that any of the row's data may have changed.
    emit dataChanged(index(row), index(row));
    emit itemsChanged();
}

void UploadQueue::closeFile(const QUuid &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    const QString file = m_items.at(row).file;
    // Already released, for example by another ended item with the same file.
    if (!m_scopedFiles.contains(file))
        return;
    for (const auto &other : m_items) {
        // With the same file in two rows, the first to finish leaves it open while the second is
        // queued, and the second one's end closes it.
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
        return idText(item.id);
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
        // Needs both a file and its link, so rows that carry no uploaded file, such as queued or
        // failed ones, give an invalid value.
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
