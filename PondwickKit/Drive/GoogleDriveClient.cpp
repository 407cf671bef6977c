/*
 * Sends authorised metadata requests to Drive and reads the answers into search pages, folders and
 * the account's address. The public methods pass the shared settings to static coroutines in Core.
 * There a request goes through three layers: repeats under the retry policy, one re-send after a
 * 401, and the fetch of a token just before the transport sends it. Statuses that these layers do
 * not handle come back as plain answers, and each operation decides what they mean.
 */
#include "GoogleDriveClient.h"

#include "Async/Cancellation.h"
#include "Drive/GoogleDriveClientCore.h"
#include "Drive/StrictJson.h"
#include "Drive/TransportError.h"

namespace Pondwick {

using namespace DriveAPI;

namespace {

constexpr auto apiHost = "www.googleapis.com";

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
    : d(std::make_shared<const Core>(Core{std::move(transport), std::move(tokens), std::move(baseURL),
                                          std::move(uploadBaseURL), std::max<qint64>(uploadChunkSize, 1),
                                          std::move(retryPolicy)}))
{
}

const QUrl &GoogleDriveClient::baseURL() const
{
    return d->baseURL;
}

const QUrl &GoogleDriveClient::uploadBaseURL() const
{
    return d->uploadBaseURL;
}

qint64 GoogleDriveClient::uploadChunkSize() const
{
    return d->uploadChunkSize;
}

const RetryPolicy &GoogleDriveClient::retryPolicy() const
{
    return d->retryPolicy;
}

// ----- Sending

QCoro::Task<HTTPAnswer> GoogleDriveClient::Core::send(Shared s, HTTPRequest request, std::stop_token token)
{
    // Asked for on each send, so a re-send picks up the new token; setHeader replaces an earlier
    // Authorization field instead of adding a second.
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    co_return co_await s->transport->send(std::move(request), std::move(token));
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::Core::sendWithRefresh(Shared s, HTTPRequest request, std::stop_token token)
{
    // Sends a copy, because the request is needed again if the answer is a 401.
    HTTPAnswer answer = co_await send(s, request, token);
    if (answer.response.status != 401)
        co_return answer;
    // Has to come before the second send, which asks the token source again. A second 401 in a row
    // is thrown as an expired authorisation, so one attempt sends the request at most twice.
    s->tokens->invalidateAccessToken();
    answer = co_await send(s, std::move(request), token);
    if (answer.response.status == 401)
        throw DriveSearchError::authorizationExpired();
    co_return answer;
}

QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>> GoogleDriveClient::Core::sendAttempt(Shared s, HTTPRequest request,
                                                                                   std::stop_token token)
{
    using Outcome = RetryPolicy::Outcome<HTTPAnswer>;
    // Sorts the result of one attempt into three: done, worth repeating, or thrown. Cancellation
    // is caught first and passed on unchanged, since the last handler would turn it into a
    // DriveSearchError.
    try {
        HTTPAnswer answer = co_await sendWithRefresh(s, std::move(request), token);
        const int status = answer.response.status;
        // The retry outcome carries the delay read from the answer and the error built from it. An
        // answer not judged temporary is done even when its status is a failure; the caller checks
        // that.
        if (isTemporary(status, answer.body))
            co_return Outcome::retry(retryAfter(answer.response), error(status, answer.body, answer.response));
        co_return Outcome::done(std::move(answer));
    } catch (const CancellationError &) {
        throw;
    } catch (const TransportError &failure) {
        // Only a lost connection falls through to the retry below, which has no delay to pass on;
        // other transport failures are thrown from here.
        if (failure.code() != TransportError::Code::networkConnectionLost)
            throw DriveSearchError::from(failure);
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
    co_return Outcome::retry(std::nullopt, DriveSearchError::offline());
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::Core::sendWithRetry(Shared s, HTTPRequest request, std::stop_token token)
{
    // Named, not a temporary of the co_await expression: GCC 12 destroys such a temporary twice.
    std::function<QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>>()> attempt = [s, request, token] {
        // Each attempt gets its own copy of the captured request, so the Authorization header set
        // during one attempt is not carried into the next. The lambda returns the task and is no
        // coroutine itself, so the attempt does not depend on the lambda's captures after the
        // call.
        return sendAttempt(s, request, token);
    };
    co_return co_await s->retryPolicy.run<HTTPAnswer>(std::move(attempt), token);
}

QCoro::Task<HTTPAnswer> GoogleDriveClient::sendWithRetry(HTTPRequest request, std::stop_token token)
{
    // Hands the settings over by shared pointer and returns Core's task directly, so nothing here
    // uses the client once the task is under way.
    return Core::sendWithRetry(d, std::move(request), std::move(token));
}

// ----- Search, folder, account

QCoro::Task<SearchPage> GoogleDriveClient::search(SearchRequest request, std::stop_token token)
{
    return Core::listFiles(d, std::move(request), std::move(token));
}

QCoro::Task<SearchPage> GoogleDriveClient::listFiles(SearchRequest request, std::stop_token token)
{
    return Core::listFiles(d, std::move(request), std::move(token));
}

QCoro::Task<SearchPage> GoogleDriveClient::Core::listFiles(Shared s, SearchRequest request, std::stop_token token)
{
    auto urlRequest = makeURLRequest(request, s->baseURL);
    if (!urlRequest)
        co_return SearchPage::empty();
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(*urlRequest), std::move(token));
    // Only a 200 is decoded as a page; any other status left after the retries is thrown.
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    co_return decodePage(answer.body);
}

QCoro::Task<std::optional<FolderInfo>> GoogleDriveClient::folder(QString id, std::stop_token token)
{
    return Core::folder(d, std::move(id), std::move(token));
}

QCoro::Task<std::optional<FolderInfo>> GoogleDriveClient::Core::folder(Shared s, QString id, std::stop_token token)
{
    using namespace StrictJson;
    const HTTPAnswer answer = co_await sendWithRetry(s, makeFolderRequest(id, s->baseURL), std::move(token));
    if (answer.response.status != 200) {
        const DriveSearchError failure = error(answer.response.status, answer.body, answer.response);
        // A 404 or a denied permission is an answer, not a failure: it gives none, which a
        // FolderPathResolver caches and which ends its climb. Other failures are thrown, and the
        // resolver does not cache those.
        const bool missing = (failure.kind() == DriveSearchError::Kind::badResponse && failure.status() == 404) ||
                             failure.kind() == DriveSearchError::Kind::permissionDenied;
        if (missing)
            co_return std::nullopt;
        throw failure;
    }
    try {
        // All four fields are read before the name is checked, so an Unreadable from any of them
        // gives none for the whole folder, even if the name was fine.
        const QJsonObject root = parseObject(answer.body);
        const auto name = string(root, QLatin1StringView("name"));
        const auto parents = strings(root, QLatin1StringView("parents"));
        const auto link = string(root, QLatin1StringView("webViewLink"));
        const auto driveID = string(root, QLatin1StringView("driveId"));
        if (!name || name->isEmpty())
            co_return std::nullopt;
        FolderInfo info;
        info.name = *name;
        // Only the first parent is kept, so a climb follows a single line. Without parents
        // parentID stays unset, and the climb ends at this folder.
        if (parents && !parents->isEmpty())
            info.parentID = parents->first();
        if (link)
            info.webViewURL = webURL(*link);
        // True only if driveId is present and equals the requested id: for id "X", a driveId of
        // "X" gives true, while "Y" or no driveId gives false.
        info.isSharedDriveRoot = driveID == id;
        co_return info;
    } catch (const Unreadable &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> GoogleDriveClient::accountEmail(std::stop_token token)
{
    return Core::accountEmail(d, std::move(token));
}

QCoro::Task<std::optional<QString>> GoogleDriveClient::Core::accountEmail(Shared s, std::stop_token token)
{
    using namespace StrictJson;
    const HTTPAnswer answer = co_await sendWithRetry(s, makeAboutRequest(s->baseURL), std::move(token));
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    // An unreadable body, a missing user and a missing or empty address all end in the none below;
    // only a failed request throws.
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
