// Folder paths of the result rows and the links the model opens in the browser.

#include "Model/AppModel.h"

#include "Model/ModelLog.h"

#include <algorithm>

namespace Pondwick {

// Loads and reads the folder paths of result rows through m_folderPaths, and opens links in the
// browser. A row without a parent loads nothing and has an empty path. Both kinds of link go
// through openLink, which logs the kind but not the address, then clears the open note or sets it
// to the refusal.
void AppModel::openLink(const QUrl &url, const char *kind, const QString &refusal)
{
    qCInfo(searchLog, "opened: kind=%s", kind);
    const bool opened = m_openURL(url);
    setOpenNote(opened ? std::nullopt : std::optional(refusal));
}

void AppModel::loadFolderPath(const SearchResult &result)
{
    if (result.parentID)
        m_folderPaths->load(*result.parentID);
}

void AppModel::loadFolderPath(const QString &resultID)
{
    if (const SearchResult *found = resultWithID(resultID))
        loadFolderPath(*found);
}

QList<FolderInfo> AppModel::folderPath(const SearchResult &result) const
{
    return result.parentID ? m_folderPaths->path(*result.parentID) : QList<FolderInfo>();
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
    // Empty when signed out, and on home outside ContinueWork; the note then stays as it is.
    const auto url = browserRowURL();
    if (!url)
        return;
    openLink(*url, isHome() ? "recent-page" : "browser-search",
             QStringLiteral("The browser did not open Google Drive."));
}

} // namespace Pondwick
