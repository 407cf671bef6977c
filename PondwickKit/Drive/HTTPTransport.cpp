#include "HTTPTransport.h"

#include "Async/SharedResult.h"
#include "FileError.h"
#include "LocalFiles.h"
#include "TemporaryDownloads.h"
#include "TransportError.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace Pondwick {

std::optional<QByteArray> headerValue(const HTTPHeaders &headers, QByteArrayView name)
{
    for (const auto &[field, value] : headers) {
        if (QByteArrayView(field).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void HTTPRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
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
    for (const auto &[name, value] : pairs)
        encoded.append(QByteArray(name).toPercentEncoding() + '=' + QByteArray(value).toPercentEncoding());
    // Only unreserved characters stay as they are, so a "+" never reaches the server as a space.
    request.body = encoded.join('&');
    return request;
}

std::optional<double> DownloadProgress::fraction() const
{
    if (!bytesExpected || *bytesExpected <= 0)
        return std::nullopt;
    const double value = static_cast<double>(bytesReceived) / static_cast<double>(*bytesExpected);
    return std::clamp(value, 0.0, 1.0);
}

QCoro::Task<HTTPAnswer> HTTPTransport::upload(HTTPRequest request, QByteArray body, UploadProgressHandler progress,
                                              std::stop_token token)
{
    const qint64 size = body.size();
    request.body = std::move(body);
    auto answer = co_await send(std::move(request), std::move(token));
    if (progress)
        progress(size);
    co_return answer;
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(100);
constexpr qint64 downloadBufferSize = 256 * 1024;

// At most one report per interval; the first one always.
class ProgressThrottle {
public:
    bool allows(bool always = false)
    {
        const auto now = Clock::now();
        if (!always && m_last && now - *m_last < progressInterval)
            return false;
        m_last = now;
        return true;
    }

private:
    std::optional<Clock::time_point> m_last;
};

// Keeps no cookie: answers never set state for later requests.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isHTTPStatusError(QNetworkReply::NetworkError error)
{
    // Qt reports 4xx and 5xx answers as errors of these ranges; they are answers all the same.
    const int code = error;
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           code == QNetworkReply::ProtocolInvalidOperationError || code == QNetworkReply::AuthenticationRequiredError ||
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

HTTPResponse responseOf(QNetworkReply *reply)
{
    HTTPResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = reply->rawHeaderPairs();
    response.url = reply->url();
    return response;
}

// Where the body of an exchange goes; it counts the bytes handed over.
class BodySink {
public:
    virtual ~BodySink() = default;
    virtual void onHeaders(QNetworkReply *) {}
    void write(const QByteArray &data)
    {
        consume(data);
        m_received += data.size();
        written();
    }
    qint64 received() const { return m_received; }

protected:
    virtual void consume(const QByteArray &data) = 0;
    virtual void written() {}

private:
    qint64 m_received = 0;
};

class MemorySink : public BodySink {
public:
    QByteArray body;

protected:
    void consume(const QByteArray &data) override { body.append(data); }
};

// A new temporary file, removed again unless kept.
class TemporaryFile : public BodySink {
public:
    TemporaryFile(const QString &folder, DownloadProgressHandler progress) : m_progress(std::move(progress))
    {
        auto file = TemporaryDownloads::create(folder);
        path = std::move(file.path);
        m_fd = std::move(file.descriptor);
    }
    ~TemporaryFile() override
    {
        m_fd.reset();
        if (!m_kept)
            LocalFiles::removeQuietly(path);
    }

    void onHeaders(QNetworkReply *reply) override
    {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        m_expected = known && length > 0 ? std::optional<qint64>(length) : std::nullopt;
    }

    QString keep()
    {
        if (::close(m_fd.release()) != 0)
            throw FileError::fromErrno(errno, path);
        m_kept = true;
        return path;
    }

    QString path;

protected:
    void consume(const QByteArray &data) override
    {
        const char *bytes = data.constData();
        qint64 left = data.size();
        while (left > 0) {
            const ssize_t count = ::write(m_fd.get(), bytes, static_cast<size_t>(left));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno(errno, path);
            }
            bytes += count;
            left -= count;
        }
    }

    void written() override
    {
        if (m_progress && m_throttle.allows())
            m_progress(DownloadProgress{received(), m_expected});
    }

private:
    LocalFiles::Descriptor m_fd;
    DownloadProgressHandler m_progress;
    ProgressThrottle m_throttle;
    std::optional<qint64> m_expected;
    bool m_kept = false;
};

QNetworkReply *issue(QNetworkAccessManager &manager, const HTTPRequest &request)
{
    QNetworkRequest qtRequest(request.url);
    for (const auto &[name, value] : request.headers)
        qtRequest.setRawHeader(name, value);
    qtRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qtRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qtRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    qtRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    qtRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    qtRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // The one time-out of a request: the longest silence between its bytes.
    qtRequest.setTransferTimeout(static_cast<int>(std::clamp<qint64>(request.timeout.count(), 1, INT_MAX)));

    const QByteArray &method = request.method;
    const QByteArray &body = request.body;
    if (method == "GET" && body.isEmpty())
        return manager.get(qtRequest);
    if (method == "HEAD" && body.isEmpty())
        return manager.head(qtRequest);
    if (method == "DELETE" && body.isEmpty())
        return manager.deleteResource(qtRequest);
    return manager.sendCustomRequest(qtRequest, method, body);
}

// Qt's HTTP/1 reader can finish a reply as complete when the connection closes in the middle of
// a body announced by Content-Length; such a body was cut short.
void checkComplete(const HTTPResponse &response, qint64 received, const QByteArray &method)
{
    if (method == "HEAD" || response.status == 204 || response.status == 304)
        return;
    const auto encoding = response.header("Content-Encoding");
    if (encoding && !encoding->trimmed().isEmpty() && encoding->trimmed().compare("identity", Qt::CaseInsensitive) != 0)
        return; // a length of the encoded body
    const auto length = response.header("Content-Length");
    bool ok = false;
    const qint64 expected = length ? length->trimmed().toLongLong(&ok) : 0;
    if (ok && received < expected)
        throw TransportError(TransportError::Code::networkConnectionLost);
}

// One request on the wire: body bytes go to sink, upload progress to uploadProgress. Returns the
// HTTP answer; throws TransportError below HTTP, CancellationError when the token stops, and
// whatever the sink throws. The reply never outlives this call.
QCoro::Task<HTTPResponse> exchange(QNetworkAccessManager &manager, const HTTPRequest &request, BodySink &sink,
                                   UploadProgressHandler uploadProgress, bool boundedBuffer, std::stop_token token)
{
    throwIfCancelled(token);
    SharedResult<void> finished;
    QPointer<QNetworkReply> reply = issue(manager, request);
    if (boundedBuffer)
        reply->setReadBufferSize(downloadBufferSize);
    // Every connection goes through this context, so none can run once the frame is gone.
    auto context = std::make_unique<QObject>();
    struct Cleanup {
        std::unique_ptr<QObject> &context;
        QPointer<QNetworkReply> &reply;
        ~Cleanup()
        {
            context.reset();
            if (reply) {
                if (reply->isRunning())
                    reply->abort();
                reply->deleteLater();
            }
        }
    } cleanup{context, reply};

    QNetworkReply *raw = reply.data();
    auto failWith = [finished](std::exception_ptr error) mutable { finished.reject(std::move(error)); };
    auto drain = [raw, &sink, failWith]() mutable {
        if (!raw->isOpen()) // aborted by the idle time-out
            return;
        try {
            const QByteArray data = raw->readAll();
            if (!data.isEmpty())
                sink.write(data);
        } catch (...) {
            failWith(std::current_exception());
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, context.get(), [raw, &sink] { sink.onHeaders(raw); });
    // Once the caller stops, nothing more is written or reported.
    QObject::connect(raw, &QNetworkReply::readyRead, context.get(), [drain, finished, token]() mutable {
        if (!finished.isSettled() && !token.stop_requested())
            drain();
    });
    QObject::connect(raw, &QNetworkReply::finished, context.get(), [drain, finished]() mutable {
        if (finished.isSettled())
            return;
        drain();
        finished.resolve();
    });
    QObject::connect(raw, &QObject::destroyed, context.get(), [failWith]() mutable {
        failWith(std::make_exception_ptr(TransportError(TransportError::Code::cancelled)));
    });
    if (uploadProgress) {
        auto throttle = std::make_shared<ProgressThrottle>();
        auto lastReported = std::make_shared<qint64>(0);
        QObject::connect(raw, &QNetworkReply::uploadProgress, context.get(),
                         [uploadProgress, throttle, lastReported, token](qint64 sent, qint64 total) {
                             if (sent <= *lastReported || token.stop_requested())
                                 return;
                             if (!throttle->allows(sent == total))
                                 return;
                             *lastReported = sent;
                             uploadProgress(sent);
                         });
    }

    co_await finished.wait(token);
    if (!reply) // the manager went away with its replies
        throw TransportError(TransportError::Code::cancelled);

    const auto error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error != QNetworkReply::NoError && !(status.isValid() && isHTTPStatusError(error)))
        throw TransportError::fromNetworkError(error, raw->errorString());
    HTTPResponse response = responseOf(raw);
    checkComplete(response, sink.received(), request.method);
    co_return response;
}

} // namespace

QtHTTPTransport::QtHTTPTransport(QString downloadFolder)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_downloadFolder(std::move(downloadFolder))
{
    m_manager->setCookieJar(new NoCookieJar(m_manager.get()));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setCache(nullptr);
}

QtHTTPTransport::~QtHTTPTransport() = default;

QString QtHTTPTransport::defaultDownloadFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("Pondwick/downloads"));
}

QCoro::Task<HTTPAnswer> QtHTTPTransport::send(HTTPRequest request, std::stop_token token)
{
    MemorySink sink;
    HTTPResponse response = co_await exchange(*m_manager, request, sink, {}, false, std::move(token));
    co_return HTTPAnswer{std::move(sink.body), std::move(response)};
}

QCoro::Task<HTTPDownload> QtHTTPTransport::download(HTTPRequest request, DownloadProgressHandler progress,
                                                    std::stop_token token)
{
    throwIfCancelled(token);
    // The body as served: Qt's decoding would count decoded bytes against the encoded length
    // (a wrong fraction) and refuses bodies that expand a lot, such as a large repetitive file.
    if (!request.header("Accept-Encoding"))
        request.setHeader("Accept-Encoding", "identity");
    TemporaryFile file(m_downloadFolder, std::move(progress));
    HTTPResponse response = co_await exchange(*m_manager, request, file, {}, true, std::move(token));
    co_return HTTPDownload{file.keep(), std::move(response)};
}

QCoro::Task<HTTPAnswer> QtHTTPTransport::upload(HTTPRequest request, QByteArray body, UploadProgressHandler progress,
                                                std::stop_token token)
{
    request.body = std::move(body);
    MemorySink sink;
    HTTPResponse response = co_await exchange(*m_manager, request, sink, std::move(progress), false, std::move(token));
    co_return HTTPAnswer{std::move(sink.body), std::move(response)};
}

} // namespace Pondwick
