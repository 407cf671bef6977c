#pragma once

#include "Async/SharedResult.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <stop_token>

class QTcpServer;
class QTcpSocket;

namespace Pondwick {

// The loopback listener could not listen, or stopped listening with an error.
class LoopbackListenerError : public std::exception {
public:
    explicit LoopbackListenerError(QString message);

    const QString &localizedDescription() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A one-shot HTTP/1.1 server on 127.0.0.1 that receives Google's redirect after a browser
// sign-in. The first GET whose query carries "code" or "error" gets the sign-in page and becomes
// the result, delivered once; every other request gets an empty 404. Lives on the main thread.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT

public:
    // Query parameters of the redirect, name to value.
    using Parameters = QMap<QString, QString>;

    // A connection that buffered more than this without a complete request line is closed.
    static constexpr qsizetype maximumRequestLineBytes = 65536;

    explicit LoopbackRedirectListener(QObject *parent = nullptr);
    // Ends a wait still running with CancellationError and closes every connection.
    ~LoopbackRedirectListener() override;

    // Listens on 127.0.0.1 at a port the system chooses and returns that port. Throws
    // LoopbackListenerError when it cannot listen, CancellationError after cancel().
    quint16 start();

    // The parameters of the redirect, at once when it already arrived. Throws CancellationError
    // after cancel() or when the token stops (which cancels the listener), LoopbackListenerError
    // when the listener failed.
    QCoro::Task<Parameters> waitForRedirect(std::stop_token token = {});

    // Finishes the listener with CancellationError; a finished listener ignores it.
    void cancel();

    bool isFinished() const { return m_finished; }
    // Connections accepted and not yet closed.
    int openConnectionCount() const { return int(m_connections.size()); }

    // The target of a complete request line ("GET <target> ..."), the empty text for any other
    // complete line, none while the line is incomplete or not UTF-8.
    static std::optional<QString> requestTarget(QByteArrayView received);
    // The percent-decoded query items of a request target; a later item replaces an earlier one
    // of the same name, an item without a value gives the empty text.
    static Parameters queryParameters(const QString &target);
    // The page that tells the user to return to the application.
    static QByteArray signInPage();

private:
    void acceptConnections();
    void receive(QTcpSocket *socket);
    void respond(QTcpSocket *socket, QByteArrayView status, const QByteArray &html);
    void close(QTcpSocket *socket);
    void finish(Parameters parameters);
    void fail(std::exception_ptr error);
    bool markFinished();

    QTcpServer *m_server;
    // Every open connection with the bytes it sent so far; a connection that was answered has
    // no buffer.
    QHash<QTcpSocket *, std::optional<QByteArray>> m_connections;
    SharedResult<Parameters> m_result;
    bool m_finished = false;
};

} // namespace Pondwick
