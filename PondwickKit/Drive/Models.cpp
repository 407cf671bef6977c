/*
 * Turns the search and file models into what Drive is asked for: filters become MIME types or web
 * search operators, and a request settles on one sort expression. A search result resolves itself
 * to the folder to upload into or the file to download, following a shortcut to its target. An
 * empty optional means that there is nothing to restrict, sort by or act on.
 */
#include "Models.h"

namespace Pondwick {

std::optional<QStringList> mimeTypes(FileTypeFilter filter)
{
    switch (filter) {
    case FileTypeFilter::All:
        return std::nullopt;
    case FileTypeFilter::Docs:
        return QStringList{QStringLiteral("application/vnd.google-apps.document")};
    case FileTypeFilter::Sheets:
        return QStringList{QStringLiteral("application/vnd.google-apps.spreadsheet")};
    case FileTypeFilter::Slides:
        return QStringList{QStringLiteral("application/vnd.google-apps.presentation")};
    case FileTypeFilter::Pdfs:
        return QStringList{QStringLiteral("application/pdf")};
    case FileTypeFilter::Folders:
        return QStringList{QString(SearchResult::folderMimeType)};
    }
    // Reached only by a value outside the enumeration, which then restricts nothing, like All.
    return std::nullopt;
}

std::optional<QString> webSearchOperator(FileTypeFilter filter)
{
    switch (filter) {
    case FileTypeFilter::All:
        return std::nullopt;
    case FileTypeFilter::Docs:
        return QStringLiteral("type:document");
    case FileTypeFilter::Sheets:
        return QStringLiteral("type:spreadsheet");
    case FileTypeFilter::Slides:
        return QStringLiteral("type:presentation");
    case FileTypeFilter::Pdfs:
        return QStringLiteral("type:pdf");
    case FileTypeFilter::Folders:
        return QStringLiteral("type:folder");
    }
    return std::nullopt;
}

QString orderBy(NameSearchOrder order)
{
    return order == NameSearchOrder::RecentlyOpened ? QStringLiteral("viewedByMeTime desc,modifiedTime desc")
                                                    : QStringLiteral("modifiedTime desc");
}

SearchRequest SearchRequest::recentlyOpened(int pageSize)
{
    SearchRequest request;
    request.pageSize = pageSize;
    request.listsRecentlyOpened = true;
    return request;
}

// The first match wins: an explicit orderBy, even an empty string, then the recently opened
// listing, then nameOrder. An IndexedText search with neither of the first two gets no order.
std::optional<QString> SearchRequest::effectiveOrderBy() const
{
    if (orderBy)
        return orderBy;
    if (listsRecentlyOpened)
        return QStringLiteral("viewedByMeTime desc");
    if (mode == SearchMode::Name)
        return Pondwick::orderBy(nameOrder);
    return std::nullopt;
}

std::optional<QString> SearchResult::uploadFolderID() const
{
    if (mimeType == folderMimeType)
        return id;
    // A target without a MIME type compares unequal here, so such a shortcut yields no folder.
    if (mimeType == shortcutMimeType && shortcutTarget && shortcutTarget->mimeType == QString(folderMimeType))
        return shortcutTarget->id;
    return std::nullopt;
}

std::optional<DownloadTarget> SearchResult::downloadTarget() const
{
    // Shortcuts must be handled first: their own MIME type starts with googleTypePrefix, so the
    // check below would turn each one away. canDownload is not consulted for them.
    if (mimeType == shortcutMimeType) {
        if (!shortcutTarget || !shortcutTarget->mimeType || shortcutTarget->mimeType->startsWith(googleTypePrefix))
            return std::nullopt;
        // The ID and resource key both come from the target, not from the shortcut.
        return DownloadTarget{shortcutTarget->id, shortcutTarget->resourceKey, *shortcutTarget->mimeType};
    }
    if (!canDownload || mimeType.startsWith(googleTypePrefix))
        return std::nullopt;
    return DownloadTarget{id, resourceKey, mimeType};
}

QString FolderInfo::displayName() const
{
    // Both conditions must hold, so an ordinary folder called "Drive" keeps its name.
    if (isSharedDriveRoot && name == QLatin1String("Drive"))
        return QStringLiteral("Shared Drive");
    return name;
}

} // namespace Pondwick
