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
#include <utility>

namespace Pondwick {
Q_NAMESPACE

enum class SearchMode { Name, IndexedText };
Q_ENUM_NS(SearchMode)

enum class FileTypeFilter { All, Docs, Sheets, Slides, Pdfs, Folders };
Q_ENUM_NS(FileTypeFilter)

enum class NameSearchOrder { RecentlyOpened, RecentlyChanged };
Q_ENUM_NS(NameSearchOrder)

// The text each case is stored, sent and logged as. It is a table of its own, specialised next to
// each enumeration that has raw values, so that renaming a case never changes a stored setting, a
// request or a log line.
template<typename E> struct RawValues;

template<> struct RawValues<SearchMode> {
    static constexpr std::pair<SearchMode, const char *> table[] = {
        {SearchMode::Name, "name"},
        {SearchMode::IndexedText, "indexedText"},
    };
};

template<> struct RawValues<FileTypeFilter> {
    static constexpr std::pair<FileTypeFilter, const char *> table[] = {
        {FileTypeFilter::All, "all"},       {FileTypeFilter::Docs, "docs"}, {FileTypeFilter::Sheets, "sheets"},
        {FileTypeFilter::Slides, "slides"}, {FileTypeFilter::Pdfs, "pdfs"}, {FileTypeFilter::Folders, "folders"},
    };
};

template<> struct RawValues<NameSearchOrder> {
    static constexpr std::pair<NameSearchOrder, const char *> table[] = {
        {NameSearchOrder::RecentlyOpened, "recentlyOpened"},
        {NameSearchOrder::RecentlyChanged, "recentlyChanged"},
    };
};

template<typename E> QString rawValue(E value)
{
    for (const auto &[member, raw] : RawValues<E>::table) {
        if (member == value)
            return QString::fromLatin1(raw);
    }
    return {};
}

// Building one from any text but a raw value gives none.
template<typename E> std::optional<E> fromRawValue(const QString &raw)
{
    for (const auto &[member, text] : RawValues<E>::table) {
        if (raw == QLatin1String(text))
            return member;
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
    SearchMode mode = SearchMode::Name;
    FileTypeFilter fileType = FileTypeFilter::All;
    Corpus corpus = Corpus::allDrives();
    NameSearchOrder nameOrder = NameSearchOrder::RecentlyOpened;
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
