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

// The part of the file from offset on, streamed from the file as it is sent; once Drive holds every
// byte (or for an empty file), the empty part that asks for Drive's answer.
UploadStep partStep(const QUrl &session, const std::shared_ptr<const LocalFiles::Descriptor> &file, const QString &path,
                    qint64 offset, qint64 size, qint64 chunkSize)
{
    const qint64 length = std::max<qint64>(std::min(size - offset, chunkSize), 0);
    UploadBody part = UploadBody::fileRange(file, path, offset, length);
    // An empty file has no range.
    std::optional<QByteArray> range;
    if (size > 0 && length >= 1)
        range = "bytes " + QByteArray::number(offset) + '-' + QByteArray::number(offset + length - 1) + '/' +
                QByteArray::number(size);
    else if (size > 0)
        range = statusRange(size);
    HTTPRequest request = uploadRequest(session, part.size(), range);
    return UploadStep{std::move(request), std::move(part), offset};
}

// How long parts follow one another without the loop, which asks for the access token before each
// part it sends itself: a token is good for an hour.
constexpr auto chainTime = std::chrono::minutes(1);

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

QCoro::Task<GoogleDriveClient::Core::Outcome>
GoogleDriveClient::Core::exchange(Shared s, UploadStep first, std::shared_ptr<PartChain> chain, qint64 total,
                                  UploadProgressHandler progress, std::stop_token token)
{
    const QString accessToken = co_await s->tokens->accessToken(token);
    const QByteArray authorization = "Bearer " + accessToken.toUtf8();
    first.request.setHeader("Authorization", authorization);
    chain->body = first.body;
    UploadFollower next;
    if (chain->session.isValid()) {
        // After a 308 that took new bytes the next part follows at once; any other answer comes back here.
        // It holds nothing that owns the transport, which would then end on its own thread.
        next = [chain, total, authorization, chunkSize = s->uploadChunkSize,
                until = std::chrono::steady_clock::now() + chainTime](const HTTPResponse &response) {
            std::optional<UploadStep> step;
            const qint64 offset = nextOffset(response, total);
            if (response.status != 308 || offset <= chain->offset || std::chrono::steady_clock::now() > until)
                return step;
            step = partStep(chain->session, chain->file, chain->path, offset, total, chunkSize);
            if (step->body.fileEndsEarly())
                return std::optional<UploadStep>();
            step->request.setHeader("Authorization", authorization);
            chain->offset = offset;
            chain->body = step->body;
            return step;
        };
    }
    HTTPAnswer answer;
    std::optional<DriveSearchError> passing; // a failure worth a status query
    try {
        answer = co_await s->transport->uploadChain(std::move(first), std::move(next), std::move(progress), token);
    } catch (const CancellationError &) {
        throw;
    } catch (const FileError &) {
        // The part is read from the file while it is sent.
        throw chain->body.fileEndsEarly() ? fileChanged() : unreadableFile();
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
GoogleDriveClient::Core::sendPart(Shared s, std::shared_ptr<PartChain> chain, qint64 size,
                                  UploadProgressHandlerOf progress, std::stop_token token)
{
    UploadStep part = partStep(chain->session, chain->file, chain->path, chain->offset, size, s->uploadChunkSize);
    // A file already cut short is not sent at all.
    if (part.body.fileEndsEarly())
        throw fileChanged();
    UploadProgressHandler sent = [progress, size](qint64 bytes) {
        if (progress)
            progress(UploadProgress{bytes, size});
    };
    co_return co_await exchange(s, std::move(part), std::move(chain), size, std::move(sent), std::move(token));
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
            UploadStep query{uploadRequest(session, 0, statusRange(total)), UploadBody()};
            outcome = co_await exchange(s, std::move(query), std::make_shared<PartChain>(), total,
                                        UploadProgressHandler(), token);
        } else {
            // The parts that follow on their own move the offset on to the last part sent.
            auto chain = std::make_shared<PartChain>(PartChain{session, file, path, offset, {}});
            outcome = co_await sendPart(s, chain, total, progress, token);
            offset = chain->offset;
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
