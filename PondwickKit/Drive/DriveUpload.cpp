#include "GoogleDriveClient.h"

#include "Async/Cancellation.h"
#include "Drive/FileError.h"
#include "Drive/LocalFiles.h"
#include "Drive/StrictJson.h"
#include "Drive/TransportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pondwick {

namespace {

using Outcome = RetryPolicy::Outcome<GoogleDriveClient::UploadStep>;

DriveSearchError unreadableFile()
{
    return DriveSearchError::badResponse(0, QStringLiteral("The app could not read the file."));
}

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

// Reads exactly length bytes at offset, or fewer when the file ends first.
QByteArray readPart(int file, const QString &path, qint64 offset, qint64 length)
{
    QByteArray part(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = ::pread(file, part.data() + done, static_cast<size_t>(length - done), offset + done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno, path);
        }
        if (count == 0)
            break;
        done += count;
    }
    part.truncate(done);
    return part;
}

} // namespace

qint64 GoogleDriveClient::fileSize(const QString &file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        throw unreadableFile();
    if (S_ISDIR(info.st_mode))
        throw DriveSearchError::badResponse(0, QStringLiteral("Pondwick uploads files, not folders."));
    // A pipe or a device has no size to send, and opening a pipe could wait forever.
    if (!S_ISREG(info.st_mode))
        throw unreadableFile();
    return static_cast<qint64>(info.st_size);
}

HTTPRequest GoogleDriveClient::makeStartRequest(const QString &name, const QString &mimeType, qint64 size,
                                                const std::optional<QString> &parentID, const QUrl &uploadBaseURL)
{
    HTTPRequest request(endpoint(uploadBaseURL, {QStringLiteral("files")},
                                 {{QStringLiteral("uploadType"), QStringLiteral("resumable")},
                                  {QStringLiteral("supportsAllDrives"), QStringLiteral("true")},
                                  {QStringLiteral("fields"), QStringLiteral("id,name,webViewLink")}}),
                        "POST");
    request.setHeader("Content-Type", "application/json; charset=UTF-8");
    request.setHeader("X-Upload-Content-Type", mimeType.toUtf8());
    request.setHeader("X-Upload-Content-Length", QByteArray::number(size));
    QJsonObject metadata{{QStringLiteral("name"), name}};
    if (parentID)
        metadata.insert(QStringLiteral("parents"), QJsonArray{*parentID});
    request.body = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    return request;
}

HTTPRequest GoogleDriveClient::makeTrashRequest(const QString &fileID, const QUrl &baseURL)
{
    HTTPRequest request(endpoint(baseURL, {QStringLiteral("files"), fileID},
                                 {{QStringLiteral("supportsAllDrives"), QStringLiteral("true")},
                                  {QStringLiteral("fields"), QStringLiteral("id")}}),
                        "PATCH");
    request.setHeader("Content-Type", "application/json; charset=UTF-8");
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("trashed"), true}}).toJson(QJsonDocument::Compact);
    return request;
}

UploadedFile GoogleDriveClient::decodeUploadedFile(const QByteArray &data)
{
    using namespace StrictJson;
    try {
        const QJsonObject root = parseObject(data);
        const auto id = string(root, QLatin1StringView("id"));
        const auto name = string(root, QLatin1StringView("name"));
        const auto link = string(root, QLatin1StringView("webViewLink"));
        if (!id)
            throw Unreadable{};
        return UploadedFile{*id, name.value_or(QString()), link ? webURL(*link) : std::nullopt};
    } catch (const Unreadable &) {
        throw DriveSearchError::badResponse(200, QStringLiteral("Google's answer named no file."));
    }
}

qint64 GoogleDriveClient::nextOffset(const HTTPResponse &response, qint64 total)
{
    // Drive holds the bytes from the first one on: only "bytes=0-N" says how many. Any other form
    // (no unit, another start, several ranges) would make the upload skip or repeat bytes.
    const auto range = response.header("Range");
    static const QByteArray prefix = "bytes=0-";
    if (!range || range->size() <= prefix.size() ||
        QByteArrayView(*range).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
        return 0;
    const QByteArrayView digits = QByteArrayView(*range).sliced(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // The last byte Drive holds; one at or past the end of the file is no usable answer.
    const auto last = parseInteger(QString::fromLatin1(digits));
    if (!last || *last >= total)
        return 0;
    return *last + 1;
}

QCoro::Task<QUrl> GoogleDriveClient::startUpload(Shared s, QString name, QString mimeType, qint64 size,
                                                 std::optional<QString> parentID, std::stop_token token)
{
    HTTPRequest request = makeStartRequest(name, mimeType, size, parentID, s->uploadBaseURL);
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(request), std::move(token));
    if (answer.response.status != 200)
        throw error(answer.response.status, answer.body, answer.response);
    const auto location = answer.response.header("Location");
    const QUrl session = location ? QUrl(QString::fromUtf8(*location), QUrl::StrictMode) : QUrl();
    if (!session.isValid() || session.scheme().toLower() != QLatin1String("https"))
        throw DriveSearchError::badResponse(200, QStringLiteral("Google started no upload session."));
    co_return session;
}

QCoro::Task<Outcome> GoogleDriveClient::exchange(Shared s, HTTPRequest request, QByteArray body, qint64 total,
                                                 UploadProgressHandler progress, std::stop_token token)
{
    const QString accessToken = co_await s->tokens->accessToken(token);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    HTTPAnswer answer;
    std::optional<DriveSearchError> passing; // a failure worth a status query
    try {
        answer = co_await s->transport->upload(std::move(request), std::move(body), std::move(progress), token);
    } catch (const CancellationError &) {
        throw;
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

QCoro::Task<Outcome> GoogleDriveClient::sendPart(Shared s, int file, QString path, qint64 offset, qint64 size,
                                                 QUrl session, UploadProgressHandlerOf progress, std::stop_token token)
{
    const qint64 length = std::min(size - offset, s->uploadChunkSize);
    QByteArray part;
    if (length >= 1) {
        part = readPart(file, path, offset, length);
        if (part.size() != length)
            throw DriveSearchError::badResponse(0, QStringLiteral("The file changed while the app uploaded it."));
    }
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
    return upload(d, std::move(file), std::move(name), std::move(mimeType), std::move(parentID), std::move(progress),
                  std::move(token));
}

QCoro::Task<UploadedFile> GoogleDriveClient::upload(Shared s, QString path, QString name, QString mimeType,
                                                    std::optional<QString> parentID, UploadProgressHandlerOf progress,
                                                    std::stop_token token)
{
    const qint64 total = fileSize(path);
    const QUrl session = co_await startUpload(s, name, mimeType, total, parentID, token);
    const LocalFiles::Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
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
            outcome = co_await exchange(s, std::move(request), QByteArray(), total, UploadProgressHandler(), token);
        } else {
            outcome = co_await sendPart(s, file.get(), path, offset, total, session, progress, token);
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
    return moveToTrash(d, std::move(fileID), std::move(token));
}

QCoro::Task<void> GoogleDriveClient::moveToTrash(Shared s, QString fileID, std::stop_token token)
{
    HTTPRequest request = makeTrashRequest(fileID, s->baseURL);
    const HTTPAnswer answer = co_await sendWithRetry(s, std::move(request), std::move(token));
    const int status = answer.response.status;
    if (status != 200 && status != 404)
        throw error(status, answer.body, answer.response);
}

} // namespace Pondwick
