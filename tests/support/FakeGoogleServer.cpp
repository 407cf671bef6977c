/*
 * Serves scripted HTTP/1.1 answers on a free local port, over plain TCP or TLS, driven by Qt's
 * event loop. Each accepted socket gets a Connection, which buffers incoming bytes, cuts whole
 * requests out of them, has the server record them and choose an answer from its routes, and then
 * plays that answer with its delay, slices and ending. A connection handles one request at a time:
 * m_answering holds later ones in the buffer until finish() clears it. Endings that never finish
 * leave it set, so that connection answers nothing more.
 */
#include "FakeGoogleServer.h"

#include "TestCertificate.h"

#include "Drive/CurlHTTPTransport.h"

#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace Pondwick::Test {

namespace {

// This bounds a header whose end has not arrived yet; bodies are not limited by it.
constexpr qsizetype maxHeaderBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

} // namespace

QByteArray RecordedRequest::path() const
{
    const auto question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QUrlQuery RecordedRequest::query() const
{
    const auto question = target.indexOf('?');
    return QUrlQuery(question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1)));
}

FakeResponse FakeResponse::text(int status, QByteArray body, QByteArray contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append({"Content-Type", std::move(contentType)});
    return response;
}

FakeResponse FakeResponse::json(int status, QByteArray body)
{
    return text(status, std::move(body), "application/json; charset=UTF-8");
}

FakeResponse FakeResponse::noAnswer()
{
    FakeResponse response;
    response.ending = Ending::noAnswer;
    return response;
}

FakeResponse FakeResponse::closeAtOnce()
{
    FakeResponse response;
    response.ending = Ending::closeAtOnce;
    return response;
}

FakeResponse &FakeResponse::withHeader(QByteArray name, QByteArray value)
{
    // Headers are added, not replaced, so a second one of the same name is sent as well. A
    // Content-Length given here suppresses the computed one in start().
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeResponse &FakeResponse::withDelay(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

FakeResponse &FakeResponse::inSlices(qint64 size, std::chrono::milliseconds interval)
{
    sliceSize = size;
    sliceInterval = interval;
    return *this;
}

FakeResponse &FakeResponse::asChunked(qint64 chunkSize)
{
    chunked = true;
    // Chunks and slices share one size, so each slice goes out as one chunk. With 0 an earlier
    // inSlices() size stays in force, or else the body is a single chunk.
    if (chunkSize > 0)
        sliceSize = chunkSize;
    return *this;
}

FakeResponse &FakeResponse::cutAfter(qint64 bytes)
{
    // cutAfter() and stallAfter() set the same two fields, so the later call wins.
    ending = Ending::close;
    endAfter = bytes;
    return *this;
}

FakeResponse &FakeResponse::stallAfter(qint64 bytes)
{
    ending = Ending::stall;
    endAfter = bytes;
    return *this;
}

// One accepted connection: reads requests one after another and plays each scripted answer.
class FakeGoogleServer::Connection : public QObject {
public:
    Connection(FakeGoogleServer *server, QTcpSocket *socket, int number)
        : QObject(server), m_server(server), m_socket(socket), m_number(number)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readRequests);
        // Deletion is deferred because the signal can come while one of this object's methods is
        // still running. It also ends pending timers, which have this object as their context.
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    void abortNow()
    {
        m_closed = true;
        m_socket->abort();
    }

    void readRequests()
    {
        m_buffer.append(m_socket->readAll());
        // One read can bring several requests or only part of one. The loop stops when an answer
        // is still being played, and finish() sees to it that the rest is read later.
        while (!m_answering && !m_closed) {
            auto request = parse();
            if (!request)
                return;
            m_answering = true;
            m_server->m_requests.append(*request);
            if (!m_server->m_recordsBodies)
                m_server->m_requests.last().body.clear();
            // The signal comes before the answer is chosen, so a directly connected slot can still
            // change the routes for this request. It carries the full body even when the recorded
            // copy was emptied.
            emit m_server->requestReceived(*request);
            play(m_server->answer(*request));
        }
    }

private:
    std::optional<RecordedRequest> parse()
    {
        const auto end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > maxHeaderBytes)
                refuse();
            return std::nullopt;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        // Splitting at line feeds leaves a carriage return on each line, which trimmed() removes.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            refuse();
            return std::nullopt;
        }
        RecordedRequest request;
        request.method = requestLine[0];
        request.target = requestLine[1];
        request.connection = m_number;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const auto colon = line.indexOf(':');
            if (colon <= 0) {
                refuse();
                return std::nullopt;
            }
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        bool ok = true;
        const qint64 length = request.header("Content-Length").value_or("0").toLongLong(&ok);
        // Bodies are read by Content-Length alone, so a request with a Transfer-Encoding is
        // refused rather than misread.
        if (!ok || length < 0 || request.header("Transfer-Encoding")) {
            refuse();
            return std::nullopt;
        }
        // Nothing is taken from the buffer until the body is complete; the next read parses the
        // header afresh. With the header's end at 100 and a length of 5, the request needs 109
        // bytes and its body starts at 104.
        if (m_buffer.size() < end + 4 + length)
            return std::nullopt;
        request.body = m_buffer.mid(end + 4, length);
        m_buffer.remove(0, end + 4 + length);
        m_closeAfter = request.header("Connection").value_or("").toLower() == "close";
        return request;
    }

    void refuse()
    {
        m_socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        close();
    }

    void close()
    {
        // Set first, so that readRequests() starts no further request. disconnectFromHost() still
        // sends what has been written, unlike the abort() in abortNow().
        m_closed = true;
        m_socket->disconnectFromHost();
    }

    void play(FakeResponse response)
    {
        // Kept as a member because delayed and sliced answers are still being read from it after
        // this call returns.
        m_response = std::move(response);
        if (m_response.delay.count() > 0)
            QTimer::singleShot(m_response.delay, this, &Connection::start);
        else
            start();
    }

    void start()
    {
        const auto &r = m_response;
        using Ending = FakeResponse::Ending;
        // m_answering stays set, so the socket remains open and silent until the client gives up
        // or the server ends.
        if (r.ending == Ending::noAnswer)
            return;
        if (r.ending == Ending::closeAtOnce) {
            close();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        for (const auto &[name, value] : r.headers)
            head += name + ": " + value + "\r\n";
        // The length is that of the whole body even if the answer will be cut, which is how the
        // client can tell. A body of 1024 cut after 16 announces 1024 while m_limit is 16.
        if (r.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!headerValue(r.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (r.closeAfterAnswer || m_closeAfter)
            head += "Connection: close\r\n";
        m_socket->write(head + "\r\n");
        m_sent = 0;
        m_limit = r.ending == Ending::complete ? r.body.size() : std::min<qint64>(r.endAfter, r.body.size());
        sendSlice();
    }

    void sendSlice()
    {
        const auto &r = m_response;
        const qint64 size = r.sliceSize > 0 ? std::min(r.sliceSize, m_limit - m_sent) : m_limit - m_sent;
        // An empty slice must not be written: in chunked coding a chunk of size 0 would end the
        // body.
        if (size > 0) {
            const QByteArray slice = r.body.mid(m_sent, size);
            if (r.chunked)
                m_socket->write(QByteArray::number(slice.size(), 16) + "\r\n" + slice + "\r\n");
            else
                m_socket->write(slice);
            m_sent += size;
        }
        // A body of 10 in slices of 4 goes out as 4, 4 and 2. Even an interval of 0 returns to the
        // event loop between slices, so the client can act in the meantime.
        if (m_sent < m_limit) {
            QTimer::singleShot(r.sliceInterval, this, &Connection::sendSlice);
            return;
        }
        finish();
    }

    void finish()
    {
        using Ending = FakeResponse::Ending;
        // Both early endings skip the closing chunk below, so a chunked answer that is cut or
        // stalled stays visibly incomplete.
        switch (m_response.ending) {
        case Ending::stall:
            return;
        case Ending::close:
            close();
            return;
        default:
            break;
        }
        if (m_response.chunked)
            m_socket->write("0\r\n\r\n");
        if (m_response.closeAfterAnswer || m_closeAfter) {
            close();
            return;
        }
        m_answering = false;
        // Requests that arrived during the answer are already in the buffer and may cause no
        // further readyRead, so they are looked for here. Going through the timer avoids nesting
        // calls when finish() runs inside readRequests().
        QTimer::singleShot(0, this, &Connection::readRequests);
    }

    FakeGoogleServer *m_server;
    QTcpSocket *m_socket;
    int m_number;
    QByteArray m_buffer;
    FakeResponse m_response;
    qint64 m_sent = 0;
    qint64 m_limit = 0;
    bool m_answering = false;
    bool m_closeAfter = false;
    bool m_closed = false;
};

FakeGoogleServer::FakeGoogleServer(Scheme scheme, QObject *parent) : QObject(parent), m_scheme(scheme)
{
    if (scheme == Scheme::https) {
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(QByteArray(testCertificatePem)));
        configuration.setPrivateKey(QSslKey(QByteArray(testPrivateKeyPem), QSsl::Rsa));
        // Clients are not asked for a certificate of their own.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // Emitted once a connection can be taken (for TLS, after its handshake).
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeGoogleServer::accept);
    // Port 0 lets the system pick a free port, so servers can run side by side. A failure is not
    // reported here; isListening() tells.
    m_server->listen(QHostAddress::LocalHost, 0);
}

void FakeGoogleServer::trustCertificate()
{
    // The default configuration applies to Qt connections made afterwards, so this belongs before
    // the first client. The curl transport does not use Qt's TLS settings and is told separately.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(QSslCertificate(QByteArray(testCertificatePem)));
    QSslConfiguration::setDefaultConfiguration(configuration);
    CurlHTTPTransport::trustOnly(QByteArray(testCertificatePem));
}

FakeGoogleServer::~FakeGoogleServer()
{
    m_server->close();
    // Connections that have already deleted themselves read as null here. The others are deleted
    // now, while the server's members still exist, which also cancels a deletion that abortNow()
    // may have queued.
    for (const auto &connection : std::as_const(m_connections)) {
        if (connection)
            connection->abortNow();
        delete connection.data();
    }
}

bool FakeGoogleServer::isListening() const
{
    return m_server->isListening();
}

quint16 FakeGoogleServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeGoogleServer::baseUrl() const
{
    const auto scheme = m_scheme == Scheme::https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port()));
}

QUrl FakeGoogleServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery);
}

void FakeGoogleServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.append(Route{method, path, false, std::move(handler), nullptr});
}

void FakeGoogleServer::routePrefix(const QByteArray &method, const QString &pathPrefix, Handler handler)
{
    m_routes.append(Route{method, pathPrefix, true, std::move(handler), nullptr});
}

void FakeGoogleServer::respond(const QByteArray &method, const QString &path, FakeResponse response)
{
    route(method, path, [response](const RecordedRequest &) { return response; });
}

void FakeGoogleServer::enqueue(const QByteArray &method, const QString &path, FakeResponse response)
{
    // A queue that has run dry is found and refilled too. It keeps its place among the routes, so
    // a route added after it for the same path still wins.
    for (auto &existing : m_routes) {
        if (existing.queue && existing.method == method && existing.path == path) {
            existing.queue->append(std::move(response));
            return;
        }
    }
    auto queue = std::make_shared<QList<FakeResponse>>();
    queue->append(std::move(response));
    // The handler and the route share one queue, which is how later enqueue() calls reach it. Once
    // empty it answers 404 instead of falling back to an older route.
    route(method, path, [queue](const RecordedRequest &request) {
        if (queue->isEmpty())
            return FakeResponse::text(404, "no more scripted answers for " + request.path());
        return queue->takeFirst();
    });
    m_routes.last().queue = queue;
}

QList<RecordedRequest> FakeGoogleServer::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> found;
    for (const auto &request : m_requests) {
        if (request.method == method && QString::fromUtf8(request.path()) == path)
            found.append(request);
    }
    return found;
}

FakeResponse FakeGoogleServer::answer(const RecordedRequest &request)
{
    const QString path = QString::fromUtf8(request.path());
    // The newest route is tried first, so a test can override part of what was set up before: an
    // exact route for /drive/v3/about added after the prefix /drive/v3/ takes that path alone.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (it->method != request.method)
            continue;
        if (it->prefix ? path.startsWith(it->path) : path == it->path)
            return it->handler(request);
    }
    return FakeResponse::text(404, "no route for " + request.method + ' ' + request.path());
}

void FakeGoogleServer::accept()
{
    // One signal may stand for several waiting connections, so all are taken. The running number
    // lets a test see which requests shared a connection.
    while (auto *socket = m_server->nextPendingConnection())
        m_connections.append(new Connection(this, socket, ++m_connectionCount));
}

} // namespace Pondwick::Test
