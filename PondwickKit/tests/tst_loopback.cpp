#include "Async/Cancellation.h"
#include "OAuth/LoopbackRedirectListener.h"
#include "TestSupport.h"

#include <QPointer>
#include <QTcpSocket>
#include <QtTest>

using namespace Pondwick;
using namespace std::chrono_literals;
using Parameters = LoopbackRedirectListener::Parameters;

namespace {

// A request that carries a code or an error gets the page, other complete request lines get 404,
// and a connection whose line never ends properly is closed without a byte.
enum class Answer { page, notFound, closedWithoutAnswer };

// One client connection of a table row: what it sends, packet by packet, and how it is answered.
struct Connection {
    QList<QByteArray> packets;
    Answer answer;
    bool hangsUp = false; // the client closes its end after sending
};

using ExpectedResult = std::optional<Parameters>;

// The comparison is exact, headers included. The 255 is the length of the body from the doctype to
// the closing html tag, with no line break after it, so an edit to the page text has to change
// this number too.
QByteArray expectedAnswer(Answer answer)
{
    switch (answer) {
    case Answer::page:
        return "HTTP/1.1 200 OK\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: 255\r\n"
               "Cache-Control: no-store\r\n"
               "Connection: close\r\n"
               "\r\n"
               "<!doctype html>\n"
               "<html lang=\"en\">\n"
               "<head><meta charset=\"utf-8\"><title>Pondwick</title></head>\n"
               "<body style=\"font-family: -apple-system, sans-serif; margin: 3em;\">\n"
               "<h2>Sign-in finished</h2>\n"
               "<p>You can close this tab and return to Pondwick.</p>\n"
               "</body>\n"
               "</html>";
    case Answer::notFound:
        return "HTTP/1.1 404 Not Found\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: 0\r\n"
               "Cache-Control: no-store\r\n"
               "Connection: close\r\n"
               "\r\n";
    case Answer::closedWithoutAnswer:
        break;
    }
    // An empty array equals what RawClient::answer() returns when nothing arrived.
    return {};
}

// A raw TCP client on 127.0.0.1 that collects everything the listener sends back.
class RawClient {
public:
    // connectToHost() only starts the connection; connected() sees it through. The lambda holds
    // this, so a client has to stay where it was built.
    explicit RawClient(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }

    // False when the connection was refused or closed before it was established.
    bool connected()
    {
        // Leaves the loop on either outcome, connected or refused. The deadline turns a stuck
        // connection into a failed check instead of a hang.
        QDeadlineTimer deadline(10s);
        while (m_socket.state() != QAbstractSocket::ConnectedState &&
               m_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    // Sends each packet on its own, giving the listener a few turns to read it in between.
    void send(const QList<QByteArray> &packets)
    {
        // Switches off the delay in which TCP gathers small writes. Together with the flush and
        // the pause after each packet, this keeps "GE" and "T /..." from reaching the listener as
        // one piece.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (const auto &packet : packets) {
            m_socket.write(packet);
            m_socket.flush();
            Test::spin(10ms);
        }
    }

    // Everything received until the listener closed the connection.
    QByteArray answer()
    {
        // The connection's end marks the end of the answer, so Content-Length is not needed here.
        // After 10 s without a close, whatever has arrived is returned and the caller's comparison
        // decides.
        QDeadlineTimer deadline(10s);
        while (m_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Picks up bytes still in the socket's buffer when the connection ended.
        m_received += m_socket.readAll();
        return m_received;
    }

    // Closes only after pending writes have gone out, so the listener still receives the
    // unfinished line.
    void hangUp() { m_socket.disconnectFromHost(); }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// Gives the first line only. The constant below adds the header fields and the empty line that
// ends the request.
QByteArray requestLine(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\n";
}

const QByteArray headers = "Host: 127.0.0.1\r\nUser-Agent: test\r\n\r\n";

} // namespace

// Test columns can only carry types known to Qt's meta-type system. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Connection)
Q_DECLARE_METATYPE(ExpectedResult)

class LoopbackTest : public QObject {
    Q_OBJECT

private slots:
    void answersRequests_data();
    void answersRequests();
    void parsesRequests_data();
    void parsesRequests();
    void connectionsAfterTheFinish();
    void cancelWhileWaiting_data();
    void cancelWhileWaiting();
};

void LoopbackTest::answersRequests_data()
{
    QTest::addColumn<QList<Connection>>("connections");
    QTest::addColumn<ExpectedResult>("result");

    // Rows that end with this redirect prove that the connections before it did not finish the
    // listener.
    const Connection redirect{{requestLine("/?state=s1&code=c1") + headers}, Answer::page};
    const Parameters redirected{{"state", "s1"}, {"code", "c1"}};

    // Values arrive percent-decoded: 4%2F0AbC%2Bd becomes 4/0AbC+d. The colon and slashes of the
    // scope may also come unencoded.
    QTest::newRow("code and state") << QList<Connection>{
        {{requestLine("/?state=Zx_-9&code=4%2F0AbC%2Bd&scope=https://www.googleapis.com/auth/drive") + headers},
         Answer::page},
    } << ExpectedResult(Parameters{
        {"state", "Zx_-9"}, {"code", "4/0AbC+d"}, {"scope", "https://www.googleapis.com/auth/drive"}});
    // A refusal by the user is a result as well. It ends the wait with its parameters instead of
    // throwing.
    QTest::newRow("error") << QList<Connection>{
        {{requestLine("/?error=access_denied&state=s1") + headers}, Answer::page},
    } << ExpectedResult(Parameters{{"error", "access_denied"}, {"state", "s1"}});
    QTest::newRow("favicon, then the redirect") << QList<Connection>{
        {{requestLine("/favicon.ico") + headers}, Answer::notFound},
        redirect,
    } << ExpectedResult(redirected);
    // A state without a code or an error is not a redirect. The garbage line is complete, so it is
    // answered with 404 and not just closed.
    QTest::newRow("no code, then the redirect") << QList<Connection>{
        {{requestLine("/?state=s1") + headers}, Answer::notFound},
        {{"GARBAGE\r\n"}, Answer::notFound},
        redirect,
    } << ExpectedResult(redirected);
    // The method counts: the same parameters in a POST are not taken, and the listener goes on
    // waiting.
    QTest::newRow("POST with a code") << QList<Connection>{
        {{"POST /?code=c1&state=s1 HTTP/1.1\r\n" + headers}, Answer::notFound},
    } << ExpectedResult();
    // The cuts fall inside the method, inside the name "code" and between \r and \n, so the
    // listener has to join the pieces before it looks for the line end.
    QTest::newRow("request line in several packets") << QList<Connection>{
        {{"GE", "T /?state=s1&co", "de=c1 HTTP/1.1\r", "\n" + headers}, Answer::page},
    } << ExpectedResult(redirected);

    // A request line may fill the whole limit; one byte more without its end closes the connection.
    const QByteArray start = "GET /?state=s1&code=c1&pad=";
    // The start is 27 bytes long, so 65509 letters fill the line to 65536. The limit covers the
    // line without its \r\n, and the line is accepted although it names no HTTP version.
    const QByteArray fullLine =
        start + QByteArray(LoopbackRedirectListener::maximumRequestLineBytes - start.size(), 'a');
    QTest::newRow("65536 bytes, then the line end") << QList<Connection>{
        {{fullLine, "\r\n" + headers}, Answer::page},
    } << ExpectedResult(Parameters{{"state", "s1"}, {"code", "c1"}, {"pad", fullLine.mid(start.size())}});
    QTest::newRow("65537 bytes without a line end") << QList<Connection>{
        {{fullLine, "a"}, Answer::closedWithoutAnswer},
        redirect,
    } << ExpectedResult(redirected);
    // The code is there, but the line never ended, so it is not used. A value cut short by a lost
    // connection could otherwise pass for a whole one.
    QTest::newRow("peer closes before the line end") << QList<Connection>{
        {{"GET /?code=c1&state=s1"}, Answer::closedWithoutAnswer, true},
        redirect,
    } << ExpectedResult(redirected);

    QTest::newRow("repeated parameters") << QList<Connection>{
        {{requestLine("/?code=first&state=s1&code=second") + headers}, Answer::page},
    } << ExpectedResult(Parameters{{"code", "second"}, {"state", "s1"}});
    // The presence of the name decides, not its value: an empty code still finishes the listener.
    QTest::newRow("code without a value") << QList<Connection>{
        {{requestLine("/?code&state=s1") + headers}, Answer::page},
    } << ExpectedResult(Parameters{{"code", ""}, {"state", "s1"}});
}

void LoopbackTest::answersRequests()
{
    QFETCH(QList<Connection>, connections);
    QFETCH(ExpectedResult, result);

    LoopbackRedirectListener listener;
    const quint16 port = listener.start();
    QVERIFY(port != 0);
    // One connection at a time, each followed to its end, so the order of the row is the order in
    // which the listener sees the requests.
    for (const Connection &connection : connections) {
        RawClient client(port);
        QVERIFY(client.connected());
        client.send(connection.packets);
        if (connection.hangsUp) {
            // Makes sure the listener has accepted the connection before it is closed. Otherwise
            // the count of 0 below might be seen before the connection was ever counted.
            QTRY_COMPARE(listener.openConnectionCount(), 1);
            client.hangUp();
        }
        QCOMPARE(client.answer(), expectedAnswer(connection.answer));
        // The client can notice the close a moment before the listener has dropped the connection
        // from its count, so this check retries.
        QTRY_COMPARE(listener.openConnectionCount(), 0);
    }
    QTRY_COMPARE(listener.openConnectionCount(), 0);

    QCOMPARE(listener.isFinished(), result.has_value());
    // In the POST row nothing has arrived, and a wait would have no redirect to end it.
    if (result) // it arrived before anyone waited
        QCOMPARE(Test::await(listener.waitForRedirect()), *result);
}

void LoopbackTest::parsesRequests_data()
{
    QTest::addColumn<QByteArray>("received");
    // Three outcomes are kept apart: nullopt when no readable line is there, an empty string for a
    // complete line that is not a GET with a target, and otherwise the target as sent.
    QTest::addColumn<std::optional<QString>>("target");
    QTest::addColumn<Parameters>("parameters");

    QTest::newRow("incomplete line") << QByteArray("GET /?code=c1 HTTP/1.1\r") << std::optional<QString>()
                                     << Parameters();
    // A line feed alone does not end the line; only \r\n does.
    QTest::newRow("line feed alone") << QByteArray("GET /?code=c1 HTTP/1.1\n\n") << std::optional<QString>()
                                     << Parameters();
    QTest::newRow("not UTF-8") << QByteArray("GET /?code=\xff HTTP/1.1\r\n") << std::optional<QString>()
                               << Parameters();
    // The target stays encoded, and decoding comes after the split at "&". That is why a%26b
    // yields the value a&b and not a second parameter.
    QTest::newRow("redirect") << QByteArray("GET /?code=c%201&state=a%26b HTTP/1.1\r\nHost: x\r\n")
                              << std::optional<QString>(QStringLiteral("/?code=c%201&state=a%26b"))
                              << Parameters{{"code", "c 1"}, {"state", "a&b"}};
    // A run of spaces separates like a single one, and no empty target comes out between them.
    QTest::newRow("extra spaces") << QByteArray("GET   /?code=c1   HTTP/1.1\r\n")
                                  << std::optional<QString>(QStringLiteral("/?code=c1")) << Parameters{{"code", "c1"}};
    // Unlike in form encoding, a plus sign does not mean a space here. A code that contains one
    // would otherwise be changed.
    QTest::newRow("plus stays plus") << QByteArray("GET /?code=a+b%2Bc HTTP/1.1\r\n")
                                     << std::optional<QString>(QStringLiteral("/?code=a+b%2Bc"))
                                     << Parameters{{"code", "a+b+c"}};
    QTest::newRow("repeated, later wins")
        << QByteArray("GET /?code=1&code=2&code=3 HTTP/1.1\r\n")
        << std::optional<QString>(QStringLiteral("/?code=1&code=2&code=3")) << Parameters{{"code", "3"}};
    // A name without "=" and a name with nothing after it both give an empty value, and neither is
    // left out.
    QTest::newRow("empty values") << QByteArray("GET /?error&code=&state HTTP/1.1\r\n")
                                  << std::optional<QString>(QStringLiteral("/?error&code=&state"))
                                  << Parameters{{"error", ""}, {"code", ""}, {"state", ""}};
    QTest::newRow("POST") << QByteArray("POST /?code=c1 HTTP/1.1\r\n") << std::optional<QString>(QString())
                          << Parameters();
    // Method names are case-sensitive in HTTP, so "get" is treated like any other method.
    QTest::newRow("lower-case get") << QByteArray("get /?code=c1 HTTP/1.1\r\n") << std::optional<QString>(QString())
                                    << Parameters();
    QTest::newRow("method alone") << QByteArray("GET\r\n") << std::optional<QString>(QString()) << Parameters();
    // The line itself is fine and the target is returned. The broken escape makes the query
    // unusable, and no parameters come out.
    QTest::newRow("unparsable target") << QByteArray("GET /?code=%zz HTTP/1.1\r\n")
                                       << std::optional<QString>(QStringLiteral("/?code=%zz")) << Parameters();
}

void LoopbackTest::parsesRequests()
{
    QFETCH(QByteArray, received);
    QFETCH(std::optional<QString>, target);
    QFETCH(Parameters, parameters);

    QCOMPARE(LoopbackRedirectListener::requestTarget(received), target);
    // Rows without a target pass an empty string, which must give no parameters.
    QCOMPARE(LoopbackRedirectListener::queryParameters(target.value_or(QString())), parameters);
}

void LoopbackTest::connectionsAfterTheFinish()
{
    LoopbackRedirectListener listener;
    const quint16 port = listener.start();
    // Both clients have to connect before the first redirect, because the listener takes no new
    // connections after it.
    RawClient first(port);
    RawClient second(port);
    QVERIFY(first.connected());
    QVERIFY(second.connected());
    // A client counts as connected once the operating system has taken the connection, which may
    // be before the listener has accepted it.
    QTRY_COMPARE(listener.openConnectionCount(), 2);

    first.send({requestLine("/?code=first&state=s1") + headers});
    QCOMPARE(first.answer(), expectedAnswer(Answer::page));
    QVERIFY(listener.isFinished());

    // A connection that was already open is still answered, but the result stays the first.
    second.send({requestLine("/?code=second&state=s1") + headers});
    QCOMPARE(second.answer(), expectedAnswer(Answer::page));
    // Cancelling after the finish must not replace the result. It can also be fetched more than
    // once, as the two waits below show.
    listener.cancel();
    QCOMPARE(Test::await(listener.waitForRedirect()), (Parameters{{"code", "first"}, {"state", "s1"}}));
    QCOMPARE(Test::await(listener.waitForRedirect()), (Parameters{{"code", "first"}, {"state", "s1"}}));

    // New connections are no longer accepted.
    RawClient late(port);
    // The connection may be refused, or set up by the system and then dropped. Both are fine as
    // long as no byte comes back.
    if (late.connected())
        late.send({requestLine("/?code=late&state=s1") + headers});
    QCOMPARE(late.answer(), QByteArray());
    QCOMPARE(listener.openConnectionCount(), 0);
    // A listener serves one sign-in: after it has finished, start() throws and a new object is
    // needed.
    QVERIFY_THROWS_EXCEPTION(CancellationError, listener.start());
}

void LoopbackTest::cancelWhileWaiting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel()") << QStringLiteral("cancel");
    QTest::newRow("stop token") << QStringLiteral("stop");
    QTest::newRow("listener destroyed") << QStringLiteral("destroy");
}

void LoopbackTest::cancelWhileWaiting()
{
    QFETCH(QString, how);

    // QPointer turns null when the listener is destroyed, and the check further down uses that to
    // skip the steps that need a live one.
    QPointer listener = new LoopbackRedirectListener;
    const quint16 port = listener->start();
    RawClient open(port); // a connection that never sends a request
    QVERIFY(open.connected());
    QTRY_COMPARE(listener->openConnectionCount(), 1);

    std::stop_source stop;
    auto waiting = listener->waitForRedirect(stop.get_token());
    Test::spin(20ms);
    // The wait must still be open here, or the exception below would not come from the chosen way
    // of ending it.
    QVERIFY(!waiting.isReady());

    if (how == u"cancel")
        listener->cancel();
    else if (how == u"stop")
        stop.request_stop();
    else
        delete listener;
    // All three ways end the wait with the same exception. In the "destroy" row the task outlives
    // its listener and still has to finish.
    QVERIFY_THROWS_EXCEPTION(CancellationError, Test::await(waiting));

    if (listener) {
        // The wait's end finished the listener: a redirect arriving now is not taken.
        QTRY_VERIFY(listener->isFinished());
        // A wait begun after the cancellation fails as well and does not hang.
        QVERIFY_THROWS_EXCEPTION(CancellationError, Test::await(listener->waitForRedirect()));
        RawClient late(port);
        if (late.connected())
            late.send({requestLine("/?code=late&state=s1") + headers});
        QCOMPARE(late.answer(), QByteArray());
        // Puts this row in the same state as the "destroy" row, so the final check on the silent
        // connection holds for all three.
        delete listener;
    }
    // Destroying the listener closes the connections it still had open.
    QCOMPARE(open.answer(), QByteArray());
}

QTEST_GUILESS_MAIN(LoopbackTest)
#include "tst_loopback.moc"
