/*
 * Receives the browser's redirect on a loopback TCP port and hands its query parameters to whoever
 * awaits waitForRedirect(). After start() opens the port, each connection collects bytes in
 * m_connections until receive() finds a full request line, answers it and, when it carries code or
 * error, settles the shared result. A redirect, cancel() and an accept failure all pass through
 * markFinished(), so the first of them decides the result and later ones change nothing. A map
 * entry holds the bytes read so far, or none once the connection has been answered.
 */
#include "LoopbackRedirectListener.h"

#include "Async/Cancellation.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace Pondwick {

namespace {

// Bytes taken from a connection at a time; also the most a connection buffers unread.
constexpr qint64 readChunkBytes = 16384;

} // namespace

// m_what is built from m_message, so m_message must be declared before it in the class.
LoopbackListenerError::LoopbackListenerError(QString message)
    : m_message(std::move(message)), m_what(QStringLiteral("LoopbackListenerError(%1)").arg(m_message).toUtf8())
{
}

LoopbackRedirectListener::LoopbackRedirectListener(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackRedirectListener::acceptConnections);
    connect(m_server, &QTcpServer::acceptError, this,
            [this] { fail(std::make_exception_ptr(LoopbackListenerError(m_server->errorString()))); });
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    // Waiters get their CancellationError first. The sockets are then disconnected from this
    // object before deletion, because deleting an open socket can emit disconnected and call back
    // into a listener being destroyed.
    cancel();
    const auto sockets = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

quint16 LoopbackRedirectListener::start()
{
    // A finished listener does not open again. Otherwise port 0 lets the system choose a free
    // port, and a repeated call returns the port already open.
    if (m_finished)
        throw CancellationError{};
    if (!m_server->isListening() && !m_server->listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw LoopbackListenerError(m_server->errorString());
    return m_server->serverPort();
}

QCoro::Task<LoopbackRedirectListener::Parameters> LoopbackRedirectListener::waitForRedirect(std::stop_token token)
{
    // A waiter that gives up ends the listener too; the wait holds its own copy of the result, so
    // it outlives a listener destroyed meanwhile.
    std::stop_callback onStop(token, [listener = QPointer(this)] {
        // A stop callback runs on the thread that requests the stop, so the cancel is posted to
        // the main loop; the QPointer is null if the listener has gone by then.
        postToMainLoop([listener] {
            if (listener)
                listener->cancel();
        });
    });
    const SharedResult<Parameters> result = m_result;
    co_return co_await result.wait(token);
}

void LoopbackRedirectListener::cancel()
{
    fail(std::make_exception_ptr(CancellationError{}));
}

// None makes receive() read on; an empty string means a complete line that is not a GET with a
// target. "GET /?code=abc HTTP/1.1" gives "/?code=abc", while "POST / HTTP/1.1" gives an empty
// string and so ends in a 404.
std::optional<QString> LoopbackRedirectListener::requestTarget(QByteArrayView received)
{
    const qsizetype lineEnd = received.indexOf(QByteArrayView("\r\n"));
    if (lineEnd < 0)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString line = decoder(received.first(lineEnd));
    if (decoder.hasError())
        return std::nullopt;
    const QStringList pieces = line.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() >= 2 && pieces.first() == u"GET")
        return pieces.at(1);
    return QString();
}

LoopbackRedirectListener::Parameters LoopbackRedirectListener::queryParameters(const QString &target)
{
    // The target is expected to hold only path and query, so a host goes in front to make a full
    // URL. "/?code=4%2Fab" gives code as "4/ab".
    const QUrl url(QStringLiteral("http://127.0.0.1") + target, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    Parameters parameters;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        parameters.insert(name, value);
    return parameters;
}

QByteArray LoopbackRedirectListener::signInPage()
{
    return QByteArrayLiteral("<!doctype html>\n"
                             "<html lang=\"en\">\n"
                             "<head><meta charset=\"utf-8\"><title>Pondwick</title></head>\n"
                             "<body style=\"font-family: -apple-system, sans-serif; margin: 3em;\">\n"
                             "<h2>Sign-in finished</h2>\n"
                             "<p>You can close this tab and return to Pondwick.</p>\n"
                             "</body>\n"
                             "</html>");
}

void LoopbackRedirectListener::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(readChunkBytes);
        m_connections.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
        // The peer closed, the connection failed or an answer was sent: a request line still
        // incomplete in what is left gets no answer.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            receive(socket);
            if (m_connections.contains(socket))
                close(socket);
        });
        // Data may have arrived before readyRead was connected, so it is read here once.
        receive(socket);
    }
}

void LoopbackRedirectListener::receive(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end() || !found->has_value())
        return; // closed, or answered already
    QByteArray &buffer = **found;
    while (socket->bytesAvailable() > 0) {
        buffer += socket->read(readChunkBytes);
        if (const auto target = requestTarget(buffer)) {
            const Parameters parameters = queryParameters(*target);
            // Other requests, such as a browser's for /favicon.ico, get a 404 and leave the wait
            // running.
            if (parameters.contains(QStringLiteral("code")) || parameters.contains(QStringLiteral("error"))) {
                respond(socket, "200 OK", signInPage());
                finish(parameters);
            } else {
                respond(socket, "404 Not Found", {});
            }
            return;
        }
        // Tested after the parse, so a line completed by the latest chunk is still accepted even
        // when the buffer has passed the limit.
        if (buffer.size() > maximumRequestLineBytes) {
            close(socket);
            return;
        }
    }
}

void LoopbackRedirectListener::respond(QTcpSocket *socket, QByteArrayView status, const QByteArray &html)
{
    // Marks the connection as answered, so receive() ignores anything that arrives later. This
    // destroys the buffer that receive() refers to, which is why it returns straight afterwards.
    m_connections[socket] = std::nullopt;
    QByteArray message = "HTTP/1.1 " + status.toByteArray() + "\r\n";
    message += "Content-Type: text/html; charset=utf-8\r\n";
    message += "Content-Length: " + QByteArray::number(html.size()) + "\r\n";
    message += "Cache-Control: no-store\r\n";
    message += "Connection: close\r\n\r\n";
    message += html;
    socket->write(message);
    // Closes once the answer has been sent; the disconnected signal then releases the socket.
    socket->disconnectFromHost();
}

void LoopbackRedirectListener::close(QTcpSocket *socket)
{
    m_connections.remove(socket);
    // Comes before abort(), which can emit disconnected and run the handler again. Deletion is
    // deferred because this method can be called from a signal of the same socket.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void LoopbackRedirectListener::finish(Parameters parameters)
{
    if (markFinished())
        m_result.resolve(std::move(parameters));
}

void LoopbackRedirectListener::fail(std::exception_ptr error)
{
    if (markFinished())
        m_result.reject(std::move(error));
}

bool LoopbackRedirectListener::markFinished()
{
    if (m_finished)
        return false;
    m_finished = true;
    // No new connections; those already open are still read and answered.
    m_server->close();
    return true;
}

} // namespace Pondwick
