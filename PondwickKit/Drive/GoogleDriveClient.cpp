#include "GoogleDriveClient.h"

#include "Async/Cancellation.h"
#include "Drive/DriveQueryBuilder.h"
#include "Drive/StrictJson.h"
#include "Drive/TransportError.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace Pondwick {

namespace {

constexpr auto apiHost = "www.googleapis.com";

const QString fileListFields = QStringLiteral(
    "nextPageToken,incompleteSearch,files(id,name,mimeType,modifiedTime,createdTime,viewedByMeTime,webViewLink,"
    "parents,owners(displayName,me),resourceKey,shortcutDetails,size,capabilities(canDownload))");

// Google's error envelope, read as a whole: a member of a wrong type leaves it empty.
struct ErrorEnvelope {
    QString message;
    QSet<QString> reasons;   // of `errors` and `details`
    QSet<QString> locations; // of `errors` only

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
    return QStringLiteral("allDrives");
}

HTTPRequest metadataRead(QUrl url)
{
    HTTPRequest request(std::move(url));
    request.setHeader("Accept", "application/json");
    return request;
}

std::optional<Person> personOf(const QJsonObject &user)
{
    const auto name = StrictJson::string(user, QLatin1StringView("displayName"));
    const auto me = StrictJson::boolean(user, QLatin1StringView("me"));
    if (!name || name->isEmpty())
        return std::nullopt;
    return Person{*name, me.value_or(false)};
}

SearchResult resultOf(const QJsonObject &file)
{
    using namespace StrictJson;
    auto text = [&file](const char *key) { return string(file, QLatin1StringView(key)); };
    auto date = [&text](const char *key) {
        const auto value = text(key);
        return value ? GoogleDriveClient::parseDate(*value) : std::nullopt;
    };

    SearchResult result;
    const auto id = text("id");
    if (!id)
        throw Unreadable{};
    result.id = *id;
    result.name = text("name").value_or(QString());
    result.mimeType = text("mimeType").value_or(QStringLiteral("application/octet-stream"));
    result.modifiedTime = date("modifiedTime");
    result.createdTime = date("createdTime");
    result.viewedByMeTime = date("viewedByMeTime");
    if (const auto link = text("webViewLink"))
        result.webViewURL = GoogleDriveClient::webURL(*link);
    const auto parents = strings(file, QLatin1StringView("parents"));
    if (parents && !parents->isEmpty())
        result.parentID = parents->first();
    QList<std::optional<Person>> owners;
    for (const QJsonObject &owner : objects(file, QLatin1StringView("owners")).value_or(QList<QJsonObject>()))
        owners.append(personOf(owner)); // every entry is read, so a wrong type anywhere is noticed
    if (!owners.isEmpty())
        result.owner = owners.first();
    result.driveID = text("driveId");
    result.resourceKey = text("resourceKey");
    result.description = text("description");
    if (const auto shortcut = object(file, QLatin1StringView("shortcutDetails"))) {
        const auto targetID = string(*shortcut, QLatin1StringView("targetId"));
        const auto targetMimeType = string(*shortcut, QLatin1StringView("targetMimeType"));
        const auto targetResourceKey = string(*shortcut, QLatin1StringView("targetResourceKey"));
        if (targetID)
            result.shortcutTarget = ShortcutTarget{*targetID, targetMimeType, targetResourceKey};
    }
    if (const auto size = text("size"))
        result.size = GoogleDriveClient::parseInteger(*size);
    result.canDownload = true;
    if (const auto capabilities = object(file, QLatin1StringView("capabilities")))
        result.canDownload = boolean(*capabilities, QLatin1StringView("canDownload")).value_or(true);
    return result;
}

} // namespace

QUrl GoogleDriveClient::defaultBaseURL()
{
    return QUrl(QStringLiteral("https://%1/drive/v3").arg(QLatin1String(apiHost)));
}

QUrl GoogleDriveClient::defaultUploadBaseURL()
{
    return QUrl(QStringLiteral("https://%1/upload/drive/v3").arg(QLatin1String(apiHost)));
}

GoogleDriveClient::GoogleDriveClient(std::shared_ptr<HTTPTransport> transport,
                                     std::shared_ptr<AccessTokenProviding> tokens, QUrl baseURL, QUrl uploadBaseURL,
                                     qint64 uploadChunkSize, RetryPolicy retryPolicy)
    : d(std::make_shared<const Settings>(Settings{std::move(transport), std::move(tokens), std::move(baseURL),
                                                  std::move(uploadBaseURL), std::max<qint64>(uploadChunkSize, 1),
                                                  std::move(retryPolicy)}))
{
}

QUrl GoogleDriveClient::endpoint(const QUrl &base, const QStringList &components, const QueryItems &items)
{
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
    url.setQuery(pairs.isEmpty() ? QString() : pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

// ----- Requests

std::optional<HTTPRequest> GoogleDriveClient::makeURLRequest(const SearchRequest &request, const QUrl &baseURL)
{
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
    if (request.corpus.kind == Corpus::Kind::drive)
        items.append({QStringLiteral("driveId"), request.corpus.driveID});
    if (const auto order = request.effectiveOrderBy())
        items.append({QStringLiteral("orderBy"), *order});
    if (request.pageToken)
        items.append({QStringLiteral("pageToken"), *request.pageToken});
    return metadataRead(endpoint(baseURL, {QStringLiteral("files")}, items));
}

HTTPRequest GoogleDriveClient::makeFolderRequest(const QString &id, const QUrl &baseURL)
{
    return metadataRead(endpoint(baseURL, {QStringLiteral("files"), id},
                                 {{QStringLiteral("fields"), QStringLiteral("name,parents,webViewLink,driveId")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")}}));
}

HTTPRequest GoogleDriveClient::makeAboutRequest(const QUrl &baseURL)
{
    return metadataRead(endpoint(baseURL, {QStringLiteral("about")},
                                 {{QStringLiteral("fields"), QStringLiteral("user(emailAddress)")}}));
}

// ----- Answers

SearchPage GoogleDriveClient::decodePage(const QByteArray &data)
{
    using namespace StrictJson;
    try {
        const QJsonObject root = parseObject(data);
        SearchPage page;
        page.nextPageToken = string(root, QLatin1StringView("nextPageToken"));
        page.incompleteSearch = boolean(root, QLatin1StringView("incompleteSearch")).value_or(false);
        for (const QJsonObject &file : objects(root, QLatin1StringView("files")).value_or(QList<QJsonObject>()))
            page.results.append(resultOf(file));
        return page;
    } catch (const Unreadable &) {
        throw DriveSearchError::badResponse(200, QStringLiteral("The response was not valid JSON."));
    }
}

std::optional<QDateTime> GoogleDriveClient::parseDate(const QString &text)
{
    // Extended ISO 8601 with an optional fraction of a second and a zone without a colon.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2})(\d{2}))$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int milliseconds =
        match.capturedView(7).isEmpty() ? 0 : match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.capturedView(8).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
}

std::optional<qint64> GoogleDriveClient::parseInteger(QStringView text)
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
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

// ----- Classification

DriveSearchError GoogleDriveClient::error(int status, const QByteArray &data, const HTTPResponse &response)
{
    const ErrorEnvelope envelope = ErrorEnvelope::read(data);
    const auto authenticate = response.header("WWW-Authenticate").value_or(QByteArray());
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

bool GoogleDriveClient::isTemporary(int status, const QByteArray &data)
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

std::optional<double> GoogleDriveClient::retryAfter(const HTTPResponse &response)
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
    return ok ? std::optional(seconds) : std::nullopt;
}

QSet<QString> GoogleDriveClient::reasons(const QByteArray &data)
{
    return ErrorEnvelope::read(data).reasons;
}

std::optional<QUrl> GoogleDriveClient::webURL(const QString &link)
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

// ----- Sending

QCoro::Task<HTTPAnswer> GoogleDriveClient::send(Shared s, HTTPRequest request, std::stop_token token)
{
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    co_return co_await s->transport->send(std::move(request), std::move(token));
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::sendWithRefresh(Shared s, HTTPRequest request, std::stop_token token)
{
    HTTPAnswer answer = co_await send(s, request, token);
    if (answer.response.status != 401)
        co_return answer;
    s->tokens->invalidateAccessToken();
    answer = co_await send(s, std::move(request), token);
    if (answer.response.status == 401)
        throw DriveSearchError::authorizationExpired();
    co_return answer;
}

QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>> GoogleDriveClient::sendAttempt(Shared s, HTTPRequest request,
                                                                             std::stop_token token)
{
    using Outcome = RetryPolicy::Outcome<HTTPAnswer>;
    try {
        HTTPAnswer answer = co_await sendWithRefresh(s, std::move(request), token);
        const int status = answer.response.status;
        if (isTemporary(status, answer.body))
            co_return Outcome::retry(retryAfter(answer.response), error(status, answer.body, answer.response));
        co_return Outcome::done(std::move(answer));
    } catch (const CancellationError &) {
        throw;
    } catch (const TransportError &failure) {
        if (failure.code() != TransportError::Code::networkConnectionLost)
            throw DriveSearchError::from(failure);
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
    co_return Outcome::retry(std::nullopt, DriveSearchError::offline());
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::sendWithRetry(Shared s, HTTPRequest request, std::stop_token token)
{
    // Named, not a temporary of the co_await expression: GCC 12 destroys such a temporary twice.
    std::function<QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>>()> attempt = [s, request, token] {
        return sendAttempt(s, request, token);
    };
    co_return co_await s->retryPolicy.run<HTTPAnswer>(std::move(attempt), token);
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::sendWithRetry(HTTPRequest request, std::stop_token token)
{
    return sendWithRetry(d, std::move(request), std::move(token));
}

// ----- Search, folder, account

QCoro::Task<SearchPage> GoogleDriveClient::search(SearchRequest request, std::stop_token token)
{
    return listFiles(d, std::move(request), std::move(token));
}

QCoro::Task<SearchPage> GoogleDriveClient::listFiles(SearchRequest request, std::stop_token token)
{
    return listFiles(d, std::move(request), std::move(token));
}

QCoro::Task<SearchPage> GoogleDriveClient::listFiles(Shared s, SearchRequest request, std::stop_token token)
{
    auto urlRequest = makeURLRequest(request, s->baseURL);
    if (!urlRequest)
        co_return SearchPage::empty();
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(*urlRequest), std::move(token));
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    co_return decodePage(answer.body);
}

QCoro::Task<std::optional<FolderInfo>> GoogleDriveClient::folder(QString id, std::stop_token token)
{
    return folder(d, std::move(id), std::move(token));
}

QCoro::Task<std::optional<FolderInfo>> GoogleDriveClient::folder(Shared s, QString id, std::stop_token token)
{
    using namespace StrictJson;
    const HTTPAnswer answer = co_await sendWithRetry(s, makeFolderRequest(id, s->baseURL), std::move(token));
    if (answer.response.status != 200) {
        const DriveSearchError failure = error(answer.response.status, answer.body, answer.response);
        const bool missing = (failure.kind() == DriveSearchError::Kind::badResponse && failure.status() == 404) ||
                             failure.kind() == DriveSearchError::Kind::permissionDenied;
        if (missing)
            co_return std::nullopt;
        throw failure;
    }
    try {
        const QJsonObject root = parseObject(answer.body);
        const auto name = string(root, QLatin1StringView("name"));
        const auto parents = strings(root, QLatin1StringView("parents"));
        const auto link = string(root, QLatin1StringView("webViewLink"));
        const auto driveID = string(root, QLatin1StringView("driveId"));
        if (!name || name->isEmpty())
            co_return std::nullopt;
        FolderInfo info;
        info.name = *name;
        if (parents && !parents->isEmpty())
            info.parentID = parents->first();
        if (link)
            info.webViewURL = webURL(*link);
        info.isSharedDriveRoot = driveID == id;
        co_return info;
    } catch (const Unreadable &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> GoogleDriveClient::accountEmail(std::stop_token token)
{
    return accountEmail(d, std::move(token));
}

QCoro::Task<std::optional<QString>> GoogleDriveClient::accountEmail(Shared s, std::stop_token token)
{
    using namespace StrictJson;
    const HTTPAnswer answer = co_await sendWithRetry(s, makeAboutRequest(s->baseURL), std::move(token));
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    try {
        const auto user = object(parseObject(answer.body), QLatin1StringView("user"));
        const auto email = user ? string(*user, QLatin1StringView("emailAddress")) : std::nullopt;
        if (email && !email->isEmpty())
            co_return *email;
    } catch (const Unreadable &) {
    }
    co_return std::nullopt;
}

} // namespace Pondwick
