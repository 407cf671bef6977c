#pragma once

#include "Async/Spawn.h"
#include "Drive/DriveServices.h"
#include "Platform/FileAccess.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Pondwick {

// The user's uploads, in the order they were added, as rows for the views.
class UploadQueue : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class StateKind { Queued, WaitingForAccess, Uploading, Finished, Removing, Removed, Failed };
    Q_ENUM(StateKind)

    // queued, waitingForAccess, uploading and removing are active; the others have ended.
    struct State {
        StateKind kind = StateKind::Queued;
        double fraction = 0;              // uploading: 0 to 1
        std::optional<UploadedFile> file; // finished, removing
        QString message;                  // failed: the sentence the row shows

        static State queued() { return {}; }
        static State waitingForAccess() { return {StateKind::WaitingForAccess, 0, {}, {}}; }
        static State uploading(double fraction) { return {StateKind::Uploading, fraction, {}, {}}; }
        static State finished(UploadedFile file) { return {StateKind::Finished, 0, std::move(file), {}}; }
        static State removing(UploadedFile file) { return {StateKind::Removing, 0, std::move(file), {}}; }
        static State removed() { return {StateKind::Removed, 0, {}, {}}; }
        static State failed(QString message) { return {StateKind::Failed, 0, {}, std::move(message)}; }

        bool isActive() const;
        bool operator==(const State &other) const;
    };

    struct Destination {
        enum class Kind { myDrive, folder };
        Kind kind = Kind::myDrive;
        QString id;   // folder
        QString name; // folder: the name the user saw

        static Destination myDrive() { return {}; }
        static Destination folder(QString id, QString name) { return {Kind::folder, std::move(id), std::move(name)}; }
        // The Drive folder to upload into; none for My Drive.
        std::optional<QString> parentID() const;
        bool operator==(const Destination &) const = default;
    };

    struct Item {
        QUuid id;
        QString file; // absolute local path
        QString name;
        QString mimeType;
        Destination destination;
        State state;
        std::optional<QDateTime> endedAt;
        std::optional<QString> note;
        bool operator==(const Item &) const = default;
    };

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        MimeTypeRole,
        StateRole,
        FractionRole,
        MessageRole,
        WebViewURLRole,
        DestinationNameRole,
        IsFolderDestinationRole,
        NoteRole,
        EndedAtRole,
    };
    Q_ENUM(Role)

    // Awaited before every upload; `forced` asks for access even when it seems granted. A hook
    // must not be a coroutine lambda with captures: it may be replaced while a call runs.
    using AccessHook = std::function<QCoro::Task<void>(bool forced, std::stop_token token)>;
    using Clock = std::function<QDateTime()>;

    UploadQueue(std::shared_ptr<DriveUploadService> service, Clock now, std::shared_ptr<FileAccess> fileAccess,
                QObject *parent = nullptr);

    const QList<Item> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // An item's identifier as the views see it (the id role, the model's copiedUploadID), without
    // braces; and back, with or without them. An unreadable text gives the null id.
    static QString idText(const QUuid &id);
    static QUuid id(const QString &text);

    // Returns at once until the app model installs its own.
    AccessHook ensureAccess;

    // Queues local files (absolute paths or file: URLs; anything else is skipped). A folder fails
    // at once. Uploads run one at a time, in list order.
    void add(const QStringList &files, const Destination &destination);
    // Stops the item: an active one ends as "Stopped.", a running transfer is cancelled and the
    // file's access released unless another active item uses the file.
    void cancel(const QUuid &id);
    Q_INVOKABLE void cancel(const QString &id) { cancel(UploadQueue::id(id)); }
    // Queues a failed item again, in its place in the list.
    void retry(const QUuid &id);
    Q_INVOKABLE void retry(const QString &id) { retry(UploadQueue::id(id)); }
    // Moves a finished item's Drive file to the trash.
    void remove(const QUuid &id);
    Q_INVOKABLE void remove(const QString &id) { remove(UploadQueue::id(id)); }

    // Drops the items that ended strictly before `before`; active items always stay.
    void clearEnded(const QDateTime &before);

    // The MIME type sent for a local file: from its content and name, else application/octet-stream.
    static QString mimeType(const QString &file);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemsChanged();
    void countChanged();

private:
    struct CurrentUpload {
        QUuid id;
        std::stop_source stop;
    };

    void openFile(const QString &file);
    void startWorker();
    QCoro::Task<void> work(std::stop_token token);
    QCoro::Task<void> run(Item item, std::stop_token token);
    // The upload, asking for access first and once more when Google finds the grant lacking.
    QCoro::Task<UploadedFile> uploadWithAccess(Item item, std::shared_ptr<DriveUploadService> service,
                                               std::stop_token token);
    QCoro::Task<void> requestAccess(QUuid id, bool forced, std::stop_token token);
    QCoro::Task<UploadedFile> upload(Item item, std::shared_ptr<DriveUploadService> service, std::stop_token token);
    QCoro::Task<void> moveToTrash(QUuid id, UploadedFile file, std::shared_ptr<DriveUploadService> service,
                                  std::stop_token token);
    void applyProgress(const QUuid &id, double fraction);
    bool isUploading(const QUuid &id) const;
    void setState(const QUuid &id, State state);
    void finish(const QUuid &id, State state);
    int indexOf(const QUuid &id) const;
    void changed(int row);
    void closeFile(const QUuid &id);

    std::shared_ptr<DriveUploadService> m_service;
    Clock m_now;
    std::shared_ptr<FileAccess> m_fileAccess;
    QList<Item> m_items;
    std::optional<CurrentUpload> m_current;
    QSet<QString> m_scopedFiles; // files whose access this queue opened and has not closed
    TaskHandle m_worker;         // the one worker; empty while idle
    TaskScope m_tasks;           // last: its end stops the tasks before the rest goes
};

} // namespace Pondwick
