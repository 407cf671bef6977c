#pragma once

#include "Async/Spawn.h"
#include "Drive/DriveServices.h"
#include "Drive/FolderPathResolver.h"
#include "Drive/Models.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

namespace Pondwick {

// The folder paths of the result rows: each parent folder's chain looked up once and kept for
// every row in that folder, whatever search runs meanwhile. Failures are only logged; the next row
// of the folder asks again.
class FolderPaths : public QObject {
    Q_OBJECT

public:
    // Without a search service nothing is looked up.
    explicit FolderPaths(std::shared_ptr<DriveSearchService> search, QObject *parent = nullptr);

    // Starts looking up the folder's chain unless it is known or being looked up.
    void load(const QString &folderID);
    // The folder's chain, root first; empty until looked up.
    QList<FolderInfo> path(const QString &folderID) const;
    // The signed-in session ended: the lookups still running are dropped, so their folders are asked
    // for again.
    void endSession();
    // Forgets every chain.
    void clear();
    // The lookups' shared cache of folders; null without a search service.
    const std::shared_ptr<FolderPathResolver> &resolver() const { return m_resolver; }

signals:
    // A folder's chain arrived.
    void pathChanged(const QString &folderID);
    // Every chain was forgotten.
    void cleared();

private:
    QCoro::Task<void> lookUp(std::shared_ptr<FolderPathResolver> resolver, QString folderID, quint64 session,
                             std::stop_token token);

    std::shared_ptr<FolderPathResolver> m_resolver;
    QHash<QString, QList<FolderInfo>> m_paths;
    QSet<QString> m_requested;
    quint64 m_session = 0;
    TaskScope m_tasks; // last: its end stops the lookups before the rest goes
};

} // namespace Pondwick
