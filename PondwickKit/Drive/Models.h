#pragma once

#include "Drive/WebLink.h"

#include <QDateTime>
#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Pondwick {
Q_NAMESPACE

// Raw values are the case names (QMetaEnum keys); building one from any other text gives none.
enum class SearchMode { name, indexedText };
Q_ENUM_NS(SearchMode)

enum class FileTypeFilter { all, docs, sheets, slides, pdfs, folders };
Q_ENUM_NS(FileTypeFilter)

enum class NameSearchOrder { recentlyOpened, recentlyChanged };
Q_ENUM_NS(NameSearchOrder)

template<typename E> QString rawValue(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

template<typename E> std::optional<E> fromRawValue(const QString &raw)
{
    const auto meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (raw == QLatin1String(meta.key(i)))
            return static_cast<E>(meta.value(i));
    }
    return std::nullopt;
}

template<typename E> QList<E> allCases()
{
    const auto meta = QMetaEnum::fromType<E>();
    QList<E> cases;
    for (int i = 0; i < meta.keyCount(); ++i)
        cases.append(static_cast<E>(meta.value(i)));
    return cases;
}

// The Drive MIME types the filter keeps; none for `all`.
std::optional<QStringList> mimeTypes(FileTypeFilter filter);
// The operator Google Drive's web search understands for the filter; none for `all`.
std::optional<QString> webSearchOperator(FileTypeFilter filter);
// Drive's orderBy expression for the order.
QString orderBy(NameSearchOrder order);

// Which drives a search covers.
struct Corpus {
    enum class Kind { drive, allDrives, user };
    Kind kind = Kind::allDrives;
    QString driveID; // only for `drive`

    static Corpus drive(const QString &id) { return {Kind::drive, id}; }
    static Corpus allDrives() { return {Kind::allDrives, {}}; }
    static Corpus user() { return {Kind::user, {}}; }

    bool operator==(const Corpus &other) const
    {
        return kind == other.kind && (kind != Kind::drive || driveID == other.driveID);
    }
};

struct SearchRequest {
    static constexpr int defaultPageSize = 50;

    QString query;
    SearchMode mode = SearchMode::name;
    FileTypeFilter fileType = FileTypeFilter::all;
    Corpus corpus = Corpus::allDrives();
    NameSearchOrder nameOrder = NameSearchOrder::recentlyOpened;
    std::optional<QString> orderBy;
    std::optional<QString> pageToken;
    int pageSize = defaultPageSize;
    bool listsRecentlyOpened = false;

    static SearchRequest recentlyOpened(int pageSize);
    std::optional<QString> effectiveOrderBy() const;

    bool operator==(const SearchRequest &) const = default;
};

struct Person {
    QString name;
    bool isMe = false;
    bool operator==(const Person &) const = default;
};

struct ShortcutTarget {
    QString id;
    std::optional<QString> mimeType;
    std::optional<QString> resourceKey;
    bool operator==(const ShortcutTarget &) const = default;
};

struct DownloadTarget {
    QString fileID;
    std::optional<QString> resourceKey;
    QString mimeType;
    bool operator==(const DownloadTarget &) const = default;
};

struct SearchResult {
    static constexpr QLatin1String folderMimeType{"application/vnd.google-apps.folder"};
    static constexpr QLatin1String shortcutMimeType{"application/vnd.google-apps.shortcut"};
    // Google-native documents, which have no file content to fetch.
    static constexpr QLatin1String googleTypePrefix{"application/vnd.google-apps."};

    QString id;
    QString name;
    QString mimeType;
    std::optional<QDateTime> modifiedTime;
    std::optional<QDateTime> createdTime;
    std::optional<QDateTime> viewedByMeTime;
    std::optional<QString> parentID;
    std::optional<Person> owner;
    std::optional<WebLink> webViewURL;
    std::optional<QString> driveID;
    std::optional<QString> resourceKey;
    std::optional<QString> description;
    std::optional<ShortcutTarget> shortcutTarget;
    std::optional<qint64> size;
    bool canDownload = false;

    bool isFolder() const { return mimeType == folderMimeType; }
    bool isShortcut() const { return mimeType == shortcutMimeType; }
    bool isInSharedDrive() const { return driveID.has_value(); }
    std::optional<QString> uploadFolderID() const;
    std::optional<DownloadTarget> downloadTarget() const;

    bool operator==(const SearchResult &) const = default;
};

struct SearchPage {
    QList<SearchResult> results;
    std::optional<QString> nextPageToken;
    bool incompleteSearch = false;

    static SearchPage empty() { return {}; }
    bool operator==(const SearchPage &) const = default;
};

struct FolderInfo {
    QString name;
    std::optional<QString> parentID;
    std::optional<QUrl> webViewURL;
    bool isSharedDriveRoot = false;

    // "Shared Drive" for a shared drive's root that Drive names "Drive".
    QString displayName() const;
    bool operator==(const FolderInfo &) const = default;
};

} // namespace Pondwick
