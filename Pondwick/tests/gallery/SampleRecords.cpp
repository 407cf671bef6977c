/*
 * Turns loosely typed records from QML into the program's own types for files, folders, downloads
 * and uploads. Each conversion reads its values through field(), which unwraps JavaScript values
 * and yields an invalid variant for whatever is missing. The small helpers then turn that into
 * "none", while plain text, flags and upload fractions fall back to the default of their type.
 * Nothing here keeps state or reports an error, so a misspelt field name looks the same as an
 * absent one.
 */
#include "SampleRecords.h"

#include <QJSValue>
#include <QMetaEnum>
#include <QObject>
#include <QUuid>

namespace Pondwick::Gallery {

namespace {

// Only an invalid or null variant, such as undefined or null from JavaScript, gives none. An empty
// string is still a value.
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// An absent value and text that does not parse as a date both end as an invalid QDateTime, and so
// as none.
std::optional<QDateTime> optionalDate(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QUrl> optionalUrl(const QVariant &value)
{
    const QUrl url = value.toUrl();
    return url.isEmpty() ? std::nullopt : std::optional(url);
}

// An enumeration's value from its number or its key.
template<typename E> std::optional<E> enumValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    // A string is looked up as a key, and found tells a real match from the -1 that keyToValue()
    // also returns on failure.
    if (value.typeId() == QMetaType::QString) {
        const QByteArray key = value.toString().toLatin1();
        bool found = false;
        const int number = meta.keyToValue(key.constData(), &found);
        return found ? std::optional(E(number)) : std::nullopt;
    }
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // valueToKey() returns null for a number the enumeration does not name, so such a number gives
    // none instead of being cast to a value the switches below do not handle.
    return isNumber && meta.valueToKey(number) ? std::optional(E(number)) : std::nullopt;
}

} // namespace

// A JavaScript object becomes a map and an array becomes a list, which field() and folderPath()
// rely on. Other values pass through unchanged.
QVariant SampleRecords::plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

// Both the record and the value found are unwrapped, since a map can itself hold JavaScript
// values. A map is tried first, then an object's property. Anything else, a null object included,
// gives an invalid variant, so reading a field of a missing record is harmless.
QVariant SampleRecords::field(const QVariant &record, const char *name)
{
    const QVariant value = plain(record);
    if (value.typeId() == QMetaType::QVariantMap)
        return plain(value.toMap().value(QString::fromLatin1(name)));
    if (QObject *object = value.value<QObject *>())
        return plain(object->property(name));
    return {};
}

SearchResult SampleRecords::searchResult(const QVariant &record)
{
    SearchResult result;
    result.id = field(record, "id").toString();
    result.name = field(record, "name").toString();
    result.mimeType = field(record, "mimeType").toString();
    result.modifiedTime = optionalDate(field(record, "modifiedTime"));
    result.createdTime = optionalDate(field(record, "createdTime"));
    result.viewedByMeTime = optionalDate(field(record, "viewedByMeTime"));
    result.parentID = optionalText(field(record, "parentID"));
    // The name decides whether there is an owner at all; ownerIsMe without ownerName has no
    // effect.
    if (const auto ownerName = optionalText(field(record, "ownerName")))
        result.owner = Person{*ownerName, field(record, "ownerIsMe").toBool()};
    result.webViewURL = optionalUrl(field(record, "webViewURL"));
    result.size = size(field(record, "size"));
    const bool downloadable = field(record, "hasDownloadTarget").toBool();
    // The result is asked only after its fields are filled in. An ordinary file takes the flag
    // directly. A shortcut leaves canDownload alone and carries the answer in its target, whose id
    // is simply the record's own.
    if (result.isShortcut()) {
        // Only the shortcut target's type decides; a file's type stands in for a downloadable one.
        result.shortcutTarget = ShortcutTarget{
            result.id, downloadable ? std::optional(QStringLiteral("application/octet-stream")) : std::nullopt,
            std::nullopt};
    } else {
        result.canDownload = downloadable;
    }
    return result;
}

// The order of the list is kept. A value that is no list gives an empty path.
QList<FolderInfo> SampleRecords::folderPath(const QVariant &list)
{
    QList<FolderInfo> folders;
    for (const QVariant &record : plain(list).toList()) {
        FolderInfo folder;
        folder.name = field(record, "name").toString();
        folder.webViewURL = optionalUrl(field(record, "webViewURL"));
        folder.isSharedDriveRoot = field(record, "isSharedDriveRoot").toBool();
        folders.append(folder);
    }
    return folders;
}

std::optional<DownloadQueue::State> SampleRecords::downloadState(const QVariant &record)
{
    using State = DownloadQueue::State;
    using Kind = DownloadQueue::StateKind;
    // The kind may be a number or a key. Without a recognised one there is no download state,
    // whatever the other fields say.
    const auto kind = enumValue<Kind>(field(record, "kind"));
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case Kind::Downloading: {
        // A missing fraction stays apart from zero: no fraction means a download of unknown
        // progress, while 0 means one that has just begun.
        const QVariant fraction = field(record, "fraction");
        bool isNumber = false;
        const double value = fraction.toDouble(&isNumber);
        return State::downloading(isNumber ? std::optional(value) : std::nullopt);
    }
    case Kind::Finished:
        return State::finished(optionalText(field(record, "file")));
    case Kind::Failed:
        return State::failed(field(record, "message").toString());
    case Kind::WaitingForAccess:
        return State::waitingForAccess();
    }
    return std::nullopt;
}

// Text that reads as a whole number counts too: "2048" gives 2048, while "big" gives none. The
// sign is not checked.
std::optional<qint64> SampleRecords::size(const QVariant &value)
{
    const QVariant bytes = plain(value);
    if (!bytes.isValid() || bytes.isNull())
        return std::nullopt;
    bool isNumber = false;
    const qint64 count = bytes.toLongLong(&isNumber);
    return isNumber ? std::optional(count) : std::nullopt;
}

UploadQueue::Item SampleRecords::uploadItem(const QVariant &record)
{
    using State = UploadQueue::State;
    using Kind = UploadQueue::StateKind;
    UploadQueue::Item item;
    // Text that is not a UUID gives a null id.
    item.id = QUuid::fromString(field(record, "id").toString());
    item.name = field(record, "name").toString();
    item.mimeType = field(record, "mimeType").toString();
    // destinationName is read only with this flag; otherwise the item keeps its default
    // destination.
    if (field(record, "isFolderDestination").toBool())
        item.destination = UploadQueue::Destination::folder({}, field(record, "destinationName").toString());
    item.note = optionalText(field(record, "note"));
    // Shared by the finished and removing states, which both carry the uploaded file; the other
    // states leave it unused.
    const UploadedFile file{{}, {}, optionalUrl(field(record, "webViewURL"))};
    // Unlike a download, an upload always has a state: a missing or unknown one counts as queued.
    switch (enumValue<Kind>(field(record, "state")).value_or(Kind::Queued)) {
    case Kind::Queued:
        item.state = State::queued();
        break;
    case Kind::WaitingForAccess:
        item.state = State::waitingForAccess();
        break;
    case Kind::Uploading:
        // A missing fraction becomes 0 here, since the state takes a plain number.
        item.state = State::uploading(field(record, "fraction").toDouble());
        break;
    case Kind::Finished:
        item.state = State::finished(file);
        break;
    case Kind::Removing:
        item.state = State::removing(file);
        break;
    case Kind::Removed:
        item.state = State::removed();
        break;
    case Kind::Failed:
        item.state = State::failed(field(record, "message").toString());
        break;
    }
    return item;
}

} // namespace Pondwick::Gallery
