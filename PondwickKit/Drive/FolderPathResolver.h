#pragma once

#include "Async/SharedResult.h"
#include "Drive/DriveServices.h"

#include <QHash>

#include <memory>

namespace Pondwick {

// Climbs a result's parent folders with one shared cache; concurrent requests for the same folder
// share one lookup.
class FolderPathResolver {
public:
    FolderPathResolver(std::shared_ptr<DriveSearchService> service, int limit, int maxDepth);
    ~FolderPathResolver();
    FolderPathResolver(const FolderPathResolver &) = delete;
    FolderPathResolver &operator=(const FolderPathResolver &) = delete;

    // The folders from the top of the chain down to the given folder, the given folder last; at
    // most maxDepth folders, the ones nearest to the given folder.
    QCoro::Task<QList<FolderInfo>> path(QString folderID, std::stop_token token = {});

    // Forgets every folder and stops the lookups under way; their waiters get what the stopped
    // lookups end with.
    void reset();

    // The number of cached folders, missing ones included.
    qsizetype cachedCount() const { return m_state->cache.size(); }

private:
    struct Lookup {
        SharedResult<std::optional<FolderInfo>> result;
        std::stop_source stop;
    };
    struct State {
        std::shared_ptr<DriveSearchService> service;
        int limit = 0;
        QHash<QString, std::optional<FolderInfo>> cache; // none: missing or not visible
        QHash<QString, std::shared_ptr<Lookup>> inFlight;
    };

    QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token token);
    static QCoro::Task<void> runLookup(std::weak_ptr<State> state, std::shared_ptr<Lookup> lookup, QString id);

    std::shared_ptr<State> m_state;
    int m_maxDepth;
};

} // namespace Pondwick
