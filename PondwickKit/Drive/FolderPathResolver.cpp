/*
 * Climbs from a folder to its ancestors one lookup at a time and returns the chain top first. Each
 * step tries the cache, then a lookup already in flight, and only then the service. A lookup has
 * its own stop source and holds the state weakly, so a caller that gives up does not stop it for
 * the others.
 */
#include "FolderPathResolver.h"

#include <QSet>

#include <algorithm>

namespace Pondwick {

FolderPathResolver::FolderPathResolver(std::shared_ptr<DriveSearchService> service, int limit, int maxDepth)
    : m_state(std::make_shared<State>()), m_maxDepth(maxDepth)
{
    m_state->service = std::move(service);
    m_state->limit = limit;
}

FolderPathResolver::~FolderPathResolver()
{
    reset();
}

QCoro::Task<QList<FolderInfo>> FolderPathResolver::path(QString folderID, std::stop_token token)
{
    QList<FolderInfo> chain;
    QSet<QString> visited;
    std::optional<QString> current = std::move(folderID);
    // The visited set ends a loop of parents: if A's parent is B and B's parent is A, a climb from
    // A gives B, A.
    while (current && chain.size() < m_maxDepth && !visited.contains(*current)) {
        visited.insert(*current);
        const auto info = co_await folder(*current, token);
        if (!info)
            break;
        chain.append(*info);
        current = info->parentID;
    }
    std::reverse(chain.begin(), chain.end());
    co_return chain;
}

QCoro::Task<std::optional<FolderInfo>> FolderPathResolver::folder(QString id, std::stop_token token)
{
    const auto cached = m_state->cache.constFind(id);
    // A cached none is a hit too, so a missing folder is not asked for again.
    if (cached != m_state->cache.cend())
        co_return *cached;

    auto lookup = m_state->inFlight.value(id);
    if (!lookup) {
        lookup = std::make_shared<Lookup>();
        // Must precede runLookup, which starts at once and removes this entry itself if the
        // service answers without suspending.
        m_state->inFlight.insert(id, lookup);
        runLookup(m_state, lookup, id);
    }
    co_return co_await lookup->result.wait(token);
}

QCoro::Task<void> FolderPathResolver::runLookup(std::weak_ptr<State> weakState, std::shared_ptr<Lookup> lookup,
                                                QString id)
{
    std::optional<FolderInfo> info;
    std::exception_ptr error;
    try {
        // Only the service is kept across the wait, not the state.
        auto service = weakState.lock()->service;
        info = co_await service->folder(id, lookup->stop.get_token());
    } catch (...) {
        error = std::current_exception();
    }
    // A lookup stopped by reset() may still finish; it stores and releases only while it is still
    // the lookup in flight for this folder, so it never fills the emptied cache or drops a newer one.
    const auto state = weakState.lock();
    if (state && state->inFlight.value(id) == lookup) {
        state->inFlight.remove(id);
        // Failures are not cached, so a later request asks again. A full cache is emptied whole:
        // with a limit of 2, the third folder is left alone in it.
        if (!error) {
            if (state->cache.size() >= state->limit)
                state->cache.clear();
            state->cache.insert(id, info);
        }
    }
    if (error)
        lookup->result.reject(error);
    else
        lookup->result.resolve(info);
}

void FolderPathResolver::reset()
{
    m_state->cache.clear();
    // Emptied before any stop request, because a stopped lookup may resume inside the loop and
    // look itself up in inFlight.
    const auto lookups = std::exchange(m_state->inFlight, {});
    for (const auto &lookup : lookups)
        lookup->stop.request_stop();
}

} // namespace Pondwick
