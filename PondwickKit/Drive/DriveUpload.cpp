#include "GoogleDriveClient.h"

#include "Drive/GoogleDriveClientCore.h"

#include "Async/Cancellation.h"
#include "Drive/FileError.h"
#include "Drive/LocalFiles.h"
#include "Drive/StrictJson.h"
#include "Drive/TransportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>

namespace Pondwick {

using namespace DriveAPI;

namespace {

// One request of the upload to the upload's own address.
HTTPRequest uploadRequest(const QUrl &session, qint64 length, const std::optional<QByteArray> &range)
{
    HTTPRequest request(session, "PUT");
    request.setHeader("Content-Length", QByteArray::number(length));
    if (range)
        request.setHeader("Content-Range", *range);
    return request;
}

// Asks how much of the file Drive has.
QByteArray statusRange(qint64 total)
{
    return "bytes */" + QByteArray::number(total);
}

DriveSearchError fileChanged()
{
    return DriveSearchError::badResponse(0, QStringLiteral("The file changed while the app uploaded it."));
}

} // namespace

QCoro::Task<QUrl> GoogleDriveClient::Core::startUpload(Shared s, QString name, QString mimeType, qint64 size,
                                                       std::optional<QString> parentID, std::stop_token token)
{
    HTTPRequest request = makeStartRequest(name, mimeType, size, parentID, s->uploadBaseURL);
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(request), std::move(token));
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    const auto location = answer.response.header("Location");
    const QUrl session = location ? QUrl(QString::fromUtf8(*location), QUrl::StrictMode) : QUrl();
    if (!session.isValid() || session.scheme().toLower() != QLatin1String("https") || session.host().isEmpty())
        throw DriveSearchError::badResponse(200, QStringLiteral("Google started no upload session."));
    co_return session;
}

QCoro::Task<GoogleDriveClient::Core::Outcome> GoogleDriveClient::Core::exchange(Shared s, HTTPRequest request,
                                                                                UploadBody body, qint64 total,
                                                                                UploadProgressHandler progress,
                                                                                std::stop_token token)
{
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    HTTPAnswer answer;
    std::optional<DriveSearchError> passing; // a failure worth a status query
    try {
        answer = co_await s->transport->upload(std::move(request), body, std::move(progress), token);
    } catch (const CancellationError &) {
        throw;
    } catch (const FileError &) {
        // The part is read from the file while it is sent.
        throw body.fileEndsEarly() ? fileChanged() : unreadableFile();
    } catch (const TransportError &failure) {
        if (failure.code() == TransportError::Code::cancelled)
            throw CancellationError{};
        if (failure.code() != TransportError::Code::networkConnectionLost &&
            failure.code() != TransportError::Code::timedOut)
            throw DriveSearchError::from(failure);
        passing = DriveSearchError::from(failure);
    } catch (...) {
        throw DriveSearchError::from(std::current_exception());
    }
    if (passing)
        co_return Outcome::retry(std::nullopt, *passing);

    const int status = answer.response.status;
    if (status == 200 || status == 201)
        co_return Outcome::done(decodeUploadedFile(answer.body));
    if (status == 308)
        co_return Outcome::done(nextOffset(answer.response, total));
    if (status == 401) {
        s->tokens->invalidateAccessToken();
        co_return Outcome::retry(0.0, DriveSearchError::authorizationExpired());
    }
    const DriveSearchError failure = error(status, answer.body, answer.response);
    if (!isTemporary(status, answer.body))
        throw failure;
    co_return Outcome::retry(retryAfter(answer.response), failure);
}

QCoro::Task<GoogleDriveClient::Core::Outcome>
GoogleDriveClient::Core::sendPart(Shared s, std::shared_ptr<const LocalFiles::Descriptor> file, QString path,
                                  qint64 offset, qint64 size, QUrl session, UploadProgressHandlerOf progress,
                                  std::stop_token token)
{
    const qint64 length = std::max<qint64>(std::min(size - offset, s->uploadChunkSize), 0);
    // Streamed from the file as it is sent; a file already cut short is not sent at all.
    UploadBody part = UploadBody::fileRange(std::move(file), std::move(path), offset, length);
    if (part.fileEndsEarly())
        throw fileChanged();
    // An empty file has no range; once Drive holds every byte, the empty part asks for its answer.
    std::optional<QByteArray> range;
    if (size > 0 && length >= 1)
        range = "bytes " + QByteArray::number(offset) + '-' + QByteArray::number(offset + length - 1) + '/' +
                QByteArray::number(size);
    else if (size > 0)
        range = statusRange(size);
    HTTPRequest request = uploadRequest(session, part.size(), range);
    UploadProgressHandler sent = [progress, offset, size](qint64 bytes) {
        if (progress)
            progress(UploadProgress{offset + bytes, size});
    };
    co_return co_await exchange(s, std::move(request), std::move(part), size, std::move(sent), std::move(token));
}

QCoro::Task<UploadedFile> GoogleDriveClient::upload(QString file, QString name, QString mimeType,
                                                    std::optional<QString> parentID, UploadProgressHandlerOf progress,
                                                    std::stop_token token)
{
    return Core::upload(d, std::move(file), std::move(name), std::move(mimeType), std::move(parentID),
                        std::move(progress), std::move(token));
}

QCoro::Task<UploadedFile> GoogleDriveClient::Core::upload(Shared s, QString path, QString name, QString mimeType,
                                                          std::optional<QString> parentID,
                                                          UploadProgressHandlerOf progress, std::stop_token token)
{
    const qint64 total = fileSize(path);
    const QUrl session = co_await startUpload(s, name, mimeType, total, parentID, token);
    const auto file = std::make_shared<const LocalFiles::Descriptor>(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file->isValid())
        throw unreadableFile();
    auto report = [&progress, total](qint64 sent) {
        if (progress)
            progress(UploadProgress{sent, total});
    };
    report(0);
    throwIfCancelled(token);

    const RetryPolicy &policy = s->retryPolicy;
    qint64 offset = 0;
    int failedSends = 0; // part sends in a row that Drive confirmed no new bytes for
    int attempt = 1;     // within the current part
    bool statusQuery = false;
    for (;;) {
        Outcome outcome;
        if (statusQuery) {
            HTTPRequest request = uploadRequest(session, 0, statusRange(total));
            outcome = co_await exchange(s, std::move(request), UploadBody(), total, UploadProgressHandler(), token);
        } else {
            outcome = co_await sendPart(s, file, path, offset, total, session, progress, token);
        }

        if (!outcome.isDone()) {
            if (!statusQuery && ++failedSends >= policy.maxAttempts)
                std::rethrow_exception(outcome.error);
            const auto wait = attempt < policy.maxAttempts ? policy.delay(attempt, outcome.after) : std::nullopt;
            if (!wait)
                std::rethrow_exception(outcome.error);
            co_await policy.sleep(*wait, token);
            ++attempt;
            statusQuery = true;
            continue;
        }

        if (const auto *finished = std::get_if<UploadedFile>(&*outcome.value)) {
            report(total);
            co_return *finished;
        }
        const qint64 next = std::get<qint64>(*outcome.value);
        report(next);
        throwIfCancelled(token);
        // A part that Drive answers without taking any of it counts as a failed send, so a server
        // that never moves on ends the upload instead of receiving the same part for ever.
        if (next > offset)
            failedSends = 0;
        else if (!statusQuery && ++failedSends >= policy.maxAttempts)
            throw DriveSearchError::badResponse(308, QStringLiteral("Google did not accept any more of the file."));
        offset = next;
        attempt = 1;
        statusQuery = false;
    }
}

QCoro::Task<void> GoogleDriveClient::moveToTrash(QString fileID, std::stop_token token)
{
    return Core::moveToTrash(d, std::move(fileID), std::move(token));
}

QCoro::Task<void> GoogleDriveClient::Core::moveToTrash(Shared s, QString fileID, std::stop_token token)
{
    HTTPRequest request = makeTrashRequest(fileID, s->baseURL);
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(request), std::move(token));
    const int status = answer.response.status;
    if (status != 200 && status != 404)
        throw error(status, answer.body, answer.response);
}

} // namespace Pondwick
