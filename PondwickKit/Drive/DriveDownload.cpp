/*
 * Downloads one Drive file to a temporary local file, renewing the access token and repeating the
 * request where that can help. The retry policy runs an attempt, the attempt calls fetch once or
 * twice, and fetch adds the bearer token and turns transport failures into DriveSearchError. An
 * attempt ends as done with the file's path, as a retry with an optional delay, or by throwing. A
 * refused answer also arrives as a file, so its start is read for the error before it is removed.
 */
#include "GoogleDriveClient.h"

#include "Drive/GoogleDriveClientCore.h"

#include "Async/Cancellation.h"
#include "Drive/TransportError.h"

#include <QFile>

namespace Pondwick {

using namespace DriveAPI;

namespace {

// Removes a temporary file; a failure leaves nothing worth reporting.
void discard(const QString &file)
{
    QFile::remove(file);
}

// The first bytes of a file; empty when it cannot be read.
QByteArray readStart(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(maxBytes);
    // A read that fails midway yields nothing, so the error is then classified without a body.
    return file.error() == QFileDevice::NoError ? start : QByteArray();
}

} // namespace

QCoro::Task<HTTPDownload> GoogleDriveClient::Core::fetch(Shared s, HTTPRequest request,
                                                         DownloadProgressHandler progress, std::stop_token token)
{
    // Outside the try, so a failure to get a token passes on unconverted.
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    try {
        co_return co_await s->transport->download(std::move(request), std::move(progress), token);
    } catch (const CancellationError &) {
        // Kept apart because DriveSearchError::from would turn a cancellation into a badResponse.
        throw;
    } catch (const TransportError &failure) {
        if (failure.code() == TransportError::Code::cancelled)
            throw CancellationError{};
        throw DriveSearchError::from(failure);
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
}

QCoro::Task<RetryPolicy::Outcome<QString>> GoogleDriveClient::Core::downloadAttempt(Shared s, HTTPRequest request,
                                                                                    DownloadProgressHandler progress,
                                                                                    std::stop_token token)
{
    // Passes copies, since a 401 needs the request and the handler a second time.
    HTTPDownload fetched = co_await fetch(s, request, progress, token);
    if (fetched.response.status == 401) {
        discard(fetched.file);
        s->tokens->invalidateAccessToken();
        fetched = co_await fetch(s, std::move(request), std::move(progress), token);
    }
    // A second 401 lands here too and is classified like other failures, without another renewal.
    const int status = fetched.response.status;
    if (status == 200)
        co_return RetryPolicy::Outcome<QString>::done(fetched.file);
    const QByteArray body = readStart(fetched.file, errorBodyLimit);
    discard(fetched.file);
    const DriveSearchError failure = error(status, body, fetched.response);
    if (!isTemporary(status, body))
        throw failure;
    co_return RetryPolicy::Outcome<QString>::retry(retryAfter(fetched.response), failure);
}

QCoro::Task<QString> GoogleDriveClient::download(DownloadTarget target, DownloadProgressHandler progress,
                                                 std::stop_token token)
{
    return Core::download(d, std::move(target), std::move(progress), std::move(token));
}

QCoro::Task<QString> GoogleDriveClient::Core::download(Shared s, DownloadTarget target,
                                                       DownloadProgressHandler progress, std::stop_token token)
{
    const HTTPRequest request = makeDownloadRequest(target, s->baseURL);
    // Named, not a temporary of the co_await expression: GCC 12 destroys such a temporary twice.
    std::function<QCoro::Task<RetryPolicy::Outcome<QString>>()> attempt = [s, request, progress, token] {
        // The captures are copied into the coroutine's own parameters, so each attempt starts from
        // the request without a token.
        return downloadAttempt(s, request, progress, token);
    };
    co_return co_await s->retryPolicy.run<QString>(std::move(attempt), token);
}

} // namespace Pondwick
