/*
 * Drives a Drive client through downloads, resumable uploads and moves to the trash against a
 * local fake of Google's servers, then checks the outcome, the requests on the wire and the waits
 * between attempts. Most tests come in pairs: a table function lists scripted answers, transport
 * failures and expected results, and the test of the same name runs once per row on a new fixture.
 * Scripted answers are used up in request order, after which the fake Drive answers by itself.
 * Waits are recorded in milliseconds instead of being slept through, so back-off can be compared
 * exactly.
 */
#include "Drive/DriveAPI.h"
#include "Drive/GoogleDriveClient.h"
#include "DriveFixture.h"
#include "DriveResults.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "FaultyTransport.h"
#include "RecordedSleep.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

using Script = QList<std::optional<FakeResponse>>;
using Failures = QList<std::optional<TransportError>>;
// Table columns hold their values through Qt's meta-type system, so the types used in addColumn
// and QFETCH are declared here. In a Script, an empty entry leaves that request to the fake's own
// answer; in Failures, an empty entry lets that request through to the server.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Failures)
Q_DECLARE_METATYPE(Pondwick::DownloadTarget)
Q_DECLARE_METATYPE(std::optional<Pondwick::UploadedFile>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Ten bytes with parts of four give two full parts and a short one: 0-3, 4-7 and 8-9. Many
// expected ranges below rest on this length.
const QByteArray tenBytes = "0123456789";
const QString fileID = QStringLiteral("f1");

// Test data in which misplaced blocks show up. The term i * 7 alone repeats after 256 bytes, so i
// / 251 shifts it: byte 0 is 0, while byte 256 is 1792 + 1 modulo 256, which is 1. A block that
// lands 256 bytes off therefore does not compare equal.
QByteArray pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return data;
}

// The 308 answer to an unfinished upload. The range is inclusive, so "bytes=0-1" means two bytes
// are held and the next part starts at 2. An empty argument leaves the header out, which means
// that nothing is held yet.
FakeResponse confirmed(const QByteArray &range)
{
    FakeResponse answer = FakeResponse::text(308, {});
    if (!range.isEmpty())
        answer.withHeader("Range", range);
    return answer;
}

// A failure that the client retries. The first wait after it is 400 ms in the tables below, the
// second in a row 800 ms.
FakeResponse unavailable()
{
    return FakeDrive::errorAnswer(503, "Backend Error", {{"backendError", ""}});
}

// An answer that makes the client drop its token and ask for another, so later requests carry
// token-2 instead of token-1.
FakeResponse unauthorized()
{
    return FakeDrive::errorAnswer(401, "Invalid Credentials", {{"authError", "Authorization"}});
}

// Adjacent equal values once.
QList<qint64> collapsed(const QList<qint64> &values)
{
    QList<qint64> list;
    // Only neighbours are compared, so a return to an earlier value stays visible: 0, 4, 4, 0
    // becomes 0, 4, 0. The upload tables need this to show progress going back.
    for (const qint64 value : values) {
        if (list.isEmpty() || list.constLast() != value)
            list.append(value);
    }
    return list;
}

// The Authorization values expected over one call, old token first: tokens(1, 2) is one request
// with token-1 followed by two with token-2. The order is fixed because the client does not go
// back to a token it has dropped.
QStringList tokens(int first, int second = 0)
{
    QStringList list;
    for (int i = 0; i < first; ++i)
        list.append(QStringLiteral("Bearer token-1"));
    for (int i = 0; i < second; ++i)
        list.append(QStringLiteral("Bearer token-2"));
    return list;
}

// A file that cannot be opened gives a marker text instead of an empty array, so it cannot pass
// for a file that is really empty.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Qt Test runs the private slots in the order of declaration, except for the special names:
// initTestCase runs once, init and cleanup surround each row, and a slot ending in _data fills the
// table for the slot without that ending. Helpers must stay outside the slots section, or they
// could be run as tests.
class DriveTransferTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadRequests_data();
    void downloadRequests();
    void downloads_data();
    void downloads();
    void downloadReportsProgress();
    void downloadCancellation_data();
    void downloadCancellation();

    void uploadRequests_data();
    void uploadRequests();
    void uploads_data();
    void uploads();
    void uploadStart_data();
    void uploadStart();
    void uploadOfLocalFiles_data();
    void uploadOfLocalFiles();
    void uploadCancellation_data();
    void uploadCancellation();
    void uploadSurvivesDroppedConnections();
    void nextOffset_data();
    void nextOffset();
    void progressFraction();

    void trash_data();
    void trash();

private:
    // Writes the file to upload, always under the same name, so a second call within one row
    // replaces the first file. Failure aborts the run, because the QtTest macros return without a
    // value and cannot be used in a function that returns a path. The file is closed, and so
    // flushed, before the caller gets the path.
    QString writeFile(const QByteArray &contents) const
    {
        const QString path = m_files->filePath(QStringLiteral("report.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
            qFatal("cannot write the test file");
        return path;
    }
    // Hidden files count too, so a partial download under a dotted name would be noticed.
    QStringList leftovers() const { return QDir(f->downloads->path()).entryList(QDir::Files | QDir::Hidden); }
    QList<RecordedRequest> puts() const { return f->server->requests("PUT", FakeDrive::uploadFilesPath()); }
    // The Content-Range of each PUT in order of arrival. A request without the header is listed as
    // "-", which keeps one entry per request; the empty file depends on it.
    QStringList ranges() const
    {
        QStringList list;
        for (const auto &request : puts())
            list.append(QString::fromLatin1(request.header("Content-Range").value_or("-")));
        return list;
    }
    // A request without an Authorization header gives an empty string rather than no entry, so a
    // missing token changes the comparison instead of shifting the list.
    static QStringList authorizations(const QList<RecordedRequest> &requests)
    {
        QStringList list;
        for (const auto &request : requests)
            list.append(QString::fromUtf8(request.header("Authorization").value_or("")));
        return list;
    }

    // Holds the files to upload. Downloads land in a separate directory of the fixture, so
    // leftovers() does not see these.
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<DriveFixture> f;
};

void DriveTransferTest::initTestCase()
{
    // Drive hands out https upload addresses only.
    FakeGoogleServer::trustCertificate();
}

void DriveTransferTest::init()
{
    // Both objects are rebuilt for every row, so scripts, recorded waits and token counters start
    // out empty and no row depends on the one before it.
    m_files = std::make_unique<QTemporaryDir>();
    f = std::make_unique<DriveFixture>(FakeGoogleServer::Scheme::https);
}

void DriveTransferTest::cleanup()
{
    // Runs after failed rows as well, since a failing QCOMPARE only returns from the test
    // function. The fixture goes first, while the directory with the upload files still exists.
    f.reset();
    m_files.reset();
}

// ----- Download

void DriveTransferTest::downloadRequests_data()
{
    QTest::addColumn<DownloadTarget>("target");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<std::optional<QByteArray>>("resourceKeys");

    const QString pdf = QStringLiteral("application/pdf");
    QTest::newRow("no resource key") << DownloadTarget{fileID, std::nullopt, pdf} << QByteArray("/drive/v3/files/f1")
                                     << std::optional<QByteArray>();
    // An optional that holds an empty string must behave like one that holds nothing: no resource
    // key header at all, rather than "f1/" with an empty key.
    QTest::newRow("empty resource key") << DownloadTarget{fileID, QString(), pdf} << QByteArray("/drive/v3/files/f1")
                                        << std::optional<QByteArray>();
    QTest::newRow("resource key") << DownloadTarget{fileID, QStringLiteral("0-abc_D"), pdf}
                                  << QByteArray("/drive/v3/files/f1") << std::optional<QByteArray>("f1/0-abc_D");
    // Put into a header unchanged, this key would end the line and add a header of its own. The
    // client leaves the whole key out, and the test also checks that no X-Other header arrives.
    QTest::newRow("resource key with a line break is not sent")
        << DownloadTarget{fileID, QStringLiteral("k\r\nX-Other: 1"), pdf} << QByteArray("/drive/v3/files/f1")
        << std::optional<QByteArray>();
    // Slashes and the question mark are percent-encoded, giving a%2F..%2Fb%3Fc. Left as they are,
    // the slashes and dots would lead to another path and the question mark would start the query.
    QTest::newRow("identifier stays one path component")
        << DownloadTarget{QStringLiteral("a/../b?c"), std::nullopt, pdf} << QByteArray("/drive/v3/files/a%2F..%2Fb%3Fc")
        << std::optional<QByteArray>();
}

void DriveTransferTest::downloadRequests()
{
    QFETCH(DownloadTarget, target);
    QFETCH(QByteArray, path);
    QFETCH(std::optional<QByteArray>, resourceKeys);

    // The content is stored under the plain identifier, so finding it also shows that the encoded
    // path leads back to the same identifier.
    f->drive->setContent(target.fileID, "content");
    auto drive = f->client();
    const auto result = resultOf(drive.download(target, {}, {}));
    QCOMPARE(result.failure, QString());
    QCOMPARE(fileContents(*result.value), QByteArray("content"));

    // A download is a single GET; the client asks for no metadata first.
    QCOMPARE(f->server->requests().size(), 1);
    const auto sent = f->server->requests().constFirst();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path(), path);
    QCOMPARE(queryItems(sent.target), QueryItems({{"alt", "media"}, {"supportsAllDrives", "true"}}));
    QCOMPARE(sent.header("X-Goog-Drive-Resource-Keys"), resourceKeys);
    QCOMPARE(sent.header("X-Other"), std::nullopt);
    QCOMPARE(sent.header("Accept"), std::nullopt);
    QCOMPARE(sent.header("Authorization"), std::optional<QByteArray>("Bearer token-1"));
}

// The columns count at different places. "fetches" counts calls to the transport, including those
// it fails itself, while "sentTokens" has an entry only for requests that reached the server. A
// row that is not connected therefore has one fetch and no token, and a row without a sign-in has
// neither.
void DriveTransferTest::downloads_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<Failures>("failures");
    QTest::addColumn<bool>("tokenFails");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("fetches");
    QTest::addColumn<QList<qint64>>("sleeps");
    QTest::addColumn<QStringList>("sentTokens");

    using Code = TransportError::Code;
    const auto wait = [](FakeResponse answer, const QByteArray &value) {
        return answer.withHeader("Retry-After", value);
    };
    // A success answer whose body breaks off after 100 of 8192 bytes, so the failure comes after
    // the status has already been accepted.
    const auto lost = FakeResponse::text(200, pattern(8192)).cutAfter(100);
    // Readable only as a whole: cut at 64 KiB, the envelope naming the scope is no JSON.
    QByteArray large = FakeDrive::errorBody(403, "Insufficient", {{"insufficientPermissions", ""}});
    // The padding goes in right after the opening brace, which pushes the reason for the error
    // behind the first mebibyte. A reader that stops early finds no complete JSON, so the row
    // expects permissionDenied with an empty message instead of insufficientScope.
    large.insert(1, "\"padding\":\"" + QByteArray(1024 * 1024, 'x') + "\",");

    QTest::newRow("200") << Script() << Failures() << false << "" << 1 << QList<qint64>() << tokens(1);
    QTest::newRow("401, then 200") << Script{unauthorized()} << Failures() << false << "" << 2 << QList<qint64>()
                                   << tokens(1, 1);
    // Changing the token costs no wait and does not lengthen the back-off: the 503 that follows
    // still waits the first 400 ms.
    QTest::newRow("401, then 503, then 200") << Script{unauthorized(), unavailable()} << Failures() << false << "" << 3
                                             << QList<qint64>{400} << tokens(1, 2);
    // A call gets one new token only. If that is refused too, the call ends without a further
    // request.
    QTest::newRow("401 twice") << Script{unauthorized(), unauthorized()} << Failures() << false
                               << "authorizationExpired" << 2 << QList<qint64>() << tokens(1, 1);
    QTest::newRow("404 is not retried") << Script{FakeDrive::errorAnswer(404, "File not found: f1.",
                                                                         {{"notFound", "fileId"}})}
                                        << Failures() << false
                                        << R"(badResponse(status: 404, message: "File not found: f1."))" << 1
                                        << QList<qint64>() << tokens(1);
    // Retry-After in seconds replaces the usual wait, so 2 gives 2000 ms and not 400.
    QTest::newRow("429 with Retry-After 2, then 200")
        << Script{wait(FakeDrive::errorAnswer(429, "Slow"), "2")} << Failures() << false << "" << 2
        << QList<qint64>{2000} << tokens(2);
    // A wait of 30 seconds is not sat out. The call fails at once and hands the number to the
    // caller.
    QTest::newRow("429 with Retry-After 30")
        << Script{wait(FakeDrive::errorAnswer(429, "Slow"), "30")} << Failures() << false
        << "rateLimited(retryAfter: 30)" << 1 << QList<qint64>() << tokens(1);
    // The date form of Retry-After is not used: although it lies three seconds ahead, the usual
    // 400 ms apply.
    QTest::newRow("503 with Retry-After as a date, then 200")
        << Script{wait(unavailable(), FakeDrive::httpDate(QDateTime::currentDateTimeUtc().addSecs(3)))} << Failures()
        << false << "" << 2 << QList<qint64>{400} << tokens(2);
    // Three attempts are the limit, with two waits between them, the second twice the first.
    // Nothing is waited for after the last failure.
    QTest::newRow("503 three times") << Script{unavailable(), unavailable(), unavailable()} << Failures() << false
                                     << "server(status: 503)" << 3 << QList<qint64>{400, 800} << tokens(3);
    // A 403 is judged by its reason. This one is a rate limit and is tried again, while
    // insufficientPermissions in the next row ends the call at once.
    QTest::newRow("403 user rate limit, then 200")
        << Script{FakeDrive::errorAnswer(403, "Slow", {{"userRateLimitExceeded", ""}})} << Failures() << false << ""
        << 2 << QList<qint64>{400} << tokens(2);
    QTest::newRow("403 missing scope") << Script{FakeDrive::errorAnswer(403, "Insufficient",
                                                                        {{"insufficientPermissions", ""}})}
                                       << Failures() << false << "insufficientScope" << 1 << QList<qint64>()
                                       << tokens(1);
    QTest::newRow("1 MB error body is read from its start only")
        << Script{FakeResponse::json(403, large)} << Failures() << false << R"(permissionDenied(message: ""))" << 1
        << QList<qint64>() << tokens(1);
    // A download broken off in the body is not resumed or repeated, unlike an upload, which asks
    // how much arrived and goes on from there.
    QTest::newRow("lost connection is not retried")
        << Script{lost} << Failures() << false << "offline" << 1 << QList<qint64>() << tokens(1);
    QTest::newRow("not connected") << Script() << Failures{TransportError(Code::notConnectedToInternet)} << false
                                   << "offline" << 1 << QList<qint64>() << QStringList();
    QTest::newRow("time-out") << Script() << Failures{TransportError(Code::timedOut)} << false << "timedOut" << 1
                              << QList<qint64>() << QStringList();
    // A cancellation that comes from the transport is reported just like one asked for through the
    // stop token.
    QTest::newRow("request cancelled by the system") << Script() << Failures{TransportError(Code::cancelled)} << false
                                                     << "CancellationError" << 1 << QList<qint64>() << QStringList();
    QTest::newRow("no sign-in") << Script() << Failures() << true << "notSignedIn" << 0 << QList<qint64>()
                                << QStringList();
}

void DriveTransferTest::downloads()
{
    QFETCH(Script, script);
    QFETCH(Failures, failures);
    QFETCH(bool, tokenFails);
    QFETCH(QString, failure);
    QFETCH(int, fetches);
    QFETCH(QList<qint64>, sleeps);
    QFETCH(QStringList, sentTokens);

    const QByteArray content = pattern(100000);
    f->drive->setContent(fileID, content);
    // A script holds only the answers that differ. Once it is used up the fake serves the stored
    // content, which is why "401, then 200" lists just the 401.
    f->drive->script(script);
    f->transport->failures = failures;
    if (tokenFails)
        f->tokens->failure = std::make_exception_ptr(DriveSearchError::notSignedIn());
    auto drive = f->client();
    const auto result = resultOf(drive.download(DownloadTarget{fileID, std::nullopt, "application/pdf"}, {}, {}));

    QCOMPARE(result.failure, failure);
    // After a success the only file in the directory is the one returned, with no temporary file
    // beside it, and removing it is up to the caller. The check that follows for all rows then
    // also covers the failures, which must leave nothing behind.
    if (failure.isEmpty()) {
        QCOMPARE(fileContents(*result.value), content);
        QCOMPARE(leftovers(), QStringList{QFileInfo(*result.value).fileName()});
        QFile::remove(*result.value);
    }
    QCOMPARE(leftovers(), QStringList());
    QCOMPARE(f->transport->calls, fetches);
    QCOMPARE(f->sleep->milliseconds, sleeps);
    QCOMPARE(authorizations(f->server->requests()), sentTokens);
    // One refused token is dropped exactly once. In the row "401 twice" the second refusal ends
    // the call without dropping the new token as well, so the count stays 1.
    QCOMPARE(f->tokens->invalidated, int(sentTokens.count(QStringLiteral("Bearer token-2")) > 0));
}

void DriveTransferTest::downloadReportsProgress()
{
    const QByteArray content = pattern(512 * 1024);
    // The 512 KiB are sent as 16 pieces of 32 KiB with a pause of 20 ms, so that the body takes
    // long enough for more than one report.
    f->drive->setContent(fileID, content, 32 * 1024, 20ms);
    QList<DownloadProgress> reports;
    auto drive = f->client();
    const auto result = resultOf(drive.download(DownloadTarget{fileID, std::nullopt, "application/zip"},
                                                [&reports](const DownloadProgress &p) { reports.append(p); }, {}));

    QCOMPARE(result.failure, QString());
    QCOMPARE(fileContents(*result.value), content);
    // How the pieces are grouped on arrival depends on timing, so only a lower limit is checked,
    // not an exact number of reports.
    QVERIFY2(reports.size() >= 2, qPrintable(QString::number(reports.size())));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports[i].bytesExpected, std::optional<qint64>(content.size()));
        QVERIFY(reports[i].bytesReceived <= content.size());
        // Counts must grow strictly. A repeated report of the same count fails here, not only one
        // that goes back.
        if (i > 0)
            QVERIFY(reports[i].bytesReceived > reports[i - 1].bytesReceived);
    }
    QFile::remove(*result.value);
}

void DriveTransferTest::downloadCancellation_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("waiting for the token") << "token";
    QTest::newRow("in the middle of the body") << "body";
    QTest::newRow("waiting between attempts") << "retry";
}

void DriveTransferTest::downloadCancellation()
{
    QFETCH(QString, stage);
    // 64 pieces with 50 ms between them take about three seconds, so the stop arrives well before
    // the body is complete.
    f->drive->setContent(fileID, pattern(1024 * 1024), 16 * 1024, 50ms);
    // With the token or the wait held, the call cannot get past that point by itself, and only the
    // stop can end it. The wait is held in all stages but is reached only in "retry", where the
    // first answer is 503.
    f->tokens->held = stage == "token";
    f->sleep->held = true;
    if (stage == "retry")
        f->drive->script({unavailable()});

    std::stop_source stop;
    int reports = 0;
    auto drive = f->client();
    auto task = drive.download(
        DownloadTarget{fileID, std::nullopt, "application/zip"}, [&reports](const DownloadProgress &) { ++reports; },
        stop.get_token());
    // The stop must come when the call has really reached its stage, so the event loop runs until
    // the fixture shows it. This relies on the download starting as soon as it is called, before
    // anyone waits for its result.
    if (stage == "token")
        QTRY_COMPARE(f->tokens->requested, 1);
    if (stage == "body")
        QTRY_VERIFY(reports > 0);
    if (stage == "retry")
        QTRY_COMPARE(f->sleep->milliseconds.size(), 1);
    stop.request_stop();

    QCOMPARE(resultOf(std::move(task)).failure, QStringLiteral("CancellationError"));
    QCOMPARE(leftovers(), QStringList());
    // Stopped while waiting for the token, nothing has been sent. In the other stages the first
    // request stays the only one, so a stop during the wait prevents the second attempt.
    QCOMPARE(f->server->requests().size(), stage == "token" ? 0 : 1);
}

// ----- Upload

void DriveTransferTest::uploadRequests_data()
{
    QTest::addColumn<std::optional<QString>>("parent");
    QTest::addColumn<QJsonObject>("metadata");
    QTest::newRow("into a folder") << std::optional<QString>("folder+1")
                                   << QJsonObject{{"name", "report.txt"}, {"parents", QJsonArray{"folder+1"}}};
    // Without a parent the "parents" key is left out altogether rather than sent empty.
    QTest::newRow("into My Drive") << std::optional<QString>() << QJsonObject{{"name", "report.txt"}};
}

void DriveTransferTest::uploadRequests()
{
    QFETCH(std::optional<QString>, parent);
    QFETCH(QJsonObject, metadata);

    auto drive = f->client();
    const auto result = resultOf(drive.upload(writeFile(tenBytes), "report.txt", "text/plain", parent, {}, {}));
    QCOMPARE(result.failure, QString());

    const auto starts = f->server->requests("POST", FakeDrive::uploadFilesPath());
    QCOMPARE(starts.size(), 1);
    const auto &start = starts.constFirst();
    // The fields wanted in the final answer are named here already, because that answer comes from
    // the upload session and not from a request of its own.
    QCOMPARE(
        queryItems(start.target),
        QueryItems({{"uploadType", "resumable"}, {"supportsAllDrives", "true"}, {"fields", "id,name,webViewLink"}}));
    QCOMPARE(start.header("Content-Type"), std::optional<QByteArray>("application/json; charset=UTF-8"));
    QCOMPARE(start.header("X-Upload-Content-Type"), std::optional<QByteArray>("text/plain"));
    // The full size is announced before the first part goes out; each part must then fit into
    // these ten bytes.
    QCOMPARE(start.header("X-Upload-Content-Length"), std::optional<QByteArray>("10"));
    QCOMPARE(start.header("Authorization"), std::optional<QByteArray>("Bearer token-1"));
    QCOMPARE(QJsonDocument::fromJson(start.body).object(), metadata);

    const auto parts = puts();
    // The fixture's default part size is four bytes, so ten bytes go out as 4, 4 and 2.
    QCOMPARE(parts.size(), 3);
    const QList<QByteArray> bodies{"0123", "4567", "89"};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QCOMPARE(parts[i].body, bodies[i]);
        QCOMPARE(parts[i].header("Content-Length"), std::optional(QByteArray::number(bodies[i].size())));
        QCOMPARE(parts[i].header("Authorization"), std::optional<QByteArray>("Bearer token-1"));
        // The identifier is part of the address handed out by the opening answer, so finding it on
        // each part shows that the parts go to that session.
        QCOMPARE(parts[i].query().queryItemValue("upload_id"), QStringLiteral("1"));
    }
    QCOMPARE(f->drive->uploads().constFirst().metadata, metadata);
}

// One row describes everything after the opening request. "ranges" and "partTokens" have one entry
// per PUT that reached the server, status queries included. "progress" lists the reported byte
// counts without adjacent repeats, and it goes back when the server holds less than was sent.
void DriveTransferTest::uploads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("chunkSize");
    QTest::addColumn<Script>("script");     // answers to the parts and status queries
    QTest::addColumn<Failures>("failures"); // of the transport, for the parts and status queries
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QList<qint64>>("progress");
    QTest::addColumn<QList<qint64>>("sleeps");
    QTest::addColumn<QStringList>("partTokens");
    QTest::addColumn<std::optional<UploadedFile>>("uploaded");

    using Code = TransportError::Code;
    // Placeholders for the lists below: "own" leaves an answer to the fake, "sent" lets a request
    // pass the transport. They are needed only to reach a later entry, since requests past the end
    // of a list are treated the same way.
    const std::optional<FakeResponse> own;
    const std::optional<TransportError> sent;
    const std::optional<UploadedFile> none;
    const std::optional<UploadedFile> created =
        UploadedFile{"uploaded-1", "report.txt", QUrl("https://drive.google.com/file/d/uploaded-1/view")};
    const QStringList all{"bytes 0-3/10", "bytes 4-7/10", "bytes 8-9/10"};
    const QStringList again{"bytes 0-3/10", "bytes 0-3/10", "bytes 4-7/10", "bytes 8-9/10"};
    // Progress when the first part has to be repeated: 4 bytes are sent, the answer confirms none
    // and the count returns to 0, then 4, 8 and 10 follow.
    const QList<qint64> onceMore{0, 4, 0, 4, 8, 10};
    const QString noProgress = R"(badResponse(status: 308, message: "Google did not accept any more of the file."))";

    // An empty file has no first or last byte to name, so it goes out as one PUT without
    // Content-Range and is complete with it.
    QTest::newRow("empty file") << QByteArray() << qint64(4) << Script() << Failures() << "" << QStringList{"-"}
                                << QList<qint64>{0} << QList<qint64>() << tokens(1) << created;
    QTest::newRow("10 bytes in parts of 4") << tenBytes << qint64(4) << Script() << Failures() << "" << all
                                            << QList<qint64>{0, 4, 8, 10} << QList<qint64>() << tokens(3) << created;
    QTest::newRow("10 bytes in one part")
        << tenBytes << qint64(16) << Script() << Failures() << "" << QStringList{"bytes 0-9/10"} << QList<qint64>{0, 10}
        << QList<qint64>() << tokens(1) << created;
    // The answer confirms bytes 0 and 1, so the next part starts at 2 and is again four bytes
    // long: 2-5, then 6-9. Progress falls from 4 to 2 before it rises to 6.
    QTest::newRow("308 taking half a part") << tenBytes << qint64(4) << Script{confirmed("bytes=0-1")} << Failures()
                                            << "" << QStringList{"bytes 0-3/10", "bytes 2-5/10", "bytes 6-9/10"}
                                            << QList<qint64>{0, 4, 2, 6, 10} << QList<qint64>() << tokens(3) << created;
    QTest::newRow("308 without Range starts again")
        << tenBytes << qint64(4) << Script{confirmed("")} << Failures() << "" << again << onceMore << QList<qint64>()
        << tokens(4) << created;
    // A Range that cannot be used counts as nothing held. This row and the next two cover text, a
    // number too large for 64 bits and "0-10", which would be eleven bytes of a ten-byte file.
    // Starting again costs time, while trusting such a value could leave a gap in the file.
    QTest::newRow("308 with a Range that is no number")
        << tenBytes << qint64(4) << Script{confirmed("bytes=0-x")} << Failures() << "" << again << onceMore
        << QList<qint64>() << tokens(4) << created;
    QTest::newRow("308 with a Range that overflows")
        << tenBytes << qint64(4) << Script{confirmed("bytes=0-99999999999999999999")} << Failures() << "" << again
        << onceMore << QList<qint64>() << tokens(4) << created;
    QTest::newRow("308 with a Range beyond the file")
        << tenBytes << qint64(4) << Script{confirmed("bytes=0-10")} << Failures() << "" << again << onceMore
        << QList<qint64>() << tokens(4) << created;
    QTest::newRow("308 holding the whole file asks for the answer")
        << tenBytes << qint64(4) << Script{own, own, confirmed("bytes=0-9")} << Failures() << ""
        << QStringList{"bytes 0-3/10", "bytes 4-7/10", "bytes 8-9/10", "bytes */10"} << QList<qint64>{0, 4, 8, 10}
        << QList<qint64>() << tokens(4) << created;
    // The limit on answers without progress keeps the upload from repeating the same part forever.
    // The last answer still sets progress back, which is why the list ends with 0. No waits occur,
    // because a 308 is not a failure.
    QTest::newRow("308 without progress three times")
        << tenBytes << qint64(4) << Script{confirmed(""), confirmed(""), confirmed("")} << Failures() << noProgress
        << QStringList{"bytes 0-3/10", "bytes 0-3/10", "bytes 0-3/10"} << QList<qint64>{0, 4, 0, 4, 0, 4, 0}
        << QList<qint64>() << tokens(3) << none;
    QTest::newRow("503, then the status query")
        << tenBytes << qint64(4) << Script{own, unavailable()} << Failures() << ""
        << QStringList{"bytes 0-3/10", "bytes 4-7/10", "bytes */10", "bytes 4-7/10", "bytes 8-9/10"}
        << QList<qint64>{0, 4, 8, 4, 8, 10} << QList<qint64>{400} << tokens(5) << created;
    // On a part, a refused token takes the same way as a 503: a wait of 400 ms and a status query,
    // now with the new token. This differs from downloads and from the opening request, where the
    // token is changed without a wait.
    QTest::newRow("401 on a part") << tenBytes << qint64(4) << Script{own, unauthorized()} << Failures() << ""
                                   << QStringList{"bytes 0-3/10", "bytes 4-7/10", "bytes */10", "bytes 4-7/10",
                                                  "bytes 8-9/10"}
                                   << QList<qint64>{0, 4, 8, 4, 8, 10} << QList<qint64>{400} << tokens(2, 3) << created;
    // Failures in a row add up across parts and status queries. The part and two queries make
    // three, with waits of 400 and 800 ms between them.
    QTest::newRow("a part and two status queries answer 503")
        << tenBytes << qint64(4) << Script{unavailable(), unavailable(), unavailable()} << Failures()
        << "server(status: 503)" << QStringList{"bytes 0-3/10", "bytes */10", "bytes */10"} << QList<qint64>{0, 4}
        << QList<qint64>{400, 800} << tokens(3) << none;
    // An answered status query brings the wait back to 400 ms but does not clear the failed sends
    // as long as no new byte is confirmed. Otherwise a part that always fails while the queries
    // succeed would be sent without end.
    QTest::newRow("three failed part sends")
        << tenBytes << qint64(4) << Script{unavailable(), own, unavailable(), own, unavailable()} << Failures()
        << "server(status: 503)"
        << QStringList{"bytes 0-3/10", "bytes */10", "bytes 0-3/10", "bytes */10", "bytes 0-3/10"}
        << QList<qint64>{0, 4, 0, 4, 0, 4} << QList<qint64>{400, 400} << tokens(5) << none;
    // The transport fails the first part before it leaves, so the server sees the status query
    // first. Nothing was sent, and progress therefore does not rise to 4 and fall back.
    QTest::newRow("lost connection on a part")
        << tenBytes << qint64(4) << Script() << Failures{TransportError(Code::networkConnectionLost)} << ""
        << QStringList{"bytes */10", "bytes 0-3/10", "bytes 4-7/10", "bytes 8-9/10"} << QList<qint64>{0, 4, 8, 10}
        << QList<qint64>{400} << tokens(4) << created;
    QTest::newRow("time-out on a part") << tenBytes << qint64(4) << Script()
                                        << Failures{sent, TransportError(Code::timedOut)} << ""
                                        << QStringList{"bytes 0-3/10", "bytes */10", "bytes 4-7/10", "bytes 8-9/10"}
                                        << QList<qint64>{0, 4, 8, 10} << QList<qint64>{400} << tokens(4) << created;
    // Without any connection there is no point in asking for the state, so the upload ends at
    // once, unlike after a connection lost on the way. Only the initial report of 0 bytes is made.
    QTest::newRow("not connected") << tenBytes << qint64(4) << Script()
                                   << Failures{TransportError(Code::notConnectedToInternet)} << "offline"
                                   << QStringList() << QList<qint64>{0} << QList<qint64>() << tokens(0) << none;
    QTest::newRow("request cancelled by the system")
        << tenBytes << qint64(4) << Script() << Failures{TransportError(Code::cancelled)} << "CancellationError"
        << QStringList() << QList<qint64>{0} << QList<qint64>() << tokens(0) << none;
    QTest::newRow("403 on a part") << tenBytes << qint64(4)
                                   << Script{FakeDrive::errorAnswer(403, "Scope", {{"insufficientPermissions", ""}})}
                                   << Failures() << "insufficientScope" << QStringList{"bytes 0-3/10"}
                                   << QList<qint64>{0, 4} << QList<qint64>() << tokens(1) << none;
    // If the session itself is gone, the upload fails. The client does not open a second session
    // and start over.
    QTest::newRow("404 on the status query")
        << tenBytes << qint64(4) << Script{unavailable(), FakeDrive::errorAnswer(404, "Upload gone")} << Failures()
        << R"(badResponse(status: 404, message: "Upload gone"))" << QStringList{"bytes 0-3/10", "bytes */10"}
        << QList<qint64>{0, 4} << QList<qint64>{400} << tokens(2) << none;
    // A 200 on the last part is not enough: without an "id" the caller could not refer to the
    // file, so the answer counts as a failure.
    QTest::newRow("final answer naming no file")
        << tenBytes << qint64(4) << Script{own, own, FakeResponse::json(200, R"({"name":"report.txt"})")} << Failures()
        << R"(badResponse(status: 200, message: "Google's answer named no file."))" << all << QList<qint64>{0, 4, 8, 10}
        << QList<qint64>() << tokens(3) << none;
    QTest::newRow("final answer not JSON")
        << tenBytes << qint64(4) << Script{own, own, FakeResponse::text(200, "done")} << Failures()
        << R"(badResponse(status: 200, message: "Google's answer named no file."))" << all << QList<qint64>{0, 4, 8, 10}
        << QList<qint64>() << tokens(3) << none;
    // Only the identifier is required. The missing name becomes an empty string, and the link is
    // dropped because its scheme is ftp.
    QTest::newRow("final 201 without a name")
        << tenBytes << qint64(4) << Script{own, own, FakeResponse::json(201, R"({"id":"x","webViewLink":"ftp://x"})")}
        << Failures() << "" << all << QList<qint64>{0, 4, 8, 10} << QList<qint64>() << tokens(3)
        << std::optional(UploadedFile{"x", "", std::nullopt});
}

void DriveTransferTest::uploads()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, chunkSize);
    QFETCH(Script, script);
    QFETCH(Failures, failures);
    QFETCH(QString, failure);
    QFETCH(QStringList, ranges);
    QFETCH(QList<qint64>, progress);
    QFETCH(QList<qint64>, sleeps);
    QFETCH(QStringList, partTokens);
    QFETCH(std::optional<UploadedFile>, uploaded);

    // The opening request is left to the fake.
    f->drive->script(Script{std::nullopt} + script);
    // The opening request passes through the transport too, so this list needs the same empty
    // first entry to stay in step with the script.
    f->transport->failures = Failures{std::nullopt} + failures;
    QList<qint64> reports;
    QList<qint64> totals;
    auto drive = f->client(chunkSize);
    const auto result = resultOf(drive.upload(writeFile(content), "report.txt", "text/plain", std::nullopt,
                                              [&](const UploadProgress &p) {
                                                  reports.append(p.bytesSent);
                                                  totals.append(p.bytesTotal);
                                              },
                                              {}));

    QCOMPARE(result.failure, failure);
    // The column fetched above has the same name as the member function and hides it, hence the
    // explicit this.
    QCOMPARE(this->ranges(), ranges);
    // How often a count is reported while a part is being sent depends on the network, so repeats
    // are removed before comparing.
    QCOMPARE(collapsed(reports), progress);
    // A single value means that all reports named the same total, and also that there was at least
    // one report, even for the empty file.
    QCOMPARE(collapsed(totals), QList<qint64>{content.size()});
    QCOMPARE(f->sleep->milliseconds, sleeps);
    QCOMPARE(authorizations(puts()), partTokens);
    if (uploaded) {
        QCOMPARE(result.value, uploaded);
        // Only the fake itself gives out this identifier, after it has taken the whole file. In
        // the row with the identifier "x" the final answer is scripted, so the received bytes are
        // not compared there.
        if (uploaded->id == QLatin1String("uploaded-1"))
            QCOMPARE(f->drive->uploads().constFirst().received, content);
    }
    // Holds for status queries as well: their body is empty and their length must be given as 0.
    for (const auto &part : puts())
        QCOMPARE(part.header("Content-Length"), std::optional(QByteArray::number(part.body.size())));
}

void DriveTransferTest::uploadStart_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("tokenFails");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QList<qint64>>("sleeps");
    QTest::addColumn<int>("parts");

    const QString noSession = R"(badResponse(status: 200, message: "Google started no upload session."))";
    // An opening answer with a chosen address. The client must accept only an absolute https
    // address with a host, since the file and the token are sent there; each row that breaks this
    // expects zero parts.
    const auto started = [](const QByteArray &location) {
        return FakeResponse::text(200, {}).withHeader("Location", location);
    };
    QTest::newRow("http upload address") << Script{started("http://127.0.0.1:9/upload?upload_id=1")} << false
                                         << noSession << QList<qint64>() << 0;
    QTest::newRow("relative upload address")
        << Script{started("/upload?upload_id=1")} << false << noSession << QList<qint64>() << 0;
    QTest::newRow("upload address without a host")
        << Script{started("https:///upload?upload_id=1")} << false << noSession << QList<qint64>() << 0;
    QTest::newRow("no upload address") << Script{FakeResponse::text(200, {})} << false << noSession << QList<qint64>()
                                       << 0;
    QTest::newRow("missing scope") << Script{FakeDrive::errorAnswer(403, "Scope", {{"insufficientPermissions", ""}})}
                                   << false << "insufficientScope" << QList<qint64>() << 0;
    // A 201 ends an upload well when it answers the last part, but it opens no session. The
    // accepted status depends on the step.
    QTest::newRow("201 is no session") << Script{FakeResponse::json(201, "{}")} << false
                                       << R"(badResponse(status: 201, message: ""))" << QList<qint64>() << 0;
    // The second opening request is answered by the fake, and the ten bytes then follow in their
    // three parts.
    QTest::newRow("503, then started") << Script{unavailable()} << false << "" << QList<qint64>{400} << 3;
    QTest::newRow("401 twice") << Script{unauthorized(), unauthorized()} << false << "authorizationExpired"
                               << QList<qint64>() << 0;
    QTest::newRow("no sign-in") << Script() << true << "notSignedIn" << QList<qint64>() << 0;
}

void DriveTransferTest::uploadStart()
{
    QFETCH(Script, script);
    QFETCH(bool, tokenFails);
    QFETCH(QString, failure);
    QFETCH(QList<qint64>, sleeps);
    QFETCH(int, parts);

    // Here the script starts with the opening request itself, without the empty entry that
    // uploads() puts in front.
    f->drive->script(script);
    if (tokenFails)
        f->tokens->failure = std::make_exception_ptr(DriveSearchError::notSignedIn());
    auto drive = f->client();
    const auto result = resultOf(drive.upload(writeFile(tenBytes), "report.txt", "text/plain", std::nullopt, {}, {}));
    QCOMPARE(result.failure, failure);
    QCOMPARE(f->sleep->milliseconds, sleeps);
    QCOMPARE(puts().size(), parts);
}

// "requests" counts everything the server saw, the opening request included. Zero means that the
// file was turned down before a session was opened.
void DriveTransferTest::uploadOfLocalFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("requests");

    const QString unreadable = R"(badResponse(status: 0, message: "The app could not read the file."))";
    QTest::newRow("folder") << "folder"
                            << R"(badResponse(status: 0, message: "Pondwick uploads files, not folders."))" << 0;
    QTest::newRow("missing file") << "missing" << unreadable << 0;
    // Opening a pipe for reading normally blocks until someone writes to it. No one does here, so
    // the client has to turn it down by its kind instead of waiting on it.
    QTest::newRow("named pipe") << "pipe" << unreadable << 0;
    // Two requests are the opening one and the first part. The second part is missing bytes, so it
    // is not sent.
    QTest::newRow("file that shrinks")
        << "shrinks"
        << R"(badResponse(status: 0, message: "The file changed while the app uploaded it."))" << 2;
    // The first part is already under way when the file loses all but two bytes.
    QTest::newRow("file that shrinks while its part is sent")
        << "shrinks while sent"
        << R"(badResponse(status: 0, message: "The file changed while the app uploaded it."))" << 1;
}

void DriveTransferTest::uploadOfLocalFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    QFETCH(int, requests);

    QString path = writeFile(tenBytes);
    if (kind == "folder")
        path = m_files->path();
    if (kind == "missing")
        path = m_files->filePath("gone.txt");
    if (kind == "pipe") {
        path = m_files->filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Once the first part is confirmed, the file loses all but five bytes.
    auto shrink = [&](const UploadProgress &p) {
        // With five bytes left, the second part would need bytes 4 to 7 but finds only byte 4. The
        // count 4 may be reported more than once, and cutting to five bytes again changes nothing.
        if (kind == "shrinks" && p.bytesSent == 4)
            QFile::resize(path, 5);
    };
    // The first part was planned with four bytes, and the file now has two. Only the opening
    // request is counted, because the part does not arrive as a complete request.
    if (kind == "shrinks while sent")
        f->transport->beforeUpload = [&] { QFile::resize(path, 2); };
    auto drive = f->client();
    const auto result = resultOf(drive.upload(path, "report.txt", "text/plain", std::nullopt, shrink, {}));
    QCOMPARE(result.failure, failure);
    QCOMPARE(f->server->requests().size(), requests);
}

void DriveTransferTest::uploadCancellation_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("leastParts");
    QTest::addColumn<int>("mostParts"); // after a confirmed part, the next may already be on its way
    QTest::newRow("before the first part") << "start" << 0 << 0;
    QTest::newRow("in the middle of a part") << "part" << 1 << 1;
    QTest::newRow("after a confirmed part") << "confirmed" << 1 << 2;
    QTest::newRow("waiting between attempts") << "retry" << 1 << 1;
}

void DriveTransferTest::uploadCancellation()
{
    QFETCH(QString, stage);
    QFETCH(int, leastParts);
    QFETCH(int, mostParts);

    std::stop_source stop;
    f->sleep->held = true;
    // The empty first entry lets the session open normally. The first part then gets no answer, so
    // the upload stays in the middle of it until it is stopped.
    if (stage == "part")
        f->drive->script({std::nullopt, FakeResponse::noAnswer()});
    // The second part never gets an answer: only the stop can end the upload.
    if (stage == "confirmed")
        f->drive->script({std::nullopt, std::nullopt, FakeResponse::noAnswer()});
    if (stage == "retry")
        f->drive->script({std::nullopt, unavailable()});
    auto onProgress = [&](const UploadProgress &p) {
        // A count of 4 can be reported when the bytes have merely been sent. Only when the fake
        // holds them as well is the part confirmed, and this tells the two cases apart.
        const bool confirmedPart =
            !f->drive->uploads().isEmpty() && f->drive->uploads().constFirst().received.size() == 4;
        if ((stage == "start" && p.bytesSent == 0) || (stage == "confirmed" && p.bytesSent == 4 && confirmedPart))
            stop.request_stop();
    };
    auto drive = f->client();
    auto task =
        drive.upload(writeFile(tenBytes), "report.txt", "text/plain", std::nullopt, onProgress, stop.get_token());
    // Before the first part and after a confirmed part, the progress function stops the upload.
    if (stage == "part")
        QTRY_COMPARE(puts().size(), 1);
    if (stage == "retry")
        QTRY_COMPARE(f->sleep->milliseconds.size(), 1);
    if (stage == "part" || stage == "retry")
        stop.request_stop();

    QCOMPARE(resultOf(std::move(task)).failure, QStringLiteral("CancellationError"));
    // Shows that the stop condition was really met, so the result cannot be a cancellation from
    // elsewhere.
    QVERIFY(stop.stop_requested());
    // Gives a request that was sent in spite of the stop the time to arrive, so that the counts
    // below would include it.
    Test::spin(50ms);
    QVERIFY2(puts().size() >= leastParts && puts().size() <= mostParts, qPrintable(QString::number(puts().size())));
    // A cancelled upload keeps what was confirmed: four bytes in the stage "confirmed" and none in
    // the others. The single opening request also shows that no new session was begun.
    QCOMPARE(f->drive->uploads().constFirst().received.size(), stage == "confirmed" ? 4 : 0);
    QCOMPARE(f->server->requests("POST", FakeDrive::uploadFilesPath()).size(), 1);
}

void DriveTransferTest::uploadSurvivesDroppedConnections()
{
    // 204923 bytes, which is no multiple of the 64 KiB part size, so the last part is a short one.
    const QByteArray content = pattern(200 * 1024 + 123);
    // Each drop keeps the bytes before its offset; 70001 falls into the part resent from 70000.
    const QList<qint64> drops{1000, 70000, 70001, 150000};
    // The first part breaks at 1000 and is sent again from there up to 66535. The next breaks at
    // 70000, its repeat after a single byte at 70001, and a later one at 150000. Four failures
    // exceed the limit of three, so the upload succeeds only because each newly confirmed byte
    // starts the count afresh.
    f->drive->dropUploadAt(drops);
    auto drive = f->client(64 * 1024);
    const auto result =
        resultOf(drive.upload(writeFile(content), "big.bin", "application/octet-stream", std::nullopt, {}, {}));

    QCOMPARE(result.failure, QString());
    QCOMPARE(result.value->id, QStringLiteral("uploaded-1"));
    QCOMPARE(result.value->name, QStringLiteral("big.bin"));
    QCOMPARE(f->drive->uploads().size(), 1);
    QVERIFY(f->drive->uploads().constFirst().received == content);
    // One status query after every drop.
    QCOMPARE(f->sleep->milliseconds.size(), drops.size());
    QCOMPARE(ranges().count(QStringLiteral("bytes */%1").arg(content.size())), drops.size());
}

// Cases for the function that turns a 308 answer into the place to go on from. It gives the last
// held byte plus one, or 0 for everything it cannot rely on, which means sending from the start.
void DriveTransferTest::nextOffset_data()
{
    QTest::addColumn<std::optional<QByteArray>>("range");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("offset");

    const auto range = [](const char *value) { return std::optional<QByteArray>(value); };
    QTest::newRow("first KiB") << range("bytes=0-1023") << qint64(4096) << qint64(1024);
    // The offset may equal the size. That is the case in which the upload asks for the answer
    // instead of sending another part.
    QTest::newRow("whole file") << range("bytes=0-4095") << qint64(4096) << qint64(4096);
    QTest::newRow("header missing") << std::optional<QByteArray>() << qint64(4096) << qint64(0);
    QTest::newRow("no pieces") << range("---") << qint64(4096) << qint64(0);
    QTest::newRow("open end") << range("bytes=0-") << qint64(4096) << qint64(0);
    QTest::newRow("not a number") << range("bytes=0-1k") << qint64(4096) << qint64(0);
    // Byte 4096 does not exist in a file of 4096 bytes, whose last one is 4095.
    QTest::newRow("beyond the file") << range("bytes=0-4096") << qint64(4096) << qint64(0);
    // This is the largest qint64. Adding one before comparing with the size would overflow, so the
    // limit has to be checked first. The next row is one higher and no longer fits the type at
    // all.
    QTest::newRow("largest number") << range("bytes=0-9223372036854775807") << qint64(4096) << qint64(0);
    QTest::newRow("overflow") << range("bytes=0-9223372036854775808") << qint64(4096) << qint64(0);
    // In an empty file even byte 0 lies beyond the end.
    QTest::newRow("empty file") << range("bytes=0-0") << qint64(0) << qint64(0);
    // The unit is compared without regard to case, while the rest of the value must match exactly.
    QTest::newRow("unit in capitals") << range("Bytes=0-9") << qint64(4096) << qint64(10);
    // Only a range from the first byte says how much Drive holds.
    QTest::newRow("a number alone") << range("1") << qint64(4096) << qint64(0);
    QTest::newRow("no unit") << range("0-9") << qint64(4096) << qint64(0);
    QTest::newRow("another unit") << range("items=0-9") << qint64(4096) << qint64(0);
    QTest::newRow("not from the first byte") << range("bytes=5-9") << qint64(4096) << qint64(0);
    // The start has to be the single digit 0; a number that merely equals zero is not enough.
    QTest::newRow("start with a leading zero") << range("bytes=00-9") << qint64(4096) << qint64(0);
    QTest::newRow("several ranges") << range("bytes=0-3,5-9") << qint64(4096) << qint64(0);
    // Number parsers often accept a sign or leading spaces. These two rows require plain digits
    // after the dash.
    QTest::newRow("signed end") << range("bytes=0-+9") << qint64(4096) << qint64(0);
    QTest::newRow("space inside") << range("bytes=0- 9") << qint64(4096) << qint64(0);
}

// Calls the function directly, without a server. An empty optional leaves the header out, which
// differs from a header with an unusable value, though both give 0.
void DriveTransferTest::nextOffset()
{
    QFETCH(std::optional<QByteArray>, range);
    QFETCH(qint64, total);
    QFETCH(qint64, offset);
    HTTPResponse response;
    response.status = 308;
    if (range)
        response.headers.append({"Range", *range});
    QCOMPARE(DriveAPI::nextOffset(response, total), offset);
}

void DriveTransferTest::progressFraction()
{
    // The fraction stays between 0 and 1: 12 of 10 gives 1 and -3 of 10 gives 0. For a total of
    // zero it is 1, so an empty file counts as done and nothing is divided by zero. The outer
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE((UploadProgress{5, 10}.fraction()), 0.5);
    QCOMPARE((UploadProgress{12, 10}.fraction()), 1.0);
    QCOMPARE((UploadProgress{-3, 10}.fraction()), 0.0);
    QCOMPARE((UploadProgress{0, 0}.fraction()), 1.0);
}

// ----- Trash

void DriveTransferTest::trash_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QList<qint64>>("sleeps");

    QTest::newRow("trashed") << Script() << "" << QList<qint64>();
    // A file that is no longer there counts as success, since nothing is left to move. In a
    // download the same status is an error.
    QTest::newRow("already gone") << Script{FakeDrive::errorAnswer(404, "File not found: f1.")} << ""
                                  << QList<qint64>();
    QTest::newRow("not allowed") << Script{FakeDrive::errorAnswer(403, "Not the owner", {{"forbidden", ""}})}
                                 << R"(permissionDenied(message: "Not the owner"))" << QList<qint64>();
    QTest::newRow("missing scope") << Script{FakeDrive::errorAnswer(403, "Scope", {{"insufficientPermissions", ""}})}
                                   << "insufficientScope" << QList<qint64>();
    QTest::newRow("503, then trashed") << Script{unavailable()} << "" << QList<qint64>{400};
    QTest::newRow("401 twice") << Script{unauthorized(), unauthorized()} << "authorizationExpired" << QList<qint64>();
}

void DriveTransferTest::trash()
{
    QFETCH(Script, script);
    QFETCH(QString, failure);
    QFETCH(QList<qint64>, sleeps);

    // The fake must know the file, or the rows that end with its own answer would get a 404, which
    // also passes as success and would hide the mistake.
    f->drive->addFile(QJsonObject{{"id", fileID}, {"name", "report.txt"}});
    f->drive->script(script);
    auto drive = f->client();
    QCOMPARE(resultOf(drive.moveToTrash(fileID, {})).failure, failure);
    QCOMPARE(f->sleep->milliseconds, sleeps);
    // With an empty script the fake carries out the change itself, so its stored file is compared
    // too. In the scripted rows only the outcome and the requests are checked.
    if (script.isEmpty())
        QCOMPARE(f->drive->file(fileID)->value("trashed"), QJsonValue(true));

    // The first request is compared even in rows that fail, because it is sent before any answer
    // is known.
    const auto sent = f->server->requests().constFirst();
    QCOMPARE(sent.method, QByteArray("PATCH"));
    QCOMPARE(sent.path(), QByteArray("/drive/v3/files/f1"));
    QCOMPARE(queryItems(sent.target), QueryItems({{"supportsAllDrives", "true"}, {"fields", "id"}}));
    QCOMPARE(sent.header("Content-Type"), std::optional<QByteArray>("application/json; charset=UTF-8"));
    // The body is compared byte for byte: it changes the one field and nothing else.
    QCOMPARE(sent.body, QByteArray(R"({"trashed":true})"));
}

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(DriveTransferTest)
#include "tst_drive_transfer.moc"
