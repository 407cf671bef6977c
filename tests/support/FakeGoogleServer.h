#pragma once

#include "Drive/HTTPTransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;

namespace Pondwick::Test {

using FakeHeaders = HTTPHeaders;

// One request as it arrived.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // the request target exactly as sent, query included
    FakeHeaders headers;
    QByteArray body;
    int connection = 0; // which accepted connection carried it, from 1

    QByteArray path() const; // the target before "?"
    QUrlQuery query() const; // the target's query
    std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
};

// One scripted answer.
struct FakeResponse {
    enum class Ending {
        complete,    // the whole body, and the connection stays open for the next request
        close,       // close the connection after `endAfter` body bytes (a body cut short)
        stall,       // after `endAfter` body bytes send nothing more, ever
        noAnswer,    // send nothing at all and keep the connection open
        closeAtOnce, // close the connection without any answer
    };

    int status = 200;
    FakeHeaders headers;
    QByteArray body;
    std::chrono::milliseconds delay{0}; // before anything is sent
    bool chunked = false;               // Transfer-Encoding: chunked, one chunk per slice
    qint64 sliceSize = 0;               // 0: the body in one piece
    std::chrono::milliseconds sliceInterval{0};
    Ending ending = Ending::complete;
    qint64 endAfter = 0; // body bytes sent before `close` or `stall`
    bool closeAfterAnswer = false;

    static FakeResponse text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static FakeResponse json(int status, QByteArray body);
    static FakeResponse noAnswer();
    static FakeResponse closeAtOnce();

    FakeResponse &withHeader(QByteArray name, QByteArray value);
    FakeResponse &withDelay(std::chrono::milliseconds wait);
    FakeResponse &inSlices(qint64 size, std::chrono::milliseconds interval);
    FakeResponse &asChunked(qint64 chunkSize = 0);
    FakeResponse &cutAfter(qint64 bytes);
    FakeResponse &stallAfter(qint64 bytes);
};

// An HTTP/1.1 server (or HTTPS with a test certificate) on 127.0.0.1 at a port the system chooses, answering as each
// test scripts it route by route, and recording every request in order of arrival. Requests carry their body by
// Content-Length; connections are kept alive. Unscripted requests get 404. Everything stops in the
// destructor.
class FakeGoogleServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    enum class Scheme { http, https };

    explicit FakeGoogleServer(Scheme scheme = Scheme::http, QObject *parent = nullptr);
    ~FakeGoogleServer() override;

    // Makes this process's TLS clients trust the certificate of https servers (they are refused
    // otherwise).
    static void trustCertificate();

    bool isListening() const;
    quint16 port() const;
    QUrl baseUrl() const;                        // http://127.0.0.1:<port>
    QUrl url(const QString &pathAndQuery) const; // baseUrl with that path and query

    // Routes: a request goes to the newest route whose method and path match (path without query).
    void route(const QByteArray &method, const QString &path, Handler handler);
    void routePrefix(const QByteArray &method, const QString &pathPrefix, Handler handler);
    // The same answer to every request of the route.
    void respond(const QByteArray &method, const QString &path, FakeResponse response);
    // Answers given once each, in order; once they are used up the route answers 404.
    void enqueue(const QByteArray &method, const QString &path, FakeResponse response);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    int connectionCount() const { return m_connectionCount; }
    void clearRequests() { m_requests.clear(); }
    // Whether recorded requests keep their bodies (handlers always see them); off for large uploads.
    void setRecordsBodies(bool records) { m_recordsBodies = records; }

signals:
    void requestReceived(const Pondwick::Test::RecordedRequest &request);

private:
    class Connection;
    struct Route {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
        std::shared_ptr<QList<FakeResponse>> queue; // set for routes made by enqueue
    };

    FakeResponse answer(const RecordedRequest &request);
    void accept();

    Scheme m_scheme;
    QTcpServer *m_server = nullptr;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QList<QPointer<Connection>> m_connections;
    int m_connectionCount = 0;
    bool m_recordsBodies = true;
};

} // namespace Pondwick::Test
