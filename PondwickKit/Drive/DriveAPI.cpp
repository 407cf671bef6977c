/*
 * Builds the requests for Google Drive, reads its JSON answers into values and sorts failed
 * answers into DriveSearchError; sending is left to the caller. Every URL goes through endpoint,
 * which does the escaping. Answers are read with StrictJson, whose Unreadable exception ends the
 * reading at the first member of a wrong type; decodePage and decodeUploadedFile turn it into a
 * bad response, while ErrorEnvelope::read turns it into an empty envelope. For an upload, fileSize
 * measures the file, makeStartRequest announces it, nextOffset tells where to go on and
 * decodeUploadedFile reads the result. The functions share nothing but constants.
 */
#include "DriveAPI.h"

#include "Drive/DriveQueryBuilder.h"
#include "Drive/StrictJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <limits>

#include <sys/stat.h>

namespace Pondwick::DriveAPI {

namespace {

// Drive answers with the members named here and leaves out the rest, so nextPageToken has to be
// among them for decodePage to find a following page.
const QString fileListFields = QStringLiteral(
    "nextPageToken,incompleteSearch,files(id,name,mimeType,modifiedTime,createdTime,viewedByMeTime,webViewLink,"
    "parents,owners(displayName,me),resourceKey,shortcutDetails,size,capabilities(canDownload))");

// Google's error envelope, read as a whole: a member of a wrong type leaves it empty.
struct ErrorEnvelope {
    QString message;
    QSet<QString> reasons;   // of `errors` and `details`
    QSet<QString> locations; // of `errors` only

    // Never throws: a body that is no JSON, such as a proxy's HTML page, gives an empty envelope,
    // and error() then judges by the status and headers alone.
    static ErrorEnvelope read(const QByteArray &data)
    {
        using namespace StrictJson;
        try {
            const auto body = object(parseObject(data), QLatin1StringView("error"));
            if (!body)
                return {};
            ErrorEnvelope envelope;
            envelope.message = string(*body, QLatin1StringView("message")).value_or(QString());
            const auto errors = objects(*body, QLatin1StringView("errors")).value_or(QList<QJsonObject>());
            const auto details = objects(*body, QLatin1StringView("details")).value_or(QList<QJsonObject>());
            // Both lists feed one set of reasons, because Google names some causes in `errors` and
            // others, such as ACCESS_TOKEN_SCOPE_INSUFFICIENT, in `details`. The pointer
            // comparison below tells which list an entry came from.
            for (const auto *list : {&errors, &details}) {
                for (const QJsonObject &entry : *list) {
                    const auto reason = string(entry, QLatin1StringView("reason"));
                    const auto location = string(entry, QLatin1StringView("location"));
                    if (reason)
                        envelope.reasons.insert(*reason);
                    if (location && list == &errors)
                        envelope.locations.insert(*location);
                }
            }
            return envelope;
        } catch (const Unreadable &) {
            return {};
        }
    }
};

bool containsAny(const QSet<QString> &set, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return set.contains(QLatin1String(name)); });
}

QString corpora(const Corpus &corpus)
{
    switch (corpus.kind) {
    case Corpus::Kind::user:
        return QStringLiteral("user");
    case Corpus::Kind::drive:
        return QStringLiteral("drive");
    case Corpus::Kind::allDrives:
        break;
    }
    // Stands after the switch so that the function returns on every path, while the switch without
    // a default lets the compiler warn about a new kind.
    return QStringLiteral("allDrives");
}

// Shared by the requests whose answer is JSON; makeDownloadRequest does without it, since its
// answer is the file's own bytes.
HTTPRequest metadataRead(QUrl url)
{
    HTTPRequest request(std::move(url));
    request.setHeader("Accept", "application/json");
    return request;
}

// A person without a name counts as nobody. `me` is read before that test, so a wrong type there
// is noticed even when the name is absent.
std::optional<Person> personOf(const QJsonObject &user)
{
    const auto name = StrictJson::string(user, QLatin1StringView("displayName"));
    const auto me = StrictJson::boolean(user, QLatin1StringView("me"));
    if (!name || name->isEmpty())
        return std::nullopt;
    return Person{*name, me.value_or(false)};
}

// The members of a file that a search asks for.
enum class FileField {
    id,
    name,
    mimeType,
    modifiedTime,
    createdTime,
    viewedByMeTime,
    webViewLink,
    parents,
    owners,
    driveId,
    resourceKey,
    description,
    shortcutDetails,
    size,
    capabilities,
    other,
};

FileField fileField(const QString &key)
{
    using F = FileField;
    static constexpr std::pair<QLatin1StringView, FileField> fields[] = {
        {QLatin1StringView("id"), F::id},
        {QLatin1StringView("name"), F::name},
        {QLatin1StringView("mimeType"), F::mimeType},
        {QLatin1StringView("modifiedTime"), F::modifiedTime},
        {QLatin1StringView("createdTime"), F::createdTime},
        {QLatin1StringView("viewedByMeTime"), F::viewedByMeTime},
        {QLatin1StringView("webViewLink"), F::webViewLink},
        {QLatin1StringView("parents"), F::parents},
        {QLatin1StringView("owners"), F::owners},
        {QLatin1StringView("driveId"), F::driveId},
        {QLatin1StringView("resourceKey"), F::resourceKey},
        {QLatin1StringView("description"), F::description},
        {QLatin1StringView("shortcutDetails"), F::shortcutDetails},
        {QLatin1StringView("size"), F::size},
        {QLatin1StringView("capabilities"), F::capabilities},
    };
    // The sizes are compared first, which rules out most keys without looking at their characters.
    for (const auto &[name, field] : fields) {
        if (key.size() == name.size() && key == name)
            return field;
    }
    return F::other;
}

// Reads the file object in one pass over its members: a member of a wrong type makes it
// unreadable, a null one counts as absent.
SearchResult resultOf(const QJsonObject &file)
{
    using namespace StrictJson;
    using F = FileField;
    // A date that is no text makes the file unreadable, but text that parseDate cannot read only
    // leaves the date empty.
    auto date = [](const QJsonValue &value) { return parseDate(asString(value)); };

    SearchResult result;
    // Downloading counts as allowed until Drive says otherwise: only an explicit canDownload of
    // false in `capabilities` changes it.
    result.canDownload = true;
    // Flags rather than tests for empty text, so that a member Drive sent as "" is told apart from
    // one it left out.
    bool hasID = false;
    bool hasMimeType = false;
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        // Unknown members are skipped before their value is looked at, so whatever type they have
        // does no harm.
        const FileField field = fileField(it.key());
        if (field == F::other)
            continue;
        const QJsonValue value = it.value();
        if (value.isNull())
            continue;
        switch (field) {
        case F::id:
            result.id = asString(value);
            hasID = true;
            break;
        case F::name:
            result.name = asString(value);
            break;
        case F::mimeType:
            result.mimeType = asString(value);
            hasMimeType = true;
            break;
        case F::modifiedTime:
            result.modifiedTime = date(value);
            break;
        case F::createdTime:
            result.createdTime = date(value);
            break;
        case F::viewedByMeTime:
            result.viewedByMeTime = date(value);
            break;
        case F::webViewLink:
            result.webViewURL = WebLink::fromText(asString(value));
            break;
        case F::parents: {
            // asStrings reads the whole list though only the first parent is kept.
            const QStringList parents = asStrings(value);
            if (!parents.isEmpty())
                result.parentID = parents.first();
            break;
        }
        case F::owners: {
            // The first owner decides, even when it has no name: for a nameless entry followed by
            // "Ann", `first` stays empty and the file has no owner, not Ann.
            std::optional<Person> first;
            bool seen = false;
            for (const QJsonObject &owner : asObjects(value)) {
                const auto person = personOf(owner); // every entry is read, so a wrong type anywhere is noticed
                if (!seen)
                    first = person;
                seen = true;
            }
            if (seen)
                result.owner = first;
            break;
        }
        case F::driveId:
            result.driveID = asString(value);
            break;
        case F::resourceKey:
            result.resourceKey = asString(value);
            break;
        case F::description:
            result.description = asString(value);
            break;
        case F::shortcutDetails: {
            const QJsonObject shortcut = asObject(value);
            // All three are read before targetId is tested, so a wrong type in any of them counts.
            // Without a targetId there is nothing to point to and the file gets no shortcut
            // target.
            const auto targetID = string(shortcut, QLatin1StringView("targetId"));
            const auto targetMimeType = string(shortcut, QLatin1StringView("targetMimeType"));
            const auto targetResourceKey = string(shortcut, QLatin1StringView("targetResourceKey"));
            if (targetID)
                result.shortcutTarget = ShortcutTarget{*targetID, targetMimeType, targetResourceKey};
            break;
        }
        case F::size:
            // Drive sends 64-bit numbers as JSON text. Text that is no integer, or is too large,
            // leaves the size empty instead of making the file unreadable.
            result.size = parseInteger(asString(value));
            break;
        case F::capabilities:
            result.canDownload = boolean(asObject(value), QLatin1StringView("canDownload")).value_or(true);
            break;
        case F::other:
            break;
        }
    }
    // The identifier is the one member a result cannot do without. Throwing here makes decodePage
    // give up the whole page, not just this file.
    if (!hasID)
        throw Unreadable{};
    if (!hasMimeType)
        result.mimeType = QStringLiteral("application/octet-stream");
    return result;
}

// Outside text may go into a header only without line breaks or other control characters, which
// would let it add header fields of its own.
bool fitsInHeader(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

// Status 0, as no server's answer is involved: the failure lies with the local file.
DriveSearchError unreadableFile()
{
    return DriveSearchError::badResponse(0, QStringLiteral("The app could not read the file."));
}

// ----- Requests

QUrl endpoint(const QUrl &base, const QStringList &components, const QueryItems &items)
{
    // The path is taken in encoded form and set again as such below, so escapes already in the
    // base survive. Trailing slashes go, or the join would double them: "/v3/" with "files" and
    // "a/b" becomes "/v3/files/a%2Fb".
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Each identifier stays one path component, whatever it holds.
    for (const QString &component : components)
        path += QLatin1Char('/') + QString::fromLatin1(component.toUtf8().toPercentEncoding());
    // Values are encoded as query components are, except that "+" is always sent as %2B, so that no
    // server reads it as a space.
    static const QByteArray kept = "!$'()*,;:@/?";
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs.append(
            QString::fromLatin1(name.toUtf8().toPercentEncoding(kept) + '=' + value.toUtf8().toPercentEncoding(kept)));
    QUrl url = base;
    url.setPath(path, QUrl::StrictMode);
    // A null query leaves no "?" at the end; a query the base had is replaced either way.
    url.setQuery(pairs.isEmpty() ? QString() : pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

// ----- Requests

std::optional<HTTPRequest> makeURLRequest(const SearchRequest &request, const QUrl &baseURL)
{
    // The recently opened list has a fixed query and ignores the typed text, mode and file type.
    // Otherwise the builder may find nothing to search for, and then there is no request to send.
    const auto query = request.listsRecentlyOpened
                           ? std::optional(DriveQueryBuilder::recentlyOpenedQuery())
                           : DriveQueryBuilder::query(request.query, request.mode, request.fileType);
    if (!query)
        return std::nullopt;
    QueryItems items{
        {QStringLiteral("q"), *query},
        {QStringLiteral("pageSize"), QString::number(request.pageSize)},
        {QStringLiteral("fields"), fileListFields},
        {QStringLiteral("supportsAllDrives"), QStringLiteral("true")},
        {QStringLiteral("includeItemsFromAllDrives"), QStringLiteral("true")},
        {QStringLiteral("corpora"), corpora(request.corpus)},
    };
    // Drive wants driveId together with corpora "drive" and with no other corpus.
    if (request.corpus.kind == Corpus::Kind::drive)
        items.append({QStringLiteral("driveId"), request.corpus.driveID});
    if (const auto order = request.effectiveOrderBy())
        items.append({QStringLiteral("orderBy"), *order});
    if (request.pageToken)
        items.append({QStringLiteral("pageToken"), *request.pageToken});
    return metadataRead(endpoint(baseURL, {QStringLiteral("files")}, items));
}

// The identifier is a path component of its own, so endpoint escapes it. Without
// supportsAllDrives, Drive would report a folder on a shared drive as not found.
HTTPRequest makeFolderRequest(const QString &id, const QUrl &baseURL)
{
    return metadataRead(endpoint(baseURL, {QStringLiteral("files"), id},
                                 {{QStringLiteral("fields"), QStringLiteral("name,parents,webViewLink,driveId")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")}}));
}

// Drive refuses an `about` request without `fields`, so the parameter is required here and not
// just a saving.
HTTPRequest makeAboutRequest(const QUrl &baseURL)
{
    return metadataRead(endpoint(baseURL, {QStringLiteral("about")},
                                 {{QStringLiteral("fields"), QStringLiteral("user(emailAddress)")}}));
}

// ----- Answers

SearchPage decodePage(const QByteArray &data)
{
    using namespace StrictJson;
    try {
        const QJsonObject root = parseObject(data);
        SearchPage page;
        page.nextPageToken = string(root, QLatin1StringView("nextPageToken"));
        page.incompleteSearch = boolean(root, QLatin1StringView("incompleteSearch")).value_or(false);
        // An answer without `files` is an empty page, not an error. One unreadable entry, however,
        // fails the page as a whole, so a caller never gets a list with silent gaps.
        if (const auto files = array(root, QLatin1StringView("files"))) {
            page.results.reserve(files->size());
            for (const QJsonValue &file : *files)
                page.results.append(resultOf(asObject(file)));
        }
        return page;
    } catch (const Unreadable &) {
        throw DriveSearchError::badResponse(200, QStringLiteral("The response was not valid JSON."));
    }
}

std::optional<QDateTime> parseDate(const QString &text)
{
    // Extended ISO 8601 in one fixed form: YYYY-MM-DDTHH:MM:SS, an optional fraction of a second
    // of any length (milliseconds kept), and Z or a zone without a colon (+HHMM, -HHMM).
    const qsizetype length = text.size();
    // Reads exactly `count` ASCII digits. Past the end of the text or at another character it
    // returns false and leaves `out` alone, so callers need no length check of their own.
    auto digits = [&text, length](qsizetype at, int count, int &out) {
        if (at + count > length)
            return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = text[at + i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        out = value;
        return true;
    };
    auto is = [&text, length](qsizetype at, char16_t c) { return at < length && text[at].unicode() == c; };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || !is(4, u'-') || !digits(5, 2, month) || !is(7, u'-') || !digits(8, 2, day) ||
        !is(10, u'T') || !digits(11, 2, hour) || !is(13, u':') || !digits(14, 2, minute) || !is(16, u':') ||
        !digits(17, 2, second))
        return std::nullopt;
    // The fixed part fills positions 0 to 18; from here on the length varies.
    qsizetype at = 19;
    int milliseconds = 0;
    if (is(at, u'.')) {
        const qsizetype first = ++at;
        int digit = 0;
        // Every digit is consumed but only three are added up, so a long fraction cannot overflow:
        // ".123987" gives 123.
        while (digits(at, 1, digit)) {
            if (at - first < 3)
                milliseconds = milliseconds * 10 + digit;
            ++at;
        }
        if (at == first)
            return std::nullopt;
        // Shorter fractions are filled up to thousandths: ".5" is read as 5 and becomes 50, then
        // 500.
        for (qsizetype kept = at - first; kept < 3; ++kept)
            milliseconds *= 10;
    }
    // The zone is not optional: a time without one could mean any moment and is refused.
    int offsetSeconds = 0;
    if (is(at, u'Z')) {
        ++at;
    } else if (is(at, u'+') || is(at, u'-')) {
        const int sign = is(at, u'-') ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!digits(at + 1, 2, hours) || !digits(at + 3, 2, minutes) || hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (hours * 3600 + minutes * 60);
        at += 5;
    } else {
        return std::nullopt;
    }
    // Nothing may follow the zone.
    if (at != length)
        return std::nullopt;
    // The digits were checked only for form. Qt checks the ranges here, turning away month 13, 30
    // February, hour 24 and second 60.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // One zone for every date: building a QTimeZone is far slower than reading the date.
    static const QTimeZone utc = QTimeZone::utc();
    const QDateTime parsed(date, time, utc);
    // The offset is how far local time is ahead of UTC, so it is subtracted: 12:30:00+0200 has
    // 7200 seconds and becomes 10:30:00 UTC.
    return offsetSeconds == 0 ? parsed : parsed.addSecs(-offsetSeconds);
}

// Stricter than Qt's own conversion: one optional sign, then ASCII digits to the end, with no
// spaces. Empty text, a lone sign or a number outside qint64 gives nothing.
std::optional<qint64> parseInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range is one larger.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined. The division rounds towards
        // zero, which makes the limit exact: after 922337203685477580, a digit 8 still fits (the
        // lowest qint64) and a 9 does not.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so "9223372036854775808" is refused while the
    // same digits after "-" were returned above.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

// ----- Classification

DriveSearchError error(int status, const QByteArray &data, const HTTPResponse &response)
{
    const ErrorEnvelope envelope = ErrorEnvelope::read(data);
    const auto authenticate = response.header("WWW-Authenticate").value_or(QByteArray());
    // A 400 means an unusable page token only if Google names that parameter; any other 400 ends
    // as a bad response with Google's message.
    if (status == 400 && envelope.locations.contains(QStringLiteral("pageToken")))
        return DriveSearchError::invalidPageToken();
    if (status == 401)
        return DriveSearchError::authorizationExpired();
    if (status == 403) {
        if (containsAny(envelope.reasons, {"rateLimitExceeded", "userRateLimitExceeded", "dailyLimitExceeded",
                                           "sharingRateLimitExceeded", "quotaExceeded"}))
            return DriveSearchError::rateLimited(retryAfter(response));
        if (containsAny(envelope.reasons,
                        {"insufficientPermissions", "appNotAuthorizedToFile", "ACCESS_TOKEN_SCOPE_INSUFFICIENT"}))
            return DriveSearchError::insufficientScope();
        // The header can name the missing scope when the body gives no known reason or could not
        // be read.
        if (authenticate.contains("insufficient_scope"))
            return DriveSearchError::insufficientScope();
        return DriveSearchError::permissionDenied(envelope.message);
    }
    if (status == 429)
        return DriveSearchError::rateLimited(retryAfter(response));
    if (status >= 500 && status <= 599)
        return DriveSearchError::server(status);
    return DriveSearchError::badResponse(status, envelope.message);
}

// Narrower than error(): a 403 for dailyLimitExceeded is reported there as rate limited but is not
// temporary here, and a 501 is a server error there but not temporary either. The body is parsed
// only for a 403.
bool isTemporary(int status, const QByteArray &data)
{
    switch (status) {
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
        return true;
    case 403:
        return containsAny(reasons(data), {"rateLimitExceeded", "userRateLimitExceeded"});
    default:
        return false;
    }
}

std::optional<double> retryAfter(const HTTPResponse &response)
{
    // Seconds as a decimal number (2, 1.5, 3e1); the date form gives none.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const auto header = response.header("Retry-After");
    if (!header)
        return std::nullopt;
    const QString value = QString::fromLatin1(header->trimmed());
    if (!number.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    // A number too large for a double, such as 1e999, passes the pattern but fails the conversion
    // and gives nothing.
    return ok ? std::optional(seconds) : std::nullopt;
}

QSet<QString> reasons(const QByteArray &data)
{
    return ErrorEnvelope::read(data).reasons;
}

// Links of another scheme, such as "file:" or "mailto:", give nothing.
std::optional<QUrl> webURL(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // "http:x" parses, but names no server a browser could open.
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

HTTPRequest makeDownloadRequest(const DownloadTarget &target, const QUrl &baseURL)
{
    HTTPRequest request(endpoint(baseURL, {QStringLiteral("files"), target.fileID},
                                 {{QStringLiteral("alt"), QStringLiteral("media")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")}}));
    const QString key = target.resourceKey.value_or(QString());
    // The header takes the form "fileID/key". A key or identifier that does not fit is left out of
    // it and the request still goes, as it does for a file without a key.
    if (!key.isEmpty() && fitsInHeader(target.fileID) && fitsInHeader(key))
        request.setHeader("X-Goog-Drive-Resource-Keys", (target.fileID + QLatin1Char('/') + key).toUtf8());
    return request;
}

qint64 fileSize(const QString &file)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a file is measured by its target and a link to a
    // folder is refused as a folder. It does not open the file, which is what lets a pipe be
    // turned away without waiting.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        throw unreadableFile();
    if (S_ISDIR(info.st_mode))
        throw DriveSearchError::badResponse(0, QStringLiteral("Pondwick uploads files, not folders."));
    // A pipe or a device has no size to send, and opening a pipe could wait forever.
    if (!S_ISREG(info.st_mode))
        throw unreadableFile();
    return static_cast<qint64>(info.st_size);
}

HTTPRequest makeStartRequest(const QString &name, const QString &mimeType, qint64 size,
                             const std::optional<QString> &parentID, const QUrl &uploadBaseURL)
{
    // Opens a resumable upload: this request carries only the metadata, and the file's bytes
    // follow in later ones. The `fields` are those decodeUploadedFile reads, so the two have to
    // change together.
    HTTPRequest request(endpoint(uploadBaseURL, {QStringLiteral("files")},
                                 {{QStringLiteral("uploadType"), QStringLiteral("resumable")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")},
                                  {QStringLiteral("fields"), QStringLiteral("id,name,webViewLink")}}),
                        "POST");
    request.setHeader("Content-Type", "application/json; charset=UTF-8");
    // Content-Type describes the JSON body of this request; the two X-Upload headers describe the
    // file to come.
    request.setHeader("X-Upload-Content-Type", mimeType.toUtf8());
    request.setHeader("X-Upload-Content-Length", QByteArray::number(size));
    QJsonObject metadata{{QStringLiteral("name"), name}};
    // Without `parents`, Drive puts the file into the top folder of the user's My Drive.
    if (parentID)
        metadata.insert(QStringLiteral("parents"), QJsonArray{*parentID});
    request.body = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    return request;
}

// PATCH changes only the members in the body, so the name, parents and contents stay. The file
// goes to the trash and is not deleted for good.
HTTPRequest makeTrashRequest(const QString &fileID, const QUrl &baseURL)
{
    HTTPRequest request(endpoint(baseURL, {QStringLiteral("files"), fileID},
                                 {{QStringLiteral("supportsAllDrives"), QStringLiteral("true")},
                                  {QStringLiteral("fields"), QStringLiteral("id")}}),
                        "PATCH");
    request.setHeader("Content-Type", "application/json; charset=UTF-8");
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("trashed"), true}}).toJson(QJsonDocument::Compact);
    return request;
}

UploadedFile decodeUploadedFile(const QByteArray &data)
{
    using namespace StrictJson;
    try {
        const QJsonObject root = parseObject(data);
        const auto id = string(root, QLatin1StringView("id"));
        const auto name = string(root, QLatin1StringView("name"));
        const auto link = string(root, QLatin1StringView("webViewLink"));
        // Only the identifier is required. A missing name becomes empty text, and a link that
        // webURL refuses is dropped without failing an upload that has already succeeded.
        if (!id)
            throw Unreadable{};
        return UploadedFile{*id, name.value_or(QString()), link ? webURL(*link) : std::nullopt};
    } catch (const Unreadable &) {
        throw DriveSearchError::badResponse(200, QStringLiteral("Google's answer named no file."));
    }
}

// Returns the position of the first byte still to send, which is also the count of bytes Drive
// holds: "bytes=0-524287" gives 524288. Every answer that cannot be used gives 0, so the upload
// starts over from the first byte instead of leaving a gap.
qint64 nextOffset(const HTTPResponse &response, qint64 total)
{
    // Drive holds the bytes from the first one on: only "bytes=0-N" says how many. Any other form
    // (no unit, another start, several ranges) would make the upload skip or repeat bytes.
    const auto range = response.header("Range");
    static const QByteArray prefix = "bytes=0-";
    if (!range || range->size() <= prefix.size() ||
        QByteArrayView(*range).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
        return 0;
    const QByteArrayView digits = QByteArrayView(*range).sliced(prefix.size());
    // parseInteger alone would take a sign, as in "bytes=0-+5"; a list such as "bytes=0-5,10-20"
    // stops here too.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // The last byte Drive holds; one at or past the end of the file is no usable answer.
    const auto last = parseInteger(QString::fromLatin1(digits));
    if (!last || *last >= total)
        return 0;
    // With `last` below `total`, the result is at most `total`, reached when Drive already has the
    // whole file.
    return *last + 1;
}

} // namespace Pondwick::DriveAPI
