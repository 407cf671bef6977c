// Folder paths of the result rows, the links the model opens in the browser, and the scope list of
// a sign-in that widens access.

#include "Model/AppModel.h"

#include "Async/Settled.h"
#include "Model/ModelLog.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <algorithm>

namespace Pondwick {

void AppModel::openLink(const QUrl &url, const char *kind, const QString &refusal)
{
    qCInfo(searchLog, "opened: kind=%s", kind);
    const bool opened = m_openURL(url);
    setOpenNote(opened ? std::nullopt : std::optional(refusal));
}

void AppModel::loadFolderPath(const SearchResult &result)
{
    if (!m_folderResolver || !result.parentID)
        return;
    const QString folderID = *result.parentID;
    // Each parent folder is looked up once, however many rows share it.
    if (m_requestedFolders.contains(folderID))
        return;
    m_requestedFolders.insert(folderID);
    m_tasks.spawn([this, resolver = m_folderResolver, folderID, ticket = ticket()](std::stop_token token) {
        return runFolderPath(resolver, folderID, ticket, std::move(token));
    });
}

QCoro::Task<void> AppModel::runFolderPath(std::shared_ptr<FolderPathResolver> resolver, QString folderID, Ticket ticket,
                                          std::stop_token token)
{
    const auto [chain, error] = co_await settled(resolver->path(folderID, token));
    // A path of a signed-out account belongs to nobody now.
    if (token.stop_requested() || !holdsAccount(ticket))
        co_return;
    if (!chain) {
        m_requestedFolders.remove(folderID); // the next row of this folder asks again
        qCCritical(searchLog, "folder path failed: %s", qUtf8Printable(logText(DriveSearchError::from(error))));
        co_return;
    }
    // Kept whatever search runs now: the paths serve every later row of the folder.
    m_paths.insert(folderID, *chain);
    notify(&AppModel::pathsChanged);
    const auto links = std::ranges::count_if(*chain, [](const FolderInfo &f) { return f.webViewURL.has_value(); });
    const bool sharedDrive = !chain->isEmpty() && chain->first().isSharedDriveRoot;
    qCInfo(searchLog, "folder path finished: levels=%lld links=%lld start=%s", static_cast<long long>(chain->size()),
           static_cast<long long>(links), sharedDrive ? "shared-drive" : "other");
}

QList<FolderInfo> AppModel::folderPath(const SearchResult &result) const
{
    return result.parentID ? m_paths.value(*result.parentID) : QList<FolderInfo>();
}

void AppModel::openFolder(const QUrl &url)
{
    openLink(url, "folder", QStringLiteral("The browser did not open the folder."));
}

bool AppModel::canContinueInBrowser() const
{
    return browserRowURL().has_value();
}

void AppModel::continueInBrowser()
{
    const auto url = browserRowURL();
    if (!url)
        return;
    openLink(*url, isHome() ? "recent-page" : "browser-search",
             QStringLiteral("The browser did not open Google Drive."));
}

QStringList AppModel::scopes(const QString &adding, const std::optional<QSet<QString>> &granted)
{
    QSet<QString> wanted = granted.value_or(QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope});
    wanted.insert(adding);
    QStringList sorted(wanted.cbegin(), wanted.cend());
    sorted.sort();
    return sorted;
}

} // namespace Pondwick
