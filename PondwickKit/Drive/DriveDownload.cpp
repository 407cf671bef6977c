#include "GoogleDriveClient.h"

#include "Async/Cancellation.h"
#include "Drive/TransportError.h"

#include <QFile>

namespace Pondwick {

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
    return file.error() == QFileDevice::NoError ? start : QByteArray();
}

// Outside text may go into a header only without line breaks or other control characters, which
// would let it add header fields of its own.
bool fitsInHeader(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

HTTPRequest GoogleDriveClient::makeDownloadRequest(const DownloadTarget &target, const QUrl &baseURL)
{
    HTTPRequest request(endpoint(baseURL, {QStringLiteral("files"), target.fileID},
                                 {{QStringLiteral("alt"), QStringLiteral("media")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")}}));
    const QString key = target.resourceKey.value_or(QString());
    if (!key.isEmpty() && fitsInHeader(target.fileID) && fitsInHeader(key))
        request.setHeader("X-Goog-Drive-Resource-Keys", (target.fileID + QLatin1Char('/') + key).toUtf8());
    return request;
}

QCoro::Task<HTTPDownload> GoogleDriveClient::fetch(Shared s, HTTPRequest request, DownloadProgressHandler progress,
                                                   std::stop_token token)
{
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    try {
        co_return co_await s->transport->download(std::move(request), std::move(progress), token);
    } catch (const CancellationError &) {
        throw;
    } catch (const TransportError &failure) {
        if (failure.code() == TransportError::Code::cancelled)
            throw CancellationError{};
        throw DriveSearchError::from(failure);
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
}

QCoro::Task<RetryPolicy::Outcome<QString>> GoogleDriveClient::downloadAttempt(Shared s, HTTPRequest request,
                                                                              DownloadProgressHandler progress,
                                                                              std::stop_token token)
{
    HTTPDownload fetched = co_await fetch(s, request, progress, token);
    if (fetched.response.status == 401) {
        discard(fetched.file);
        s->tokens->invalidateAccessToken();
        fetched = co_await fetch(s, std::move(request), std::move(progress), token);
    }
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
    return download(d, std::move(target), std::move(progress), std::move(token));
}

QCoro::Task<QString> GoogleDriveClient::download(Shared s, DownloadTarget target, DownloadProgressHandler progress,
                                                 std::stop_token token)
{
    const HTTPRequest request = makeDownloadRequest(target, s->baseURL);
    // Named, not a temporary of the co_await expression: GCC 12 destroys such a temporary twice.
    std::function<QCoro::Task<RetryPolicy::Outcome<QString>>()> attempt = [s, request, progress, token] {
        return downloadAttempt(s, request, progress, token);
    };
    co_return co_await s->retryPolicy.run<QString>(std::move(attempt), token);
}

} // namespace Pondwick
