/*
 * Provides the header, form and progress helpers of the HTTP layer, and uploads built on the plain
 * send. A chain of uploads runs strictly one step after another: each answer goes to the follower,
 * which supplies the next step or ends the chain. Progress within a step is shifted by the step's
 * starting offset, so the handler sees positions in the whole transfer.
 */
#include "HTTPTransport.h"

#include "Async/Cancellation.h"

#include <algorithm>

namespace Pondwick {

std::optional<QByteArray> headerValue(const HTTPHeaders &headers, QByteArrayView name)
{
    for (const auto &[field, value] : headers) {
        // Names match in any letter case, and the first match wins if a field is repeated.
        if (QByteArrayView(field).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void HTTPRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Drops every field of this name in any letter case, so exactly one is left after the append.
    headers.removeIf([&](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

HTTPRequest HTTPRequest::formPOST(const QUrl &url, const QMap<QString, QString> &fields)
{
    HTTPRequest request(url, "POST");
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    // UTF-8 byte order is code-point order (QString's own order compares UTF-16 units).
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        pairs.append({it.key().toUtf8(), it.value().toUtf8()});
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArrayList encoded;
    // Names and values are encoded separately, before "=" and "&" are added: a = "1+1" and b = "x
    // y" give "a=1%2B1&b=x%20y".
    for (const auto &[name, value] : pairs)
        encoded.append(QByteArray(name).toPercentEncoding() + '=' + QByteArray(value).toPercentEncoding());
    // Only unreserved characters stay as they are, so a "+" never reaches the server as a space.
    request.body = encoded.join('&');
    return request;
}

std::optional<double> DownloadProgress::fraction() const
{
    // An unknown or zero size has no fraction, which also avoids a division by zero. Receiving
    // more than expected is capped: 150 of 100 bytes gives 1.0.
    if (!bytesExpected || *bytesExpected <= 0)
        return std::nullopt;
    const double value = static_cast<double>(bytesReceived) / static_cast<double>(*bytesExpected);
    return std::clamp(value, 0.0, 1.0);
}

QCoro::Task<HTTPAnswer> HTTPTransport::upload(HTTPRequest request, UploadBody body, UploadProgressHandler progress,
                                              std::stop_token token)
{
    const qint64 size = body.size();
    request.body = body.readAll();
    auto answer = co_await send(std::move(request), std::move(token));
    // The body goes out in one piece, so progress is reported once, with the full size, after the
    // answer arrives and whatever its status.
    if (progress)
        progress(size);
    co_return answer;
}

QCoro::Task<HTTPAnswer> HTTPTransport::uploadChain(UploadStep first, UploadFollower next,
                                                   UploadProgressHandler progress, std::stop_token token)
{
    UploadStep step = std::move(first);
    for (bool starting = true;; starting = false) {
        const qint64 from = step.progressFrom;
        // A later step first reports where it starts, which may be lower than the last report if
        // the follower goes back.
        if (!starting && progress)
            progress(from);
        UploadProgressHandler sent;
        // Holding progress by reference works because it lives in this coroutine, which waits for
        // the upload to end. With from = 100, a report of 50 bytes is passed on as 150.
        if (progress)
            sent = [&progress, from](qint64 bytes) { progress(from + bytes); };
        HTTPAnswer answer = co_await upload(std::move(step.request), std::move(step.body), std::move(sent), token);
        std::optional<UploadStep> following = next ? next(answer.response) : std::nullopt;
        if (!following)
            co_return answer;
        // Checked only when another step follows, so a stop request that comes after the last
        // answer does not discard it.
        throwIfCancelled(token);
        step = std::move(*following);
    }
}

} // namespace Pondwick
