#pragma once

#include "Drive/UploadBody.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace Pondwick {

// Header fields in the order they were set or received; names keep their spelling.
using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// The first value of a header field, its name compared without regard to case.
std::optional<QByteArray> headerValue(const HTTPHeaders &headers, QByteArrayView name);

struct HTTPRequest {
    static constexpr std::chrono::milliseconds defaultTimeout{60000};

    QByteArray method = "GET";
    QUrl url;
    HTTPHeaders headers;
    QByteArray body;
    // The longest wait for the next bytes of the exchange (an idle time-out, not a total one).
    std::chrono::milliseconds timeout = defaultTimeout;

    HTTPRequest() = default;
    explicit HTTPRequest(QUrl url, QByteArray method = "GET") : method(std::move(method)), url(std::move(url)) {}

    std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
    // Replaces every field of that name.
    void setHeader(const QByteArray &name, const QByteArray &value);

    // A form-encoded POST: fields in ascending code-point order of their keys, every character
    // but the unreserved ones percent-encoded (a space as %20, "+" as %2B).
    static HTTPRequest formPOST(const QUrl &url, const QMap<QString, QString> &fields);
};

struct HTTPResponse {
    int status = 0;
    HTTPHeaders headers;
    QUrl url; // where the answer came from

    std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
};

// Bytes of a download written so far, and the size the server announced.
struct DownloadProgress {
    qint64 bytesReceived = 0;
    std::optional<qint64> bytesExpected;

    // Absent without a positive expected size; otherwise received / expected within [0, 1].
    std::optional<double> fraction() const;

    bool operator==(const DownloadProgress &) const = default;
};

struct HTTPAnswer {
    QByteArray body;
    HTTPResponse response;
};

struct HTTPDownload {
    QString file; // a new temporary file the caller owns: it moves or deletes it
    HTTPResponse response;
};

using DownloadProgressHandler = std::function<void(const DownloadProgress &)>;
using UploadProgressHandler = std::function<void(qint64 bytesSent)>;

// One upload of a chain; its progress counts on from progressFrom.
struct UploadStep {
    HTTPRequest request;
    UploadBody body;
    qint64 progressFrom = 0;
};

// The upload that follows an answer of a chain, or none: that answer ends the chain. It may run on
// any thread and must not throw; the steps of one chain call it one after another.
using UploadFollower = std::function<std::optional<UploadStep>(const HTTPResponse &)>;

// All HTTP of the program. Every HTTP answer is returned whatever its status; failures below HTTP
// throw TransportError, a stopped token CancellationError, and a temporary file that cannot be
// written FileError.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    // The whole body in memory.
    virtual QCoro::Task<HTTPAnswer> send(HTTPRequest request, std::stop_token token) = 0;

    // The body streamed into a new temporary file; no file is left behind when it throws.
    virtual QCoro::Task<HTTPDownload> download(HTTPRequest request, DownloadProgressHandler progress,
                                               std::stop_token token) = 0;

    // Sends body as the request's body; a body that cannot be read throws FileError. This default
    // reads it into memory, sends it with send() and, after an answer, reports the body's size once;
    // a failed send reports nothing.
    virtual QCoro::Task<HTTPAnswer> upload(HTTPRequest request, UploadBody body, UploadProgressHandler progress,
                                           std::stop_token token);

    // Uploads first, then each step next names after an answer, one after the other, and returns
    // the last answer; it throws as upload() does. Progress reports each step's progressFrom as the
    // step starts (not the first's) and progressFrom plus the bytes sent while it runs. This default
    // runs each step through upload().
    virtual QCoro::Task<HTTPAnswer> uploadChain(UploadStep first, UploadFollower next, UploadProgressHandler progress,
                                                std::stop_token token);
};

} // namespace Pondwick
