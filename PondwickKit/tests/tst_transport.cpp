/*
 * Drives CurlHTTPTransport over real connections against a FakeGoogleServer on the same machine.
 * init() gives each row a fresh folder, server and transport; a typical test scripts the answer
 * with respond(), sends through perform(), which hides the difference between send, download and
 * upload, and then compares the result with what the server recorded. Failures come back as
 * exceptions, which failureOf() and transportCode() turn into comparable values. Several tests
 * also look into the download folder, since a failed or stopped download must leave no file there.
 * SendOnlyTransport repeats upload tests on the base class's own upload code.
 */
#include "Async/Cancellation.h"
#include "Drive/CurlHTTPTransport.h"
#include "Drive/DriveSearchError.h"
#include "Drive/FileError.h"
#include "Drive/TemporaryDownloads.h"
#include "Drive/TransportError.h"
#include "FakeGoogleServer.h"
#include "NetworkNamespace.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

namespace {

// Rows store the operation as int, and the tests turn it back with Operation(...), so the column
// type stays a plain int.
enum Operation { sendOp, downloadOp, uploadOp };
using Fields = QMap<QString, QString>;

// One result shape for the three operations, so a test can compare status and body without asking
// which one ran; file stays empty for send and upload.
struct Outcome {
    HTTPResponse response;
    QByteArray body; // of a download: the temporary file's contents
    QString file;
};

// Copies share the two lists: perform() takes its Recorded by value, and the test still reads the
// reports from its own copy afterwards.
struct Recorded {
    std::shared_ptr<QList<DownloadProgress>> downloads = std::make_shared<QList<DownloadProgress>>();
    std::shared_ptr<QList<qint64>> uploads = std::make_shared<QList<qint64>>();
    std::function<void()> onReport; // runs after each report

    DownloadProgressHandler downloadHandler() const
    {
        // The hook is copied when the handler is made, so onReport has to be set before that.
        // Setting it later would have no effect on a running transfer.
        return [list = downloads, hook = onReport](const DownloadProgress &progress) {
            list->append(progress);
            if (hook)
                hook();
        };
    }
    UploadProgressHandler uploadHandler() const
    {
        return [list = uploads, hook = onReport](qint64 sent) {
            // The report is stored before the hook runs, so the report that triggers a stop is
            // counted; cancellation() relies on finding exactly that one.
            list->append(sent);
            if (hook)
                hook();
        };
    }
};

// Everything but the transport is taken by value, because the coroutine goes on after the caller's
// temporaries, such as Recorded{}, are gone. The transport is not touched again after the
// co_await, which lets a test destroy it while the call is pending.
QCoro::Task<Outcome> perform(HTTPTransport &transport, Operation operation, HTTPRequest request, Recorded recorded,
                             std::stop_token token)
{
    Outcome outcome;
    switch (operation) {
    case sendOp: {
        auto answer = co_await transport.send(std::move(request), std::move(token));
        outcome.response = std::move(answer.response);
        outcome.body = std::move(answer.body);
        break;
    }
    case downloadOp: {
        auto download = co_await transport.download(std::move(request), recorded.downloadHandler(), std::move(token));
        outcome.response = std::move(download.response);
        outcome.file = download.file;
        // Reads the contents back but leaves the file in place, so tests can check its name,
        // folder and mode. If it cannot be opened, body stays empty and the comparison in the test
        // fails.
        QFile file(download.file);
        if (file.open(QIODevice::ReadOnly))
            outcome.body = file.readAll();
        break;
    }
    case uploadOp: {
        // The body is moved out in a statement of its own: C++ does not fix the order in which
        // arguments are built, so moving request and request.body in one call could send an empty
        // body.
        QByteArray body = std::move(request.body);
        auto answer =
            co_await transport.upload(std::move(request), std::move(body), recorded.uploadHandler(), std::move(token));
        outcome.response = std::move(answer.response);
        outcome.body = std::move(answer.body);
        break;
    }
    }
    co_return outcome;
}

// Used both for the scripted answer and for the request, so the two agree on the method; respond()
// is given its answers by method and path.
QByteArray methodOf(Operation operation)
{
    return operation == uploadOp ? "PUT" : "GET";
}

// The error the task ends with, or null when it returns.
template<typename T> std::exception_ptr failureOf(QCoro::Task<T> &&task)
{
    try {
        Test::await(task);
    } catch (...) {
        // The pointer keeps the exception alive after the handler ends, so callers can look at its
        // type and message later.
        return std::current_exception();
    }
    return nullptr;
}

// Gives nullopt both for success and for an exception of another type, so a comparison with an
// expected code fails in either case instead of letting the exception escape.
std::optional<TransportError::Code> transportCode(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined, and null is what failureOf() returns when the
        // task succeeded.
        if (error)
            std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.code();
    } catch (...) {
    }
    return std::nullopt;
}

QStringList filesIn(const QString &folder)
{
    // Hidden and System add dot files and entries such as broken links, which a plain listing
    // would leave out and a check for an empty folder would then miss.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int modeOf(const QString &path)
{
    struct stat info {};
    // lstat describes the item itself and does not follow a link. On failure the result is -1,
    // which matches no mode a test expects.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so an unexpected special bit fails the comparison too.
    return static_cast<int>(info.st_mode & 07777);
}

// Sets the item's modification time an hour back, as if it was left by an earlier run.
bool makeOld(const QString &path)
{
    struct timespec times[2]{};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
    // AT_SYMLINK_NOFOLLOW changes the time of a link itself; without it the row with a symbolic
    // link would age the target and leave the link new.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QString temporaryName()
{
    // The same shape that temporaryFilesArePrivate() demands of real downloads: a UUID without
    // braces, in upper case.
    return QStringLiteral("download-%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QByteArray pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    // Letters repeat after 26 bytes, so a lost or shifted stretch shows up unless its length is a
    // multiple of 26. The loop has to fill the whole buffer, which starts uninitialized.
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    return data;
}

// Forwards send and download; upload is the base class's default.
class SendOnlyTransport : public HTTPTransport {
public:
    explicit SendOnlyTransport(HTTPTransport &inner) : m_inner(inner) {}
    QCoro::Task<HTTPAnswer> send(HTTPRequest request, std::stop_token token) override
    {
        return m_inner.send(std::move(request), std::move(token));
    }
    QCoro::Task<HTTPDownload> download(HTTPRequest request, DownloadProgressHandler progress,
                                       std::stop_token token) override
    {
        return m_inner.download(std::move(request), std::move(progress), std::move(token));
    }

private:
    // Not owned: the wrapped transport has to outlive this object.
    HTTPTransport &m_inner;
};

} // namespace

// Makes the types usable as columns for QFETCH. The macro has to stand outside namespaces, hence
// the full names.
Q_DECLARE_METATYPE(Pondwick::Test::FakeResponse)
Q_DECLARE_METATYPE(Pondwick::TransportError::Code)

class TransportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void httpStatusesAreAnswers_data();
    void httpStatusesAreAnswers();
    void temporaryFilesArePrivate_data();
    void temporaryFilesArePrivate();
    void leftoversRemoved_data();
    void leftoversRemoved();
    void runningDownloadKept();
    void failuresBelowHTTP_data();
    void failuresBelowHTTP();
    void lostRoute_data();
    void lostRoute();
    void cancellation_data();
    void cancellation();
    void transportDestroyedWhileRunning_data();
    void transportDestroyedWhileRunning();
    void withoutLibcurl_data();
    void withoutLibcurl();
    void downloadProgress_data();
    void downloadProgress();
    void uploadProgress_data();
    void uploadProgress();
    void uploadFromFile_data();
    void uploadFromFile();
    void uploadChain_data();
    void uploadChain();
    void progressFraction_data();
    void progressFraction();
    void formPOST_data();
    void formPOST();

private:
    // Two levels deep and not created by init(), so a download into a missing folder has to create
    // the parent as well.
    QString downloads() const { return m_dir->filePath(QStringLiteral("cache/downloads")); }

    // Members are destroyed in reverse order: transport, server, folder. That is the order
    // cleanup() uses too.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeGoogleServer> m_server;
    std::unique_ptr<CurlHTTPTransport> m_transport;
};

void TransportTest::initTestCase()
{
    // Runs once before the first test, so the certificate is in place when a row starts an https
    // server.
    FakeGoogleServer::trustCertificate();
}

void TransportTest::init()
{
    // Qt Test calls init() before each row, not just before each function, so no file, scripted
    // answer or recorded request carries over. A failed check here keeps the row from running.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<FakeGoogleServer>();
    QVERIFY(m_server->isListening());
    m_transport = std::make_unique<CurlHTTPTransport>(downloads());
}

void TransportTest::cleanup()
{
    // The transport goes first, because it may still be using the connection to the server and
    // files in the folder.
    m_transport.reset();
    m_server.reset();
    m_dir.reset();
}

void TransportTest::httpStatusesAreAnswers_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<FakeResponse>("answer");

    const auto notFound = FakeResponse::json(404, R"({"error":{"code":404,"message":"File not found: x."}})");
    const auto unavailable = FakeResponse::text(503, "Service Unavailable, try later").withHeader("Retry-After", "7");
    QTest::newRow("send 404") << int(sendOp) << notFound;
    QTest::newRow("send 503") << int(sendOp) << unavailable;
    QTest::newRow("download 404") << int(downloadOp) << notFound;
    QTest::newRow("download 503") << int(downloadOp) << unavailable;
    QTest::newRow("upload 503") << int(uploadOp) << unavailable;
    // The challenge must come back as a plain 401. A client that reacted to it with a second try
    // would break the request count in the test.
    QTest::newRow("send 401 with a bearer challenge")
        << int(sendOp)
        << FakeResponse::json(401, R"({"error":{"code":401}})")
               .withHeader("WWW-Authenticate", R"(Bearer realm="https://accounts.google.com/")");
    QTest::newRow("send 302 is not followed")
        << int(sendOp) << FakeResponse::text(302, "moved").withHeader("Location", "/elsewhere");
    // 308 is also a redirect status, but resumable uploads use it to say that more bytes are
    // wanted, so it has to reach the caller with its Range header.
    QTest::newRow("upload 308 is an answer")
        << int(uploadOp) << FakeResponse::text(308, "").withHeader("Range", "bytes=0-9");
    QTest::newRow("send 200 after a delay") << int(sendOp) << FakeResponse::text(200, "late").withDelay(200ms);
    QTest::newRow("download 200, cookie not kept")
        << int(downloadOp) << FakeResponse::text(200, pattern(5000)).withHeader("Set-Cookie", "session=abc; Path=/");
}

void TransportTest::httpStatusesAreAnswers()
{
    QFETCH(int, operation);
    QFETCH(FakeResponse, answer);
    const auto op = Operation(operation);
    m_server->respond(methodOf(op), "/files/x", answer);
    // Gives a followed redirect somewhere to arrive: the result would then be 200 and "followed"
    // instead of 302 and "moved".
    m_server->respond("GET", "/elsewhere", FakeResponse::text(200, "followed"));

    // Twice: the second request must not carry what the first answer set.
    for (int round = 0; round < 2; ++round) {
        HTTPRequest request(m_server->url("/files/x?alt=media"), methodOf(op));
        request.body = op == uploadOp ? QByteArray("0123456789") : QByteArray();
        const Outcome outcome = Test::await(perform(*m_transport, op, request, Recorded{}, {}));
        QCOMPARE(outcome.response.status, answer.status);
        QCOMPARE(outcome.body, answer.body);
        // Each header is looked up in lower and in upper case, since HTTP header names ignore
        // case.
        for (const auto &[name, value] : answer.headers) {
            QCOMPARE(outcome.response.header(name.toLower()), std::optional<QByteArray>(value));
            QCOMPARE(outcome.response.header(name.toUpper()), std::optional<QByteArray>(value));
        }
        // A redirect followed on the quiet would show up here as another address.
        QCOMPARE(outcome.response.url, request.url);
        // The finished file belongs to the caller. Removing it also proves that it was there, as
        // remove() fails on a missing file.
        if (op == downloadOp)
            QVERIFY(QFile::remove(outcome.file));
    }
    const auto requests = m_server->requests();
    // Two rounds, two requests: neither the redirect, the challenge nor the 503 with Retry-After
    // caused one more.
    QCOMPARE(requests.size(), 2);
    for (const auto &request : requests) {
        QCOMPARE(request.target, QByteArray("/files/x?alt=media"));
        QCOMPARE(request.header("Cookie"), std::nullopt);
        if (op == uploadOp)
            QCOMPARE(request.body, QByteArray("0123456789"));
    }
}

void TransportTest::temporaryFilesArePrivate_data()
{
    QTest::addColumn<int>("existingFolderMode"); // -1: no folder yet
    QTest::newRow("folder and its parents created") << -1;
    QTest::newRow("open folder made private") << 0755;
    QTest::newRow("private folder kept") << 0700;
}

void TransportTest::temporaryFilesArePrivate()
{
    QFETCH(int, existingFolderMode);
    if (existingFolderMode >= 0) {
        QVERIFY(QDir().mkpath(downloads()));
        // chmod sets the mode directly; the mode that mkpath gives depends on the umask of the
        // process running the test.
        QVERIFY(::chmod(QFile::encodeName(downloads()).constData(), mode_t(existingFolderMode)) == 0);
    }
    m_server->respond("GET", "/media", FakeResponse::text(200, "contents"));

    const Outcome outcome =
        Test::await(perform(*m_transport, downloadOp, HTTPRequest(m_server->url("/media")), Recorded{}, {}));
    QCOMPARE(outcome.body, QByteArray("contents"));
    const QFileInfo file(outcome.file);
    // The file lies directly in the folder handed to the constructor, not in a system-wide
    // temporary folder.
    QCOMPARE(file.absolutePath(), QFileInfo(downloads()).absoluteFilePath());
    static const QRegularExpression name(QStringLiteral("^download-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.tmp$"));
    QVERIFY2(name.match(file.fileName()).hasMatch(), qPrintable(file.fileName()));
    // Readable and writable for the owner alone, and the folder likewise, even in the row where it
    // existed with 0755 before.
    QCOMPARE(modeOf(outcome.file), 0600);
    QCOMPARE(modeOf(downloads()), 0700);
}

void TransportTest::leftoversRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder" or "link" (to an old file elsewhere)
    QTest::addColumn<bool>("old");     // last written before the program started
    QTest::addColumn<bool>("removed");
    // Several rows can share this name because init() gives each of them a new folder.
    const QString leftover = temporaryName();
    QTest::newRow("left by an earlier run") << leftover << "file" << true << true;
    // Another instance may have begun a download since this one started.
    QTest::newRow("written since the start") << leftover << "file" << false << false;
    QTest::newRow("another name") << "notes.txt"
                                  << "file" << true << false;
    // Prefix and suffix fit, but the middle does not, so the name check has to look at the whole
    // name.
    QTest::newRow("an id that is no UUID") << "download-1234.tmp"
                                           << "file" << true << false;
    QTest::newRow("a folder") << leftover << "folder" << true << false;
    QTest::newRow("a symbolic link") << leftover << "link" << true << false;
}

void TransportTest::leftoversRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, old);
    QFETCH(bool, removed);
    QVERIFY(QDir().mkpath(downloads()));
    const QString path = QDir(downloads()).filePath(name);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.txt"));
    QFile other(elsewhere);
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("kept") == 4);
    other.close();
    // The target is as old as a leftover, so its age would not protect it if the removal followed
    // the link.
    QVERIFY(makeOld(elsewhere));
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "link") {
        // QFile::link takes the target first and the name of the new link second.
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("partial") == 7);
    }
    // Comes after the writing, which sets the modification time to now and would undo the change.
    if (old)
        QVERIFY(makeOld(path));

    QCOMPARE(TemporaryDownloads::removeLeftovers(downloads()), removed ? 1 : 0);
    // exists() asks about the target of a link, so isSymLink() is needed to notice a link that is
    // still there while its target is gone.
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QVERIFY(QFile::exists(elsewhere));
    // A download after the removal works as before.
    m_server->respond("GET", "/media", FakeResponse::text(200, "contents"));
    const Outcome outcome =
        Test::await(perform(*m_transport, downloadOp, HTTPRequest(m_server->url("/media")), Recorded{}, {}));
    QCOMPARE(outcome.body, QByteArray("contents"));
}

void TransportTest::runningDownloadKept()
{
    // A download that has written nothing for a while (here: as long ago as an earlier run) still
    // holds its file.
    const QByteArray body = pattern(20000);
    // 20 slices with 20 ms between them keep the download running for about 0.4 s, long enough for
    // the steps below.
    m_server->respond("GET", "/media", FakeResponse::text(200, body).inSlices(1000, 20ms));
    auto running = perform(*m_transport, downloadOp, HTTPRequest(m_server->url("/media")), Recorded{}, {});
    // The coroutine runs up to its first suspension during the call to perform(), so the temporary
    // file is there before the event loop has turned.
    const QStringList files = filesIn(downloads());
    QCOMPARE(files.size(), 1);
    // With this age the name and time alone would make the file a leftover; what keeps it is that
    // the download still holds it.
    QVERIFY(makeOld(QDir(downloads()).filePath(files.constFirst())));

    QCOMPARE(TemporaryDownloads::removeLeftovers(downloads()), 0);
    const Outcome outcome = Test::await(running);
    QCOMPARE(outcome.body, body);
    // The finished download sits under the name seen at the start, so its file was not replaced on
    // the way.
    QCOMPARE(QFileInfo(outcome.file).fileName(), files.constFirst());
}

void TransportTest::failuresBelowHTTP_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("operation");
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<TransportError::Code>("code");
    using Code = TransportError::Code;

    // A body cut short by a closed connection is never a complete answer.
    const auto announced = FakeResponse::text(200, pattern(100000)).cutAfter(40000);
    // Copied so that the two answers differ in this flag and nothing else.
    auto closing = announced;
    closing.closeAfterAnswer = true;
    const auto lost = Code::networkConnectionLost;
    QTest::newRow("send, fewer bytes than announced") << false << int(sendOp) << announced << lost;
    QTest::newRow("download, fewer bytes than announced") << false << int(downloadOp) << announced << lost;
    QTest::newRow("download, closing connection, fewer bytes than announced")
        << false << int(downloadOp) << closing << lost;
    QTest::newRow("upload, fewer bytes than announced") << false << int(uploadOp) << announced << lost;
    // The status 404 has already arrived here, yet the cut body outranks it: the result is a lost
    // connection, not a 404 with part of its text.
    QTest::newRow("download of an error, cut short")
        << false << int(downloadOp) << FakeResponse::text(404, pattern(5000)).cutAfter(100) << lost;
    QTest::newRow("download, closed before any answer")
        << false << int(downloadOp) << FakeResponse::closeAtOnce() << lost;
    QTest::newRow("TLS download, fewer bytes than announced") << true << int(downloadOp) << announced << lost;
    // Over plain HTTP, Qt's reader may take a chunked body whose connection closes as complete; the
    // program speaks HTTPS only, where it does not.
    const auto chunked = FakeResponse::text(200, pattern(100000)).asChunked(10000).cutAfter(40000);
    QTest::newRow("TLS send, chunked body without its end") << true << int(sendOp) << chunked << lost;
    QTest::newRow("TLS download, chunked body without its end") << true << int(downloadOp) << chunked << lost;

    // Silence past the idle time-out is a time-out, not a cancellation.
    const auto stalls = FakeResponse::text(200, pattern(50000)).stallAfter(1000);
    QTest::newRow("send, no answer") << false << int(sendOp) << FakeResponse::noAnswer() << Code::timedOut;
    QTest::newRow("download, no answer") << false << int(downloadOp) << FakeResponse::noAnswer() << Code::timedOut;
    QTest::newRow("upload, no answer") << false << int(uploadOp) << FakeResponse::noAnswer() << Code::timedOut;
    QTest::newRow("send, body stalls") << false << int(sendOp) << stalls << Code::timedOut;
    QTest::newRow("download, body stalls") << false << int(downloadOp) << stalls << Code::timedOut;
    QTest::newRow("download, chunked body stalls")
        << false << int(downloadOp) << FakeResponse::text(200, pattern(50000)).asChunked(1000).stallAfter(3000)
        << Code::timedOut;
}

void TransportTest::failuresBelowHTTP()
{
    QFETCH(bool, tls);
    QFETCH(int, operation);
    QFETCH(FakeResponse, answer);
    QFETCH(TransportError::Code, code);
    const auto op = Operation(operation);
    // The server from init() speaks plain HTTP. It is replaced before respond() is called, because
    // scripted answers belong to one server object.
    if (tls)
        m_server = std::make_unique<FakeGoogleServer>(FakeGoogleServer::Scheme::https);
    m_server->respond(methodOf(op), "/media", answer);
    HTTPRequest request(m_server->url("/media"), methodOf(op));
    // Shortens the wait for the rows that are meant to time out. The others keep the default, so a
    // slow machine does not turn a lost connection into a time-out.
    if (code == TransportError::Code::timedOut)
        request.timeout = 300ms;
    request.body = op == uploadOp ? pattern(10) : QByteArray();

    const auto error = failureOf(perform(*m_transport, op, request, Recorded{}, {}));
    QCOMPARE(transportCode(error), std::optional(code));
    // A partial download has to be deleted on failure; for send and upload the folder must not
    // have gained a file either.
    QCOMPARE(filesIn(downloads()), QStringList());
}

void TransportTest::lostRoute_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<QStringList>>("route"); // ip commands that take the route to 127.0.0.1 away

    // Once loopback loses its addresses the namespace has no network left: "network unreachable".
    const QList<QStringList> noNetwork{{"address", "flush", "dev", "lo"}};
    // Local addresses are looked up only after a table whose one route, to 127.0.0.1, is
    // unreachable: "host unreachable", as when no router leads to a server.
    const QList<QStringList> noRouteToHost{{"rule", "add", "lookup", "local", "pref", "100"},
                                           {"rule", "del", "pref", "0"},
                                           {"route", "add", "unreachable", "127.0.0.1/32", "table", "100"},
                                           {"rule", "add", "to", "127.0.0.1", "lookup", "100", "pref", "10"}};
    QTest::newRow("network unreachable, send") << int(sendOp) << noNetwork;
    QTest::newRow("network unreachable, download") << int(downloadOp) << noNetwork;
    QTest::newRow("network unreachable, upload") << int(uploadOp) << noNetwork;
    QTest::newRow("host unreachable, send") << int(sendOp) << noRouteToHost;
    QTest::newRow("host unreachable, download") << int(downloadOp) << noRouteToHost;
}

void TransportTest::lostRoute()
{
    // Outside a network namespace this function merely starts the current row again inside one and
    // passes on its result. The part below changes routes and therefore runs just in the inner
    // process.
    if (!NetworkNamespace::isInside()) {
        // Where the system does not allow such a namespace the row is skipped with the reason, not
        // failed.
        if (const auto reason = NetworkNamespace::unavailable())
            QSKIP(qPrintable(*reason));
        const QString failure = NetworkNamespace::rerunCurrentRow();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    QFETCH(int, operation);
    QFETCH(QList<QStringList>, route);
    const auto op = Operation(operation);
    // The server was started by init(), while the route still existed; the route is taken away
    // afterwards.
    m_server->respond(methodOf(op), "/media", FakeResponse::text(200, "contents"));
    for (const auto &command : route) {
        const QString failure = NetworkNamespace::ip(command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    HTTPRequest request(m_server->url("/media"), methodOf(op));
    request.body = op == uploadOp ? pattern(10) : QByteArray();

    // No usable network: offline, a passing state, in the offline sentence.
    const auto error = failureOf(perform(*m_transport, op, request, Recorded{}, {}));
    QCOMPARE(transportCode(error), std::optional(TransportError::Code::notConnectedToInternet));
    QCOMPARE(errorDescription(error), TransportError::standardMessage(TransportError::Code::notConnectedToInternet));
    // Carries the code one layer up: the search error made from it must be the offline one and
    // count as temporary.
    const auto driveError = DriveSearchError::from(error);
    QCOMPARE(driveError, DriveSearchError::offline());
    QVERIFY(driveError.isTemporary());
    QCOMPARE(filesIn(downloads()), QStringList());
    // Proves that the failure came before the server saw a request, and not from its answer.
    QCOMPARE(m_server->requests().size(), 0);
}

void TransportTest::cancellation_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("stopFirst"); // before the call, else at the first progress report
    QTest::newRow("download stopped before the call") << int(downloadOp) << true;
    QTest::newRow("send stopped before the call") << int(sendOp) << true;
    QTest::newRow("upload stopped before the call") << int(uploadOp) << true;
    QTest::newRow("download stopped during the body") << int(downloadOp) << false;
    QTest::newRow("upload stopped while sending") << int(uploadOp) << false;
}

void TransportTest::cancellation()
{
    QFETCH(int, operation);
    QFETCH(bool, stopFirst);
    const auto op = Operation(operation);
    // A slow body: 200 slices over several seconds, far longer than the test waits.
    m_server->respond(methodOf(op), "/media", FakeResponse::text(200, pattern(200000)).inSlices(1000, 50ms));
    HTTPRequest request(m_server->url("/media"), methodOf(op));
    // 8 MiB keep the upload busy beyond its first progress report, which is the moment when the
    // stop comes.
    request.body = op == uploadOp ? pattern(8 * 1024 * 1024) : QByteArray();

    std::stop_source source;
    if (stopFirst)
        source.request_stop();
    Recorded recorded;
    // Copies of a stop_source share one stop state, so the copy in the hook stops the token given
    // to perform(). The hook has to be set before perform() copies recorded.
    recorded.onReport = [source]() mutable { source.request_stop(); };

    const auto error = failureOf(perform(*m_transport, op, request, recorded, source.get_token()));
    QVERIFY(isCancellation(error));
    QCOMPARE(filesIn(downloads()), QStringList());
    if (stopFirst) {
        // Leaves time for a request sent by mistake to arrive; without the wait a count of 0 would
        // prove little.
        Test::spin(100ms);
        QCOMPARE(m_server->requests().size(), 0);
    } else {
        // An operation fills one of the two lists, so the sum is its number of reports: the one
        // that caused the stop, and none after it.
        QCOMPARE(recorded.downloads->size() + recorded.uploads->size(), 1);
    }
}

void TransportTest::transportDestroyedWhileRunning_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<FakeResponse>("answer");
    const auto slowBody = FakeResponse::text(200, pattern(200000)).inSlices(1000, 50ms);
    QTest::newRow("send waiting for an answer") << int(sendOp) << FakeResponse::noAnswer();
    QTest::newRow("download waiting for an answer") << int(downloadOp) << FakeResponse::noAnswer();
    QTest::newRow("download during the body") << int(downloadOp) << slowBody;
    QTest::newRow("upload waiting for an answer") << int(uploadOp) << FakeResponse::noAnswer();
}

// Requests still running when the transport goes away end as cancelled, leave no file, and the
// transport's worker is gone before the requests' frames end.
void TransportTest::transportDestroyedWhileRunning()
{
    QFETCH(int, operation);
    QFETCH(FakeResponse, answer);
    const auto op = Operation(operation);
    m_server->respond(methodOf(op), "/media", answer);
    HTTPRequest request(m_server->url("/media"), methodOf(op));
    request.body = op == uploadOp ? pattern(1024 * 1024) : QByteArray();

    // The task is started and kept, not awaited, so that the transport can be destroyed while it
    // is pending.
    auto running = perform(*m_transport, op, request, Recorded{}, {});
    // QTRY_VERIFY runs the event loop until the request has arrived; destroying the transport
    // earlier would test a request that was not yet sent.
    QTRY_VERIFY(m_server->requests().size() == 1);
    // In the row with a slow body, some slices arrive in this time, so the download is cut off
    // with a partly written file.
    Test::spin(100ms);
    // cleanup() resets the pointer a second time, which does nothing on an empty one.
    m_transport.reset();
    // The task is awaited after its transport is gone, so it must have been completed by the
    // destructor or it would hang here.
    QCOMPARE(transportCode(failureOf(std::move(running))), std::optional(TransportError::Code::cancelled));
    QCOMPARE(filesIn(downloads()), QStringList());
}

void TransportTest::withoutLibcurl_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("send") << int(sendOp);
    QTest::newRow("download") << int(downloadOp);
    QTest::newRow("upload") << int(uploadOp);
}

// A system without libcurl fails each exchange with the reason, again and again, and sends nothing;
// the program goes on running.
void TransportTest::withoutLibcurl()
{
    QFETCH(int, operation);
    const auto op = Operation(operation);
    m_server->respond(methodOf(op), "/media", FakeResponse::text(200, "never"));
    HTTPRequest request(m_server->url("/media"), methodOf(op));
    request.body = op == uploadOp ? pattern(10) : QByteArray();
    // A second transport, told to load a library name that does not exist; m_transport keeps the
    // real one.
    CurlHTTPTransport transport(downloads(), "libcurl-not-installed.so.4");
    // Two rounds, because a failed load must not leave a state in which the next call behaves
    // differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto error = failureOf(perform(transport, op, request, Recorded{}, {}));
        QCOMPARE(transportCode(error), std::optional(TransportError::Code::unknown));
        // The message has to name the library, so that the user can see what is missing.
        QVERIFY2(errorDescription(error).contains(u"libcurl-not-installed.so.4"), qPrintable(errorDescription(error)));
    }
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(filesIn(downloads()), QStringList());
}

void TransportTest::downloadProgress_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<bool>("sizeAnnounced");
    const QByteArray body = pattern(40000);
    // 40 slices 20 ms apart take about 0.8 s, so the limit of one report per 0.1 s has something
    // to hold back.
    QTest::newRow("announced size") << FakeResponse::text(200, body).inSlices(1000, 20ms) << true;
    // A chunked answer carries no Content-Length, so the total is unknown until the last chunk.
    QTest::newRow("chunked, no size") << FakeResponse::text(200, body).asChunked(1000).inSlices(1000, 20ms) << false;
    QTest::newRow("announced size of 0 bytes")
        << FakeResponse::text(200, {}).withHeader("Content-Length", "0") << false;
}

void TransportTest::downloadProgress()
{
    QFETCH(FakeResponse, answer);
    QFETCH(bool, sizeAnnounced);
    m_server->respond("GET", "/media", answer);
    Recorded recorded;
    QElapsedTimer clock;
    clock.start();

    const Outcome outcome =
        Test::await(perform(*m_transport, downloadOp, HTTPRequest(m_server->url("/media")), recorded, {}));
    // Covers the whole call, so the limit below is generous: 800 ms allow at most 800 / 100 + 1 =
    // 9 reports.
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(outcome.body, answer.body);

    const auto &reports = *recorded.downloads;
    if (answer.body.isEmpty()) {
        QCOMPARE(reports.size(), 0); // no bytes, nothing to report
        return;
    }
    QVERIFY(!reports.isEmpty());
    // At most one report per 0.1 s (the first one at once).
    QVERIFY2(reports.size() <= elapsedMs / 100 + 1,
             qPrintable(QStringLiteral("%1 reports in %2 ms").arg(reports.size()).arg(elapsedMs)));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const auto &report = reports[i];
        QVERIFY(report.bytesReceived > 0 && report.bytesReceived <= answer.body.size());
        if (sizeAnnounced) {
            QCOMPARE(report.bytesExpected, std::optional<qint64>(answer.body.size()));
            QVERIFY(report.fraction().has_value());
        } else {
            // Without a total there must be no invented one, and the fraction stays absent instead
            // of showing 0.
            QCOMPARE(report.bytesExpected, std::nullopt);
            QCOMPARE(report.fraction(), std::nullopt);
        }
        // Strictly more bytes than the report before, so repeated reports fail as well as falling
        // ones.
        if (i > 0)
            QVERIFY(report.bytesReceived > reports[i - 1].bytesReceived);
    }
}

void TransportTest::uploadProgress_data()
{
    QTest::addColumn<bool>("defaultUpload");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("10 bytes report 10 once") << false << 10 << 200;
    QTest::newRow("10 bytes report 10 once, default upload") << true << 10 << 200;
    // The 10 bytes have left the program whatever the server says to them, so the report does not
    // depend on the status.
    QTest::newRow("error answer still reports the bytes sent") << false << 10 << 503;
    QTest::newRow("8 MiB, throttled, last byte reported") << false << 8 * 1024 * 1024 << 308;
}

void TransportTest::uploadProgress()
{
    QFETCH(bool, defaultUpload);
    QFETCH(int, size);
    QFETCH(int, status);
    m_server->respond("PUT", "/upload", FakeResponse::text(status, "answer"));
    SendOnlyTransport sendOnly(*m_transport);
    // The cast gives both branches a common type; SendOnlyTransport and CurlHTTPTransport cannot
    // be converted to each other.
    HTTPTransport &transport = defaultUpload ? static_cast<HTTPTransport &>(sendOnly) : *m_transport;
    HTTPRequest request(m_server->url("/upload"), "PUT");
    request.body = pattern(size);
    Recorded recorded;
    QElapsedTimer clock;
    clock.start();

    const Outcome outcome = Test::await(perform(transport, uploadOp, request, recorded, {}), 60s);
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(outcome.response.status, status);
    // value(0) returns an empty request when none arrived, so the comparison fails without an
    // access past the end of the list.
    QCOMPARE(m_server->requests().value(0).body, request.body);

    const auto &reports = *recorded.uploads;
    QVERIFY(!reports.isEmpty());
    // The throttle may swallow reports in between but not the last, or a progress bar would stop
    // short of the end.
    QCOMPARE(reports.last(), qint64(size));
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i] > reports[i - 1]);
    // At most one report per 0.1 s, plus the last byte whenever it is sent.
    QVERIFY2(reports.size() <= elapsedMs / 100 + 2,
             qPrintable(QStringLiteral("%1 reports in %2 ms").arg(reports.size()).arg(elapsedMs)));
    // The first and the last byte go out together here, and that must give one report, not two.
    if (size == 10)
        QCOMPARE(reports, QList<qint64>{10});
}

void TransportTest::uploadChain_data()
{
    QTest::addColumn<bool>("defaultUpload");
    QTest::addColumn<QList<int>>("statuses"); // the server's answers to /step/1, /step/2, ...
    QTest::addColumn<int>("followed");        // steps the follower names at most
    QTest::addColumn<bool>("stopInStep2");    // step 2 gets no answer, and the chain is stopped
    QTest::addColumn<int>("steps");           // requests the server sees
    QTest::addColumn<int>("lastStatus");      // 0: the chain ends cancelled
    QTest::addColumn<QList<qint64>>("progress");
    // Each case runs twice, once with the chain of CurlHTTPTransport and once with the one in the
    // base class; both have to give the same result.
    for (const bool byDefault : {false, true}) {
        const QString way = byDefault ? QStringLiteral(", default chain") : QString();
        // Each step sends 5 bytes, so progress reads 5, 10, 15 across the chain instead of
        // starting again at 5.
        QTest::addRow("three steps, each after a 308%s", qPrintable(way))
            << byDefault << QList<int>{308, 308, 200} << 3 << false << 3 << 200 << QList<qint64>{5, 10, 15};
        QTest::addRow("an error answer ends it%s", qPrintable(way))
            << byDefault << QList<int>{308, 503, 200} << 3 << false << 2 << 503 << QList<qint64>{5, 10};
        // The answer 308 would allow a third step, but with followed at 2 the follower returns
        // nothing and the 308 itself becomes the result.
        QTest::addRow("the follower ends it%s", qPrintable(way))
            << byDefault << QList<int>{308, 308, 308} << 2 << false << 2 << 308 << QList<qint64>{5, 10};
        QTest::addRow("stopped in the middle of a step%s", qPrintable(way))
            << byDefault << QList<int>{308, 308, 200} << 3 << true << 2 << 0 << QList<qint64>{5};
    }
}

// Steps that follow one another after the answers the follower takes, one request each in order, on
// the transport's own thread or through upload(); the last answer comes back, progress counts on.
void TransportTest::uploadChain()
{
    QFETCH(bool, defaultUpload);
    QFETCH(QList<int>, statuses);
    QFETCH(int, followed);
    QFETCH(bool, stopInStep2);
    QFETCH(int, steps);
    QFETCH(int, lastStatus);
    QFETCH(QList<qint64>, progress);
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        // The second step of a stopped chain never answers: only the stop ends it.
        const FakeResponse answer = stopInStep2 && i == 1
                                        ? FakeResponse::noAnswer()
                                        : FakeResponse::text(statuses[i], "answer " + QByteArray::number(i + 1));
        m_server->respond("PUT", QStringLiteral("/step/%1").arg(i + 1), answer);
    }
    auto stepTo = [this](int number) {
        HTTPRequest request(m_server->url(QStringLiteral("/step/%1").arg(number)), "PUT");
        // Step n sends the last 5 bytes of pattern(5n) and names the bytes sent before it: step 2
        // sends "fghij" and starts counting at 5.
        return UploadStep{request, UploadBody(pattern(5 * number).right(5)), 5 * qint64(number - 1)};
    };
    // Shared, so that copies of the follower go on counting from the same number. It starts at 1
    // because the test itself names the first step.
    auto named = std::make_shared<int>(1);
    UploadFollower next = [stepTo, named, followed](const HTTPResponse &response) -> std::optional<UploadStep> {
        // Anything but a 308 ends the chain, an error as well as a success, and so does reaching
        // the number of steps allowed.
        if (response.status != 308 || *named >= followed)
            return std::nullopt;
        // Counts up first: after the answer to step 1 this names step 2.
        return stepTo(++*named);
    };
    std::stop_source stop;
    QList<qint64> reports;
    UploadProgressHandler onProgress = [&](qint64 sent) { reports.append(sent); };
    // The second step waits for an answer that never comes: the stop ends it.
    if (stopInStep2)
        connect(m_server.get(), &FakeGoogleServer::requestReceived, this, [&](const RecordedRequest &request) {
            // Waits until step 2 has reached the server. A stop during step 1 would leave one
            // request, while the row expects two.
            if (request.path() == "/step/2")
                stop.request_stop();
        });
    SendOnlyTransport sendOnly(*m_transport);
    HTTPTransport &transport = defaultUpload ? static_cast<HTTPTransport &>(sendOnly) : *m_transport;

    auto task = transport.uploadChain(stepTo(1), next, onProgress, stop.get_token());
    if (lastStatus == 0) {
        QVERIFY(isCancellation(failureOf(std::move(task))));
    } else {
        const HTTPAnswer answer = Test::await(std::move(task), 60s);
        QCOMPARE(answer.response.status, lastStatus);
        QCOMPARE(answer.body, "answer " + QByteArray::number(steps));
        // The answer has to carry the address of the step that ended the chain, not that of the
        // first one.
        QCOMPARE(answer.response.url, m_server->url(QStringLiteral("/step/%1").arg(steps)));
    }
    // Leaves time for a step sent by mistake after the end to arrive before the requests are
    // counted.
    Test::spin(50ms);
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), steps);
    for (int i = 0; i < steps; ++i) {
        QCOMPARE(requests[i].path(), QStringLiteral("/step/%1").arg(i + 1).toLatin1());
        // In a stopped chain the body is compared for the first step alone, the one that was
        // answered.
        if (lastStatus != 0 || i == 0)
            QCOMPARE(requests[i].body, pattern(5 * (i + 1)).right(5));
    }
    // Equal neighbours count as one: if step 2 begins by reporting the 5 bytes already sent, 5, 5,
    // 10 becomes 5, 10.
    QList<qint64> collapsed;
    for (const qint64 value : reports) {
        if (collapsed.isEmpty() || collapsed.constLast() != value)
            collapsed.append(value);
    }
    QCOMPARE(collapsed.mid(0, progress.size()), progress);
    // A stopped chain may show one more value, as the bytes of step 2 can be reported before the
    // stop arrives; a chain that ended by itself may not.
    QVERIFY(collapsed.size() <= progress.size() + (lastStatus == 0 ? 1 : 0));
}

void TransportTest::uploadFromFile_data()
{
    QTest::addColumn<bool>("defaultUpload");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("fileSize"); // as it is when sent; the body was made for 2 MiB
    const qint64 whole = 2 * 1024 * 1024;
    QTest::newRow("a stretch in the middle") << false << qint64(30000) << qint64(50000) << whole;
    QTest::newRow("the whole file, over many reads") << false << qint64(0) << whole << whole;
    QTest::newRow("a stretch, default upload") << true << qint64(30000) << qint64(50000) << whole;
    // The stretch runs from 30000 to 80000 and the file now ends at 40000, so 10000 bytes could be
    // read before the shortage shows.
    QTest::newRow("file cut short inside the stretch") << false << qint64(30000) << qint64(50000) << qint64(40000);
    // Here the file ends before the offset, so not even the first byte of the stretch exists.
    QTest::newRow("file cut short before the stretch") << false << qint64(30000) << qint64(50000) << qint64(100);
    QTest::newRow("file cut short, default upload") << true << qint64(30000) << qint64(50000) << qint64(40000);
}

// A body read from a file while it is sent: exactly its stretch goes out, and a file that ends
// before the stretch does fails the upload (it is never padded or sent short).
void TransportTest::uploadFromFile()
{
    QFETCH(bool, defaultUpload);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(qint64, fileSize);
    const QByteArray content = pattern(2 * 1024 * 1024);
    const QString path = m_dir->filePath(QStringLiteral("upload.bin"));
    {
        // The inner block closes the file, which writes out what QFile still buffers, before it is
        // opened again for reading.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const auto descriptor =
        std::make_shared<const LocalFiles::Descriptor>(::open(QFile::encodeName(path).constData(), O_RDONLY));
    QVERIFY(descriptor->isValid());
    const UploadBody body = UploadBody::fileRange(descriptor, path, offset, length);
    // Comes after the body was made, so offset and length were valid at that time and the file
    // shrinks behind its back.
    QVERIFY(QFile::resize(path, fileSize));
    // The body compares with the size the file has now: 40000 is less than 30000 + 50000, while 2
    // MiB is not.
    QCOMPARE(body.fileEndsEarly(), fileSize < offset + length);

    m_server->respond("PUT", "/upload", FakeResponse::text(308, {}));
    SendOnlyTransport sendOnly(*m_transport);
    HTTPTransport &transport = defaultUpload ? static_cast<HTTPTransport &>(sendOnly) : *m_transport;
    HTTPRequest request(m_server->url("/upload"), "PUT");
    Recorded recorded;
    const auto error = failureOf(transport.upload(request, body, recorded.uploadHandler(), {}));

    if (fileSize >= offset + length) {
        QVERIFY(!error);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_server->requests().constFirst().body == content.mid(offset, length));
        // Progress counts bytes of the stretch, not positions in the file: the last report is
        // 50000, not 80000.
        QCOMPARE(recorded.uploads->last(), length);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const FileError &e) {
        // The failure has to arrive as a file error, not a TransportError, so the user is not told
        // that the network is at fault.
        QCOMPARE(e.errorNumber(), ENODATA);
    } catch (...) {
        QFAIL("not a file error");
    }
    Test::spin(100ms);
    // The wait before this gives a cut-off request time to show up; the server must not have
    // recorded one.
    QCOMPARE(m_server->requests().size(), 0);
}

void TransportTest::progressFraction_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("expected"); // -1: absent
    QTest::addColumn<double>("fraction"); // -1: absent
    QTest::newRow("half") << 50ll << 100ll << 0.5;
    // 150 of 100 would be 1.5; the fraction is held to 1.0, and negative counts in the next row to
    // 0.0.
    QTest::newRow("more than expected") << 150ll << 100ll << 1.0;
    QTest::newRow("negative received") << -5ll << 100ll << 0.0;
    QTest::newRow("no size") << 50ll << -1ll << -1.0;
    // A total of 0 counts as unknown, which also avoids a division by zero.
    QTest::newRow("size 0") << 50ll << 0ll << -1.0;
}

void TransportTest::progressFraction()
{
    QFETCH(qint64, received);
    QFETCH(qint64, expected);
    QFETCH(double, fraction);
    const DownloadProgress progress{received, expected < 0 ? std::nullopt : std::optional(expected)};
    QCOMPARE(progress.fraction(), fraction < 0 ? std::nullopt : std::optional(fraction));
}

void TransportTest::formPOST_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("keys in ascending order") << Fields{{"b", "2"}, {"a", "1"}} << QByteArray("a=1&b=2");
    // In a form body a bare + means a space, so a token containing one would reach the server
    // changed.
    QTest::newRow("plus sign as %2B") << Fields{{"token", "1//a+b"}} << QByteArray("token=1%2F%2Fa%2Bb");
    QTest::newRow("space as %20") << Fields{{"scope", "a b"}} << QByteArray("scope=a%20b");
    // The percent sign is escaped as %25 too; otherwise the server could take it for the start of
    // an escape. The é becomes its two UTF-8 bytes.
    QTest::newRow("separators and non-ASCII escaped") << Fields{{"k&=", "v%é"}} << QByteArray("k%26%3D=v%25%C3%A9");
    // QMap sorts QString keys by UTF-16 units, where a character beyond the BMP starts with a
    // surrogate (0xD800 to 0xDBFF) and comes before 0xFF5E. By code point it comes after, so the
    // map's own order is not enough here.
    QTest::newRow("code-point order beyond the BMP")
        << Fields{{QString::fromUtf8("\xF0\x9F\x98\x80"), "1"}, {QString(QChar(0xFF5E)), "2"}}
        << QByteArray("%EF%BD%9E=2&%F0%9F%98%80=1");
    QTest::newRow("no fields") << Fields{} << QByteArray();
}

void TransportTest::formPOST()
{
    QFETCH(Fields, fields);
    QFETCH(QByteArray, body);
    const HTTPRequest request = HTTPRequest::formPOST(m_server->url("/token"), fields);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, body);
    QCOMPARE(request.timeout, 60000ms);
    QCOMPARE(request.header("content-type"), std::optional<QByteArray>("application/x-www-form-urlencoded"));

    // As the server receives it.
    m_server->respond("POST", "/token", FakeResponse::json(200, "{}"));
    Test::await(m_transport->send(request, {}));
    const auto received = m_server->requests().value(0);
    QCOMPARE(received.method, QByteArray("POST"));
    QCOMPARE(received.body, body);
    // Holds for the row without fields as well: an empty body is announced as a length of 0, not
    // by leaving the header out.
    QCOMPARE(received.header("Content-Length"), std::optional(QByteArray::number(body.size())));
    QCOMPARE(received.header("Content-Type"), std::optional<QByteArray>("application/x-www-form-urlencoded"));
}

QTEST_GUILESS_MAIN(TransportTest)
#include "tst_transport.moc"
