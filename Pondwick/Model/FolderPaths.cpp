#include "Model/FolderPaths.h"

#include "Async/Settled.h"
#include "Drive/DriveSearchError.h"
#include "Model/ModelLog.h"

#include <algorithm>

namespace Pondwick {

namespace {

// The cache of folders and the longest chain of folders climbed.
constexpr int folderCacheLimit = 1000;
constexpr int folderDepthLimit = 30;

} // namespace

FolderPaths::FolderPaths(std::shared_ptr<DriveSearchService> search, QObject *parent) : QObject(parent)
{
    if (search)
        m_resolver = std::make_shared<FolderPathResolver>(std::move(search), folderCacheLimit, folderDepthLimit);
}

void FolderPaths::load(const QString &folderID)
{
    // Each parent folder is looked up once, however many rows share it.
    if (!m_resolver || m_requested.contains(folderID))
        return;
    m_requested.insert(folderID);
    m_tasks.spawn([this, resolver = m_resolver, folderID, session = m_session](std::stop_token token) {
        return lookUp(resolver, folderID, session, std::move(token));
    });
}

QCoro::Task<void> FolderPaths::lookUp(std::shared_ptr<FolderPathResolver> resolver, QString folderID, quint64 session,
                                      std::stop_token token)
{
    const auto [chain, error] = co_await settled(resolver->path(folderID, token));
    // A path of a signed-out account belongs to nobody now.
    if (token.stop_requested() || session != m_session)
        co_return;
    if (!chain) {
        m_requested.remove(folderID); // the next row of this folder asks again
        qCCritical(searchLog, "folder path failed: %s", qUtf8Printable(logText(DriveSearchError::from(error))));
        co_return;
    }
    m_paths.insert(folderID, *chain);
    emit pathChanged(folderID);
    const auto links = std::ranges::count_if(*chain, [](const FolderInfo &f) { return f.webViewURL.has_value(); });
    const bool sharedDrive = !chain->isEmpty() && chain->first().isSharedDriveRoot;
    qCInfo(searchLog, "folder path finished: levels=%lld links=%lld start=%s", static_cast<long long>(chain->size()),
           static_cast<long long>(links), sharedDrive ? "shared-drive" : "other");
}

QList<FolderInfo> FolderPaths::path(const QString &folderID) const
{
    return m_paths.value(folderID);
}

void FolderPaths::endSession()
{
    ++m_session;
    m_requested.clear();
}

void FolderPaths::clear()
{
    m_paths.clear();
    emit cleared();
}

} // namespace Pondwick
