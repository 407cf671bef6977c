/*
 * Checks the Drive client from two sides. The functions of DriveAPI that classify errors and
 * decode pages, dates and links are called directly with table rows. Whole calls run through a
 * client that DriveFixture builds on a fake server, fake tokens, a transport that can be made to
 * fail, and a sleep that only records. A test sets up these fakes first, then makes the client and
 * its call, collects the outcome with resultOf(), and compares it with what the fakes recorded.
 * Failures are compared as description texts, so a change in such a text has to be repeated in the
 * rows.
 */
#include "Async/Cancellation.h"
#include "Drive/DriveAPI.h"
#include "Drive/DriveQueryBuilder.h"
#include "Drive/GoogleDriveClient.h"
#include "DriveFixture.h"
#include "DriveResults.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "FaultyTransport.h"
#include "RecordedSleep.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

using Items = QueryItems;
using Answers = QList<FakeResponse>;
using Failures = QList<std::optional<TransportError>>;
// The tables store their cells as QVariant, and these declarations let the types be used as
// columns.
Q_DECLARE_METATYPE(Pondwick::SearchRequest)
Q_DECLARE_METATYPE(Pondwick::SearchPage)
Q_DECLARE_METATYPE(std::optional<Pondwick::FolderInfo>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(Failures)
Q_DECLARE_METATYPE(Items)

namespace {

// Sets the headers alone, since DriveAPI::error() gets the status and the body as arguments of
// their own.
HTTPResponse responseWith(const HTTPHeaders &headers)
{
    HTTPResponse response;
    response.headers = headers;
    return response;
}

// searchRequests() compares this text exactly, order included, so a change of the requested fields
// has to be made here as well.
const QString fileListFields = QStringLiteral(
    "nextPageToken,incompleteSearch,files(id,name,mimeType,modifiedTime,createdTime,viewedByMeTime,webViewLink,"
    "parents,owners(displayName,me),resourceKey,shortcutDetails,size,capabilities(canDownload))");

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // QDateTime compares points in time, so a value parsed with an offset can be checked against
    // one built here in UTC.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

// Qt Test calls init() and cleanup() around each row, not just around each test function, so
// scripts, tokens and recorded requests do not carry over from one row to the next.
class DriveClientTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classification_data();
    void classification();
    void retryAfterValues_data();
    void retryAfterValues();

    void authorization_data();
    void authorization();
    void retries_data();
    void retries();
    void cancellationPassesThrough_data();
    void cancellationPassesThrough();

    void searchRequests_data();
    void searchRequests();
    void searchWithoutWordsSendsNothing();
    void lookupRequests();
    void searchAnswers_data();
    void searchAnswers();

    void decodePage_data();
    void decodePage();
    void parseDate_data();
    void parseDate();
    void webLinks_data();
    void webLinks();
    void webLinksReadAsText_data();
    void webLinksReadAsText();

    void folders_data();
    void folders();
    void accountEmail_data();
    void accountEmail();

private:
    // Filled by init() and emptied by cleanup(), so a test body can use it without a null check.
    std::unique_ptr<DriveFixture> f;
};

void DriveClientTest::init()
{
    f = std::make_unique<DriveFixture>();
}

void DriveClientTest::cleanup()
{
    // Without this the old fixture would live until init() assigns the next one, which is built
    // first, and two would exist for a moment.
    f.reset();
}

// ----- Classification

void DriveClientTest::classification_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<HTTPHeaders>("headers");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("temporary");

    // Builds an error body with separate lists for errors and details, because some reasons count
    // in either list and others in one only. The first argument is 0 for each row, so the status
    // in an expected text can only come from the status column.
    const auto body = [](const QList<FakeErrorEntry> &errors, const QList<FakeErrorEntry> &details = {},
                         const QString &message = QStringLiteral("Google says no")) {
        return FakeDrive::errorBody(0, message, errors, details);
    };
    const HTTPHeaders none;
    const HTTPHeaders wait30{{"Retry-After", "30"}};

    QTest::newRow("400, page token in errors")
        << 400 << body({{"invalid", "pageToken"}}) << none << "invalidPageToken" << false;
    // The same reason placed in details is not taken for a rejected page token and stays an
    // ordinary bad response.
    QTest::newRow("400, page token in details only")
        << 400 << body({{"invalid", ""}}, {{"invalid", "pageToken"}}) << none
        << R"(badResponse(status: 400, message: "Google says no"))" << false;
    QTest::newRow("401") << 401 << body({{"authError", ""}}) << none << "authorizationExpired" << false;
    QTest::newRow("403 rate limit") << 403 << body({{"rateLimitExceeded", ""}}) << none
                                    << "rateLimited(retryAfter: nil)" << true;
    // Rate limits are recognised in details too, and the wait comes from the Retry-After header.
    QTest::newRow("403 user rate limit in details only")
        << 403 << body({}, {{"userRateLimitExceeded", ""}}) << HTTPHeaders{{"Retry-After", "7"}}
        << "rateLimited(retryAfter: 7)" << true;
    // The same kind of error as the rows above, but not temporary: a limit of this sort does not
    // pass within a few attempts, and Retry-After does not change that.
    QTest::newRow("403 daily limit") << 403 << body({{"dailyLimitExceeded", ""}}) << wait30
                                     << "rateLimited(retryAfter: 30)" << false;
    QTest::newRow("403 sharing rate limit")
        << 403 << body({{"sharingRateLimitExceeded", ""}}) << none << "rateLimited(retryAfter: nil)" << false;
    QTest::newRow("403 quota") << 403 << body({{"quotaExceeded", ""}}) << none << "rateLimited(retryAfter: nil)"
                               << false;
    QTest::newRow("403 insufficient permissions")
        << 403 << body({{"insufficientPermissions", ""}}) << none << "insufficientScope" << false;
    QTest::newRow("403 app not authorized to file")
        << 403 << body({{"appNotAuthorizedToFile", ""}}) << none << "insufficientScope" << false;
    QTest::newRow("403 token scope in details")
        << 403 << body({}, {{"ACCESS_TOKEN_SCOPE_INSUFFICIENT", ""}}) << none << "insufficientScope" << false;
    // With no body to read, the header decides. The next row shows that its value is matched with
    // regard to case.
    QTest::newRow("403 empty, WWW-Authenticate insufficient_scope")
        << 403 << QByteArray() << HTTPHeaders{{"WWW-Authenticate", R"(Bearer error="insufficient_scope")"}}
        << "insufficientScope" << false;
    QTest::newRow("403 empty, WWW-Authenticate in capitals")
        << 403 << QByteArray() << HTTPHeaders{{"WWW-Authenticate", R"(Bearer error="INSUFFICIENT_SCOPE")"}}
        << R"(permissionDenied(message: ""))" << false;
    QTest::newRow("403 empty") << 403 << QByteArray() << none << R"(permissionDenied(message: ""))" << false;
    QTest::newRow("403 other reason") << 403 << body({{"forbidden", ""}}) << none
                                      << R"(permissionDenied(message: "Google says no"))" << false;
    // One member of the wrong type makes the whole envelope unreadable. The valid
    // rateLimitExceeded beside it is not used, so the row ends as permissionDenied with an empty
    // message and is not repeated.
    QTest::newRow("403, envelope with a wrong type is unreadable")
        << 403 << QByteArray(R"({"error":{"message":5,"errors":[{"reason":"rateLimitExceeded"}]}})") << none
        << R"(permissionDenied(message: ""))" << false;
    QTest::newRow("403, reason of a wrong type")
        << 403 << QByteArray(R"({"error":{"message":"m","errors":[{"reason":["rateLimitExceeded"]}]}})") << none
        << R"(permissionDenied(message: ""))" << false;
    QTest::newRow("403, error as text") << 403 << QByteArray(R"({"error":"rateLimitExceeded"})") << none
                                        << R"(permissionDenied(message: ""))" << false;
    // A null member counts as absent and not as a wrong type, so the envelope stays readable and
    // the reason in details is found.
    QTest::newRow("403, null members are absent")
        << 403 << QByteArray(R"({"error":{"message":null,"errors":null,"details":[{"reason":"quotaExceeded"}]}})")
        << none << "rateLimited(retryAfter: nil)" << false;
    QTest::newRow("404") << 404 << body({{"notFound", "fileId"}}, {}, "File not found: x.") << none
                         << R"(badResponse(status: 404, message: "File not found: x."))" << false;
    QTest::newRow("409") << 409 << body({}) << none << R"(badResponse(status: 409, message: "Google says no"))"
                         << false;
    QTest::newRow("400, not JSON") << 400 << QByteArray("<html>Bad</html>") << none
                                   << R"(badResponse(status: 400, message: ""))" << false;
    QTest::newRow("429 with seconds") << 429 << QByteArray() << HTTPHeaders{{"Retry-After", "1.5"}}
                                      << "rateLimited(retryAfter: 1.5)" << true;
    // A date is not turned into seconds. The error is still temporary, only without a wait of its
    // own.
    QTest::newRow("429 with a date") << 429 << QByteArray()
                                     << HTTPHeaders{{"Retry-After", FakeDrive::httpDate(utc(2030, 1, 1, 0, 0, 0))}}
                                     << "rateLimited(retryAfter: nil)" << true;
    // These four statuses are worth another attempt; the loop after this one has statuses that
    // give the same kind of error but are not repeated.
    for (const int status : {500, 502, 503, 504})
        QTest::addRow("%d", status) << status << QByteArray() << none
                                    << QStringLiteral("server(status: %1)").arg(status) << true;
    for (const int status : {501, 505, 599})
        QTest::addRow("%d, not repeated at once", status)
            << status << QByteArray() << none << QStringLiteral("server(status: %1)").arg(status) << false;
    // The range of server errors ends at 599, so 600 is an ordinary bad response.
    QTest::newRow("600") << 600 << QByteArray() << none << R"(badResponse(status: 600, message: ""))" << false;
}

void DriveClientTest::classification()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(HTTPHeaders, headers);
    QFETCH(QString, error);
    QFETCH(bool, temporary);

    // error() says what to report and isTemporary() whether to try again. The second gets no
    // headers, so a Retry-After value cannot influence it.
    QCOMPARE(DriveAPI::error(status, body, responseWith(headers)).description(), error);
    QCOMPARE(DriveAPI::isTemporary(status, body), temporary);
}

void DriveClientTest::retryAfterValues_data()
{
    QTest::addColumn<HTTPHeaders>("headers");
    QTest::addColumn<std::optional<double>>("seconds");

    // The name is in small letters here and in mixed case in the other tables, since header names
    // do not depend on case.
    const auto header = [](const QByteArray &value) { return HTTPHeaders{{"retry-after", value}}; };
    QTest::newRow("none") << HTTPHeaders() << std::optional<double>();
    QTest::newRow("whole") << header("2") << std::optional(2.0);
    QTest::newRow("fraction") << header("1.5") << std::optional(1.5);
    QTest::newRow("exponent") << header("3e1") << std::optional(30.0);
    // Negative values are passed on as they are; this function sets no lower bound.
    QTest::newRow("negative") << header("-3") << std::optional(-3.0);
    QTest::newRow("surrounding blanks") << header(" 5 ") << std::optional(5.0);
    QTest::newRow("HTTP date") << header("Wed, 21 Oct 2015 07:28:00 GMT") << std::optional<double>();
    QTest::newRow("empty") << header("") << std::optional<double>();
    QTest::newRow("words") << header("soon") << std::optional<double>();
    // "inf" and "nan" are texts that number parsers often accept. Neither could be used as a
    // waiting time, so both count as no value, as do hexadecimal numbers and units below.
    QTest::newRow("infinity") << header("inf") << std::optional<double>();
    QTest::newRow("not a number") << header("nan") << std::optional<double>();
    QTest::newRow("hexadecimal") << header("0x10") << std::optional<double>();
    QTest::newRow("unit") << header("5s") << std::optional<double>();
}

void DriveClientTest::retryAfterValues()
{
    QFETCH(HTTPHeaders, headers);
    QFETCH(std::optional<double>, seconds);
    QCOMPARE(DriveAPI::retryAfter(responseWith(headers)), seconds);
}

// ----- Sending

void DriveClientTest::authorization_data()
{
    // The server accepts just this token. The fake tokens hand out "token-1" first and "token-2"
    // after an invalidation, so "token-9" is never reached.
    QTest::addColumn<QString>("acceptedToken");
    QTest::addColumn<bool>("tokenFails");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("sentTokens");
    QTest::addColumn<int>("invalidations");

    QTest::newRow("accepted at once") << "token-1" << false << "" << QStringList{"Bearer token-1"} << 0;
    // A 401 makes the client discard the token, fetch another and send the request once more.
    QTest::newRow("401, then accepted with a new token")
        << "token-2" << false << "" << QStringList{"Bearer token-1", "Bearer token-2"} << 1;
    // Not repeated by the retry loop, although the policy allows three attempts.
    QTest::newRow("401 twice") << "token-9" << false << "authorizationExpired"
                               << QStringList{"Bearer token-1", "Bearer token-2"} << 1;
    // The token cannot be had, so nothing is sent and there is nothing to invalidate.
    QTest::newRow("no sign-in") << "token-1" << true << "notSignedIn" << QStringList{} << 0;
}

void DriveClientTest::authorization()
{
    QFETCH(QString, acceptedToken);
    QFETCH(bool, tokenFails);
    QFETCH(QString, failure);
    QFETCH(QStringList, sentTokens);
    QFETCH(int, invalidations);

    f->drive->acceptOnly(acceptedToken);
    f->drive->setEmail("me@example.com");
    if (tokenFails)
        f->tokens->failure = std::make_exception_ptr(DriveSearchError::notSignedIn());
    auto drive = f->client();
    const auto result = resultOf(drive.accountEmail({}));

    QCOMPARE(result.failure, failure);
    // Two optionals: the outer one says that the call gave a result, the inner one that the
    // account has an address.
    if (failure.isEmpty())
        QCOMPARE(result.value, std::optional<std::optional<QString>>(QStringLiteral("me@example.com")));
    QStringList sent;
    // A request without the header adds an empty text to the list instead of vanishing from it.
    for (const auto &request : f->server->requests())
        sent.append(QString::fromUtf8(request.header("Authorization").value_or("")));
    QCOMPARE(sent, sentTokens);
    QCOMPARE(f->tokens->invalidated, invalidations);
    // One token is requested per request sent. Without a sign-in nothing is sent, yet the token
    // was asked for once, hence the minimum of 1.
    QCOMPARE(f->tokens->requested, std::max<int>(1, sentTokens.size()));
    // The second attempt after a 401 follows at once, without a back-off.
    QCOMPARE(f->sleep->milliseconds, QList<qint64>());
}

// The sleeps column lists the waits in milliseconds. Three attempts have at most two waits between
// them, 400 and then 800.
void DriveClientTest::retries_data()
{
    QTest::addColumn<Failures>("failures");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QList<qint64>>("sleeps");

    const auto unavailable = FakeDrive::errorAnswer(503, "Backend Error", {{"backendError", ""}});
    // Changes a copy, so the plain answer stays free of the header for the other rows.
    auto waitFor = [unavailable](const QByteArray &value) {
        auto answer = unavailable;
        return answer.withHeader("Retry-After", value);
    };
    // Announces 4096 bytes but breaks off after 10, which the client sees as a lost connection.
    const auto lost = FakeResponse::text(200, QByteArray(4096, 'x')).cutAfter(10);
    const auto userRate = FakeDrive::errorAnswer(403, "Slow down", {}, {{"userRateLimitExceeded", ""}});
    const auto dailyLimit = FakeDrive::errorAnswer(403, "Daily limit", {{"dailyLimitExceeded", ""}});
    // Marks a call that the transport lets through, so that a failure can be placed at a later
    // one.
    const auto fine = std::nullopt;
    using Code = TransportError::Code;

    QTest::newRow("503 three times") << Failures() << Answers{unavailable, unavailable, unavailable} << 3
                                     << "server(status: 503)" << 3 << QList<qint64>{400, 800};
    // The script holds a single answer. Once it is used up, the fake answers as usual, with the
    // address that retries() has set.
    QTest::newRow("503, then success") << Failures() << Answers{unavailable} << 3 << "" << 2 << QList<qint64>{400};
    QTest::newRow("one attempt only") << Failures() << Answers{unavailable} << 1 << "server(status: 503)" << 1
                                      << QList<qint64>{};
    // The server's wait replaces the back-off: 5 seconds are 5000 ms, not 400.
    QTest::newRow("Retry-After 5") << Failures() << Answers{waitFor("5")} << 3 << "" << 2 << QList<qint64>{5000};
    // A wait this long is not sat out. The error is returned after one request, without a sleep;
    // the row with 30 seconds below ends the same way.
    QTest::newRow("Retry-After 120 ends at once")
        << Failures() << Answers{waitFor("120")} << 3 << "server(status: 503)" << 1 << QList<qint64>{};
    // The date lies two seconds ahead, yet the wait is the usual 400 ms, because a date gives no
    // number of seconds.
    QTest::newRow("Retry-After as a date: ordinary back-off")
        << Failures() << Answers{waitFor(FakeDrive::httpDate(QDateTime::currentDateTimeUtc().addSecs(2)))} << 3 << ""
        << 2 << QList<qint64>{400};
    QTest::newRow("429 with Retry-After 30 ends at once")
        << Failures() << Answers{FakeDrive::errorAnswer(429, "Too many").withHeader("Retry-After", "30")} << 3
        << "rateLimited(retryAfter: 30)" << 1 << QList<qint64>{};
    QTest::newRow("403 user rate limit in details is repeated")
        << Failures() << Answers{userRate} << 3 << "" << 2 << QList<qint64>{400};
    // Both this row and the one before are 403 answers about limits; the reason alone decides
    // whether the request is repeated.
    QTest::newRow("403 daily limit is returned at once")
        << Failures() << Answers{dailyLimit} << 3 << "rateLimited(retryAfter: nil)" << 1 << QList<qint64>{};
    QTest::newRow("501 is not repeated") << Failures() << Answers{FakeResponse::text(501, "no")} << 3
                                         << "server(status: 501)" << 1 << QList<qint64>{};
    QTest::newRow("connection lost twice, then success")
        << Failures() << Answers{lost, lost} << 3 << "" << 3 << QList<qint64>{400, 800};
    // When the attempts run out, a lost connection is reported as "offline", just like a missing
    // one.
    QTest::newRow("connection lost three times")
        << Failures() << Answers{lost, lost, lost} << 3 << "offline" << 3 << QList<qint64>{400, 800};
    // A connection that broke may work again a moment later, so it is repeated above. Having no
    // connection, or a time-out, is reported after the first attempt.
    QTest::newRow("not connected fails at once") << Failures{TransportError(Code::notConnectedToInternet)} << Answers()
                                                 << 3 << "offline" << 1 << QList<qint64>{};
    QTest::newRow("time-out fails at once")
        << Failures{TransportError(Code::timedOut)} << Answers() << 3 << "timedOut" << 1 << QList<qint64>{};
    // Nobody asked to stop here, so a cancelled request is reported as a bad response with status
    // 0. Reporting it as a cancellation would hide a real failure from the caller;
    // cancellationPassesThrough() covers the other case.
    QTest::newRow("request cancelled by the system is a failure")
        << Failures{TransportError(Code::cancelled)} << Answers() << 3
        << QStringLiteral("badResponse(status: 0, message: \"%1\")")
               .arg(TransportError::standardMessage(Code::cancelled))
        << 1 << QList<qint64>{};
    QTest::newRow("lost, then 503, then success") << Failures{fine, TransportError(Code::networkConnectionLost)}
                                                  << Answers{unavailable} << 3 << "" << 3 << QList<qint64>{400, 800};
}

void DriveClientTest::retries()
{
    QFETCH(Failures, failures);
    QFETCH(Answers, answers);
    QFETCH(int, attempts);
    QFETCH(QString, failure);
    QFETCH(int, sends);
    QFETCH(QList<qint64>, sleeps);

    // Gives the fake something to answer with after the scripted answers, which the rows ending in
    // success depend on.
    f->drive->setEmail("me@example.com");
    QList<std::optional<FakeResponse>> script(answers.cbegin(), answers.cend());
    f->drive->script(script);
    f->transport->failures = failures;
    auto drive = f->client(1024, attempts);
    const auto result = resultOf(drive.accountEmail({}));

    QCOMPARE(result.failure, failure);
    if (failure.isEmpty())
        QCOMPARE(result.value, std::optional<std::optional<QString>>(QStringLiteral("me@example.com")));
    // Counted at the transport and not at the server, since an attempt that fails in the transport
    // may never get to the server.
    QCOMPARE(f->transport->calls, sends);
    QCOMPARE(f->sleep->milliseconds, sleeps);
    QCOMPARE(f->tokens->requested, sends); // a token for every attempt
}

// The three places where a call can be waiting when the stop request comes.
void DriveClientTest::cancellationPassesThrough_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("waiting for the token") << "token";
    QTest::newRow("waiting for the answer") << "answer";
    QTest::newRow("waiting between attempts") << "retry";
}

void DriveClientTest::cancellationPassesThrough()
{
    QFETCH(QString, stage);
    f->tokens->held = stage == "token";
    // Held for all stages, though only "retry" gets as far as the sleep. Its 503 makes the client
    // wait before a second attempt, and that wait does not end by itself.
    f->sleep->held = true;
    if (stage == "answer")
        f->drive->script({FakeResponse::noAnswer()});
    if (stage == "retry")
        f->drive->script({FakeResponse::text(503, "busy")});

    auto drive = f->client();
    std::stop_source stop;
    auto task = drive.accountEmail(stop.get_token());
    // QTRY_COMPARE runs the event loop until the call has reached the stage. Stopping sooner would
    // only test a call that is cancelled before it got there.
    if (stage == "token")
        QTRY_COMPARE(f->tokens->requested, 1);
    if (stage == "answer")
        QTRY_COMPARE(f->server->requests().size(), 1);
    if (stage == "retry")
        QTRY_COMPARE(f->sleep->milliseconds.size(), 1);
    stop.request_stop();
    // The cancellation comes out as itself, not wrapped in one of the search errors, so a caller
    // can tell it from a failure.
    QCOMPARE(resultOf(std::move(task)).failure, QStringLiteral("CancellationError"));
    // While waiting for the token nothing has been sent. In the other stages one request has, and
    // the stop must not be followed by another.
    QCOMPARE(f->server->requests().size(), stage == "token" ? 0 : 1);
}

// ----- Search

void DriveClientTest::searchRequests_data()
{
    QTest::addColumn<SearchRequest>("request");
    QTest::addColumn<Items>("tail"); // the items after "includeItemsFromAllDrives"
    // Has to occur literally in the request's target. The item comparison works on decoded values
    // and cannot show how they were encoded. An empty part matches any target.
    QTest::addColumn<QByteArray>("rawPart");

    auto base = [](const QString &text) {
        SearchRequest request;
        request.query = text;
        return request;
    };

    // An unencoded "+" in a query reads as a space, so it has to travel as %2B.
    SearchRequest plus = base("a+b");
    QTest::newRow("name search, recently opened")
        << plus << Items{{"corpora", "allDrives"}, {"orderBy", "viewedByMeTime desc,modifiedTime desc"}}
        << QByteArray("a%2Bb");

    SearchRequest changed = base("report");
    changed.nameOrder = NameSearchOrder::RecentlyChanged;
    changed.corpus = Corpus::user();
    QTest::newRow("name search, recently changed, my files")
        << changed << Items{{"corpora", "user"}, {"orderBy", "modifiedTime desc"}}
        << QByteArray("orderBy=modifiedTime%20desc");

    // The default name order applies to name searches only. In this mode orderBy is left out
    // unless the request sets one itself, as the next row does.
    SearchRequest indexed = base("budget");
    indexed.mode = SearchMode::IndexedText;
    QTest::newRow("indexed text has no order") << indexed << Items{{"corpora", "allDrives"}} << QByteArray();

    SearchRequest ordered = indexed;
    ordered.orderBy = QStringLiteral("name");
    QTest::newRow("indexed text with an explicit order")
        << ordered << Items{{"corpora", "allDrives"}, {"orderBy", "name"}} << QByteArray();

    // Searching one drive adds its driveId. The raw part shows that "+" and "=" in a page token
    // are encoded while "/" stays as it is.
    SearchRequest shared = base("plan");
    shared.corpus = Corpus::drive("0AbC+d");
    shared.pageToken = QStringLiteral("next+page/token==");
    QTest::newRow("shared drive, follow-on page") << shared
                                                  << Items{{"corpora", "drive"},
                                                           {"driveId", "0AbC+d"},
                                                           {"orderBy", "viewedByMeTime desc,modifiedTime desc"},
                                                           {"pageToken", "next+page/token=="}}
                                                  << QByteArray("pageToken=next%2Bpage/token%3D%3D");

    SearchRequest emptyToken = base("plan");
    // A null QString still fills the optional. What counts is whether a token is present, not
    // whether it has text, so an empty item is sent.
    emptyToken.pageToken = QString();
    QTest::newRow("empty page token is sent")
        << emptyToken
        << Items{{"corpora", "allDrives"}, {"orderBy", "viewedByMeTime desc,modifiedTime desc"}, {"pageToken", ""}}
        << QByteArray("&pageToken=");

    // The query, mode and file type are set on purpose although this listing ignores them: the
    // expected request contains no trace of them, only the page size of 25 and an order of its
    // own.
    SearchRequest recent = SearchRequest::recentlyOpened(25);
    recent.query = QStringLiteral("ignored");
    recent.mode = SearchMode::IndexedText;
    recent.fileType = FileTypeFilter::Pdfs;
    QTest::newRow("recent files") << recent << Items{{"corpora", "allDrives"}, {"orderBy", "viewedByMeTime desc"}}
                                  << QByteArray("pageSize=25&");
}

void DriveClientTest::searchRequests()
{
    QFETCH(SearchRequest, request);
    QFETCH(Items, tail);
    QFETCH(QByteArray, rawPart);

    // An empty page is enough, since this test looks at the request and not at the results.
    f->drive->enqueuePage(QJsonObject{{"files", QJsonArray()}});
    auto drive = f->client();
    const auto result = resultOf(drive.search(request, {}));
    QCOMPARE(result.failure, QString());

    QCOMPARE(f->server->requests().size(), 1);
    const RecordedRequest sent = f->server->requests().constFirst();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path(), QByteArray("/drive/v3/files"));
    QCOMPARE(sent.header("Accept"), std::optional<QByteArray>("application/json"));
    QCOMPARE(sent.header("Authorization"), std::optional<QByteArray>("Bearer token-1"));
    // The expected expression comes from the query builder itself, so this test shows that it is
    // passed on unchanged but not that its text is right. The dereference needs a request with
    // words in it, because a blank one gives no query.
    const QString expression = request.listsRecentlyOpened
                                   ? DriveQueryBuilder::recentlyOpenedQuery()
                                   : *DriveQueryBuilder::query(request.query, request.mode, request.fileType);
    // The comparison is between lists, so the order of the items counts as well. The row's tail
    // follows these five.
    Items expected{{"q", expression},
                   {"pageSize", QString::number(request.pageSize)},
                   {"fields", fileListFields},
                   {"supportsAllDrives", "true"},
                   {"includeItemsFromAllDrives", "true"}};
    expected.append(tail);
    QCOMPARE(queryItems(sent.target), expected);
    QVERIFY2(sent.target.contains(rawPart), sent.target.constData());
    // A "+" never reaches the server as itself, where it would read as a space.
    QVERIFY2(!sent.target.contains('+'), sent.target.constData());
}

// A query of blanks has nothing to search for. The client answers with the empty page itself,
// before it asks for a token, so the call works without a sign-in or a connection.
void DriveClientTest::searchWithoutWordsSendsNothing()
{
    SearchRequest request;
    request.query = QStringLiteral(" \t ");
    auto drive = f->client();
    const auto result = resultOf(drive.search(request, {}));
    QCOMPARE(result.value, std::optional(SearchPage::empty()));
    QCOMPARE(f->tokens->requested, 0);
    QCOMPARE(f->server->requests().size(), 0);
}

void DriveClientTest::lookupRequests()
{
    // "/", "+" and "?" each have a meaning in a URL. Left as they are, "/" would split the path
    // and "?" would begin the query.
    f->drive->addFile(QJsonObject{{"id", "a/b+c?d"}, {"name", "Odd"}});
    f->drive->setEmail("me@example.com");
    auto drive = f->client();
    QCOMPARE(resultOf(drive.folder("a/b+c?d", {})).failure, QString());
    QCOMPARE(resultOf(drive.accountEmail({})).failure, QString());

    const auto requests = f->server->requests();
    QCOMPARE(requests.size(), 2);
    // The identifier stays one path component.
    QCOMPARE(requests[0].path(), QByteArray("/drive/v3/files/a%2Fb%2Bc%3Fd"));
    QCOMPARE(queryItems(requests[0].target),
             Items({{"fields", "name,parents,webViewLink,driveId"}, {"supportsAllDrives", "true"}}));
    QCOMPARE(requests[1].path(), QByteArray("/drive/v3/about"));
    // Only the address is requested, although the answer could hold more about the user.
    QCOMPARE(queryItems(requests[1].target), Items({{"fields", "user(emailAddress)"}}));
    for (const auto &request : requests) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Accept"), std::optional<QByteArray>("application/json"));
    }
}

void DriveClientTest::searchAnswers_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a page") << FakeResponse::json(200, R"({"files":[{"id":"1","name":"One"},{"id":"2","name":"Two"}]})")
                            << "" << QStringList{"One", "Two"};
    // A file without an id makes the page unreadable. The status in the error is 200, because the
    // request itself succeeded.
    QTest::newRow("unreadable page") << FakeResponse::json(200, R"({"files":[{"name":"no id"}]})")
                                     << R"(badResponse(status: 200, message: "The response was not valid JSON."))"
                                     << QStringList();
    // A rejected page token has an error of its own, so a caller can tell it from a bad query,
    // which the last row reports as a bad response.
    QTest::newRow("rejected page token") << FakeDrive::errorAnswer(400, "Invalid Value", {{"invalid", "pageToken"}})
                                         << "invalidPageToken" << QStringList();
    QTest::newRow("missing scope") << FakeDrive::errorAnswer(403, "Insufficient", {{"insufficientPermissions", ""}})
                                   << "insufficientScope" << QStringList();
    QTest::newRow("bad request") << FakeDrive::errorAnswer(400, "Invalid query", {{"invalid", "q"}})
                                 << R"(badResponse(status: 400, message: "Invalid query"))" << QStringList();
}

void DriveClientTest::searchAnswers()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, failure);
    QFETCH(QStringList, names);

    f->drive->script({answer});
    SearchRequest request;
    request.query = QStringLiteral("x");
    auto drive = f->client();
    const auto result = resultOf(drive.search(request, {}));
    QCOMPARE(result.failure, failure);
    QStringList found;
    // After a failure there is no value, so the list stays empty and matches the row's empty
    // names.
    if (result.value) {
        for (const auto &file : result.value->results)
            found.append(file.name);
    }
    QCOMPARE(found, names);
    // None of these answers is temporary, so a second request would be a mistake in the retry
    // rule.
    QCOMPARE(f->server->requests().size(), 1);
}

// ----- Decoding

void DriveClientTest::decodePage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<SearchPage>("page");

    auto page = [](const QList<SearchResult> &results, std::optional<QString> next = {}, bool incomplete = false) {
        return SearchPage{results, next, incomplete};
    };
    // What a file with nothing but an id decodes to: a general MIME type, downloading allowed, and
    // the other members empty. Rows start from it and change only what they test.
    auto result = [](const QString &id) {
        SearchResult r;
        r.id = id;
        r.mimeType = QStringLiteral("application/octet-stream");
        r.canDownload = true;
        return r;
    };
    // Puts the members right after the id, so they have to begin with a comma or be empty.
    auto file = [](const QByteArray &members) { return QByteArray(R"({"files":[{"id":"f")") + members + "}]}"; };
    // Adds a row by itself, named after the size text, with the size as a JSON string.
    auto sized = [&](const char *size, std::optional<qint64> value) {
        auto r = result("f");
        r.size = value;
        QTest::addRow("size %s", size) << file(QByteArray(R"(,"size":")") + size + '"') << true << page({r});
    };

    SearchResult full;
    full.id = "f";
    full.name = "Budget.pdf";
    full.mimeType = "application/pdf";
    full.modifiedTime = utc(2024, 5, 1, 10, 15, 30, 123);
    full.createdTime = utc(2023, 1, 2, 3, 4, 5);
    full.viewedByMeTime = utc(2024, 5, 2, 8, 0, 0);
    full.parentID = "p1";
    full.owner = Person{"Ann", true};
    full.webViewURL = QUrl("https://drive.google.com/file/d/f/view");
    full.driveID = "d1";
    full.resourceKey = "rk";
    full.description = "numbers";
    full.size = 2048;
    full.canDownload = false;
    // Of the two parents and the two owners only the first is kept. The viewed time of 09:00 at
    // +0100 is the 08:00 UTC set above, and the unknown member is passed over.
    QTest::newRow("every field")
        << QByteArray(
               R"({"nextPageToken":"n+1","incompleteSearch":true,"files":[{"id":"f","name":"Budget.pdf",)"
               R"("mimeType":"application/pdf","modifiedTime":"2024-05-01T10:15:30.123Z",)"
               R"("createdTime":"2023-01-02T03:04:05Z","viewedByMeTime":"2024-05-02T09:00:00+0100",)"
               R"("webViewLink":"https://drive.google.com/file/d/f/view","parents":["p1","p2"],)"
               R"("owners":[{"displayName":"Ann","me":true},{"displayName":"Bob"}],"driveId":"d1",)"
               R"("description":"numbers","resourceKey":"rk","size":"2048","capabilities":{"canDownload":false},)"
               R"("unknown":{"x":1}}]})")
        << true << page({full}, QStringLiteral("n+1"), true);
    QTest::newRow("only an id") << file("") << true << page({result("f")});
    QTest::newRow("null members are absent")
        << file(R"(,"name":null,"parents":null,"owners":null,"size":null,"capabilities":null)") << true
        << page({result("f")});
    // A page may come without a files list and still lead to a next one, so a missing list is an
    // empty page and not an error.
    QTest::newRow("no files, a next page")
        << QByteArray(R"({"nextPageToken":"t"})") << true << page({}, QStringLiteral("t"));
    QTest::newRow("empty object") << QByteArray("{}") << true << page({});
    QTest::newRow("unknown members of any type are ignored")
        << file(R"(,"starred":"yes","kind":1,"extra":{"id":2},"spaces":[1,2])") << true << page({result("f")});
    QTest::newRow("mimeType null takes the default") << file(R"(,"mimeType":null)") << true << page({result("f")});
    QTest::newRow("owners empty") << file(R"(,"owners":[])") << true << page({result("f")});

    auto shortcut = result("f");
    shortcut.shortcutTarget = ShortcutTarget{"t", QStringLiteral("application/pdf"), std::nullopt};
    QTest::newRow("shortcut") << file(R"(,"shortcutDetails":{"targetId":"t","targetMimeType":"application/pdf"})")
                              << true << page({shortcut});
    // Without a target id the shortcut leads nowhere. The details are dropped, but the file stays.
    QTest::newRow("shortcut without a target id")
        << file(R"(,"shortcutDetails":{"targetMimeType":"application/pdf"})") << true << page({result("f")});

    auto capable = result("f");
    QTest::newRow("capabilities without canDownload") << file(R"(,"capabilities":{})") << true << page({capable});
    QTest::newRow("parents empty") << file(R"(,"parents":[])") << true << page({result("f")});
    // Only the first owner is looked at. When that one has no name the file has no owner, and Bob
    // does not take the place.
    QTest::newRow("first owner unnamed, second named")
        << file(R"(,"owners":[{"displayName":"","me":true},{"displayName":"Bob"}])") << true << page({result("f")});
    auto notMe = result("f");
    notMe.owner = Person{"Cy", false};
    QTest::newRow("owner without me") << file(R"(,"owners":[{"displayName":"Cy"}])") << true << page({notMe});
    // The scheme is matched without regard to case, and the link is otherwise kept as it came.
    auto capitals = result("f");
    capitals.webViewURL = QUrl("HTTPS://drive.google.com/x");
    QTest::newRow("link scheme in capitals")
        << file(R"(,"webViewLink":"HTTPS://drive.google.com/x")") << true << page({capitals});
    QTest::newRow("link with another scheme")
        << file(R"x(,"webViewLink":"javascript:alert(1)")x") << true << page({result("f")});
    // A date that cannot be read is dropped without harm to the rest of the page. The last one
    // fails because of the colon in its offset.
    QTest::newRow("unreadable dates")
        << file(
               R"(,"modifiedTime":"2024-05-01","createdTime":"yesterday","viewedByMeTime":"2024-05-01T10:15:30+01:00")")
        << true << page({result("f")});

    // A size is decimal digits with an optional sign. Leading zeros are allowed, so "0012" is 12.
    sized("0012", 12);
    sized("+5", 5);
    sized("-1", -1);
    sized("9223372036854775807", std::numeric_limits<qint64>::max());
    sized("-9223372036854775808", std::numeric_limits<qint64>::min());
    // One more than the largest 64-bit value. It counts as no size instead of wrapping round to a
    // negative one, and the page stays readable.
    sized("9223372036854775808", std::nullopt);
    sized("1.5", std::nullopt);
    sized("1e3", std::nullopt);
    sized("", std::nullopt);
    sized("+", std::nullopt);
    sized(" 5", std::nullopt);
    sized("\xd9\xa5", std::nullopt); // an Arabic-Indic digit five

    // Only fills the column; decodePage() does not look at it when the body is expected to be
    // unreadable.
    const SearchPage none;
    // From here on the bodies have a missing id or a wrong type, which spoils the whole page and
    // not just the file concerned. Contrast the rows above, where null or an unreadable text of
    // the right type leaves the member empty.
    QTest::newRow("entry without id") << QByteArray(R"({"files":[{"name":"x"}]})") << false << none;
    QTest::newRow("size as a number") << file(R"(,"size":12)") << false << none;
    QTest::newRow("name as a number") << file(R"(,"name":1)") << false << none;
    QTest::newRow("parents with a number") << file(R"(,"parents":["p",1])") << false << none;
    // The second owner is never used, yet a wrong type in it still makes the page unreadable.
    QTest::newRow("second owner of a wrong type")
        << file(R"(,"owners":[{"displayName":"A"},{"me":"yes"}])") << false << none;
    QTest::newRow("canDownload as text") << file(R"(,"capabilities":{"canDownload":"true"})") << false << none;
    QTest::newRow("shortcut as text") << file(R"(,"shortcutDetails":"t")") << false << none;
    QTest::newRow("files not a list") << QByteArray(R"({"files":{"id":"f"}})") << false << none;
    QTest::newRow("file not an object") << QByteArray(R"({"files":["f"]})") << false << none;
    QTest::newRow("incompleteSearch as text") << QByteArray(R"({"incompleteSearch":"false"})") << false << none;
    QTest::newRow("a list") << QByteArray("[]") << false << none;
    QTest::newRow("not JSON") << QByteArray("<html>") << false << none;
    QTest::newRow("empty body") << QByteArray() << false << none;
}

void DriveClientTest::decodePage()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    QFETCH(SearchPage, page);

    try {
        const SearchPage decoded = DriveAPI::decodePage(body);
        // A body that decodes although the row calls it unreadable fails here.
        QVERIFY(readable);
        QCOMPARE(decoded.results.size(), page.results.size());
        for (qsizetype i = 0; i < page.results.size(); ++i) {
            const auto &got = decoded.results[i];
            const auto &want = page.results[i];
            // Compared one by one so that a failure names the member that differs.
            QCOMPARE(got.id, want.id);
            QCOMPARE(got.name, want.name);
            QCOMPARE(got.mimeType, want.mimeType);
            QCOMPARE(got.modifiedTime, want.modifiedTime);
            QCOMPARE(got.createdTime, want.createdTime);
            QCOMPARE(got.viewedByMeTime, want.viewedByMeTime);
            QCOMPARE(got.parentID, want.parentID);
            QCOMPARE(got.owner, want.owner);
            QCOMPARE(got.webViewURL, want.webViewURL);
            QCOMPARE(got.shortcutTarget, want.shortcutTarget);
            QCOMPARE(got.size, want.size);
            QCOMPARE(got.canDownload, want.canDownload);
            // The whole comparison comes last; driveID, resourceKey and description have no line
            // of their own above.
            QVERIFY(got == want);
        }
        QCOMPARE(decoded.nextPageToken, page.nextPageToken);
        QCOMPARE(decoded.incompleteSearch, page.incompleteSearch);
    } catch (const DriveSearchError &error) {
        // A readable row that throws fails here, with the error's description as the message.
        QVERIFY2(!readable, qPrintable(error.description()));
        QCOMPARE(error, DriveSearchError::badResponse(200, "The response was not valid JSON."));
    }
}

void DriveClientTest::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QDateTime>>("date");

    const std::optional<QDateTime> none;
    QTest::newRow("milliseconds") << "2024-05-01T10:15:30.123Z" << std::optional(utc(2024, 5, 1, 10, 15, 30, 123));
    QTest::newRow("whole seconds") << "2024-05-01T10:15:30Z" << std::optional(utc(2024, 5, 1, 10, 15, 30));
    // The fraction is a part of a second, not a count of milliseconds: ".5" is 500 ms, not 5.
    QTest::newRow("one digit of fraction")
        << "2024-05-01T10:15:30.5Z" << std::optional(utc(2024, 5, 1, 10, 15, 30, 500));
    QTest::newRow("offset") << "2024-05-01T10:15:30+0100" << std::optional(utc(2024, 5, 1, 9, 15, 30));
    // A negative offset is added to reach UTC: 23:30 and 2:30 make 02:00 on the next day, which is
    // in the next year.
    QTest::newRow("negative offset") << "2024-12-31T23:30:00.000-0230" << std::optional(utc(2025, 1, 1, 2, 0, 0));
    QTest::newRow("date only") << "2024-05-01" << none;
    // Offsets are accepted without a colon only, as +0100.
    QTest::newRow("offset with a colon") << "2024-05-01T10:15:30+01:00" << none;
    QTest::newRow("no zone") << "2024-05-01T10:15:30" << none;
    QTest::newRow("no dashes") << "20240501T101530Z" << none;
    QTest::newRow("impossible day") << "2024-02-30T10:15:30Z" << none;
    QTest::newRow("impossible hour") << "2024-05-01T24:15:30Z" << none;
    QTest::newRow("empty fraction") << "2024-05-01T10:15:30.Z" << none;
    // The whole text has to match. The line break in the next row has its own test because
    // patterns often let one pass at the end.
    QTest::newRow("trailing text") << "2024-05-01T10:15:30Z " << none;
    QTest::newRow("trailing line break") << "2024-05-01T10:15:30Z\n" << none;
    // Further digits are cut off and not rounded, so .123999 stays at 123 ms and does not become
    // 124.
    QTest::newRow("fraction beyond milliseconds")
        << "2024-05-01T10:15:30.123999Z" << std::optional(utc(2024, 5, 1, 10, 15, 30, 123));
    QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << std::optional(utc(2024, 2, 29, 0, 0, 0));
    QTest::newRow("no leap day") << "2023-02-29T00:00:00Z" << none;
    QTest::newRow("year 0") << "0000-01-01T00:00:00Z" << none;
    // Second 60 is a valid leap second in UTC, but QTime has no value for it.
    QTest::newRow("leap second") << "2016-12-31T23:59:60Z" << none;
    QTest::newRow("offset of 24 hours") << "2024-05-01T10:15:30+2400" << none;
    // The hours and the minutes of an offset are checked separately; 60 minutes are not read as
    // one hour.
    QTest::newRow("offset of 60 minutes") << "2024-05-01T10:15:30+0060" << none;
    QTest::newRow("offset cut short") << "2024-05-01T10:15:30+010" << none;
    // The two bytes are an Arabic-Indic digit one. Qt counts it as a digit, but only 0 to 9 are
    // accepted here.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("2024-05-0\xd9\xa1T10:15:30Z") << none;
    QTest::newRow("lower-case separators") << "2024-05-01t10:15:30z" << none;
}

void DriveClientTest::parseDate()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QDateTime>, date);
    QCOMPARE(DriveAPI::parseDate(text), date);
}

// A link is kept if its scheme is http or https and it names a host. Others, such as file: and
// javascript:, must not come out as a link to open.
void DriveClientTest::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("kept");
    QTest::newRow("https") << "https://drive.google.com/file/d/x/view" << true;
    QTest::newRow("http") << "http://example.com/x" << true;
    QTest::newRow("capitals") << "HTTP://example.com/x" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "drive.google.com/x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unparseable") << "https://exa mple.com/" << false;
    // A link must name the server it leads to.
    QTest::newRow("scheme and path only") << "http:x" << false;
    QTest::newRow("scheme only") << "http:" << false;
    QTest::newRow("empty authority") << "https://" << false;
    QTest::newRow("empty host, with a path") << "http:///file/d/x" << false;
    QTest::newRow("one slash") << "https:/drive.google.com/x" << false;
    QTest::newRow("user but no host") << "https://user@/x" << false;
}

void DriveClientTest::webLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, kept);
    const auto url = DriveAPI::webURL(link);
    QCOMPARE(url.has_value(), kept);
    // A link that is kept must not be altered on the way.
    if (kept)
        QCOMPARE(url->toString(), QUrl(link).toString());
}

// There is no column for the expected outcome. The rows are merely inputs for which two readers
// have to agree, so a new one can be added without knowing whether it is kept. They gather cases
// where a quick text check and QUrl could differ: ports, percent signs, brackets, odd host names
// and numeric addresses.
void DriveClientTest::webLinksReadAsText_data()
{
    QTest::addColumn<QString>("link");
    for (const char *link : {
             "https://drive.google.com/file/d/1a-B_c~9/view?usp=drivesdk",
             "https://docs.google.com/document/d/x/edit?usp=sharing&a=b;c#heading=h.1",
             "HTTPS://drive.google.com/x",
             "https://Drive.Google.com/x",
             "https://drive.google.com",
             "https://drive.google.com?x=1",
             "https://drive.google.com:443/x",
             "https://drive.google.com:65536/x",
             "https://drive.google.com:44a/x",
             "https://drive.google.com:/x",
             "https://drive.google.com/a%20b/%C3%A9",
             "https://drive.google.com/%zz",
             "https://drive.google.com/%2",
             "https://drive.google.com/a b",
             "https://drive.google.com/a\"b",
             "https://drive.google.com/x#a#b",
             "https://drive.google.com/[x]",
             "https://drive..google.com/x",
             "https://-drive.google.com/x",
             "https://drive-.google.com/x",
             "https://xn--bcher-kva.example/x",
             "https://xn--zz.example/x",
             "http://127.0.0.1/x",
             "http://999.1.1.1/x",
             "http://[::1]/x",
             "https://user@drive.google.com/x",
             "https://drive.google.com\\x",
             "javascript://drive.google.com/x",
             "https:drive.google.com/x",
         })
        QTest::newRow(link) << QString::fromUtf8(link);
    // One character more than the 63 that DNS allows in a label.
    QTest::newRow("label of 64 characters") << QStringLiteral("https://%1.com/x").arg(QString(64, u'a'));
    QTest::newRow("non-ASCII host") << QString::fromUtf8("https://dr\xc3\xafve.google.com/x");
    QTest::newRow("non-ASCII path") << QString::fromUtf8("https://drive.google.com/\xc3\xa9");
}

// A search result keeps its link as text; it takes exactly the links the rule for links keeps, as
// the same URL.
void DriveClientTest::webLinksReadAsText()
{
    QFETCH(QString, link);
    const auto asText = WebLink::fromText(link);
    const auto asURL = DriveAPI::webURL(link);
    // Accepting more than webURL() is as wrong as accepting less, so the two must agree on
    // refusals too.
    QCOMPARE(asText.has_value(), asURL.has_value());
    if (asText)
        QCOMPARE(asText->url(), *asURL);
}

// ----- Folder and account

void DriveClientTest::folders_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<std::optional<FolderInfo>>("folder");
    QTest::addColumn<QString>("failure");

    const auto ok = [](const QByteArray &body) { return FakeResponse::json(200, body); };
    const std::optional<FolderInfo> none;
    // The first parent is taken. The driveId differs from the "fid" that folders() asks for, so
    // this is a folder inside a shared drive and not its root.
    QTest::newRow("folder")
        << ok(R"({"name":"Docs","parents":["p1","p2"],"webViewLink":"https://drive.google.com/d","driveId":"other"})")
        << std::optional(FolderInfo{"Docs", QStringLiteral("p1"), QUrl("https://drive.google.com/d"), false}) << "";
    // Here the driveId equals the requested id, which marks the folder as the root of the shared
    // drive.
    QTest::newRow("shared drive root") << ok(R"({"name":"Drive","driveId":"fid"})")
                                       << std::optional(FolderInfo{"Drive", std::nullopt, std::nullopt, true}) << "";
    QTest::newRow("link of another scheme") << ok(R"({"name":"A","webViewLink":"ftp://x/y"})")
                                            << std::optional(FolderInfo{"A", std::nullopt, std::nullopt, false}) << "";
    // A folder without a usable name counts as not found, which is a result and not a failure. An
    // unreadable body, below, is treated the same way, unlike in a search.
    QTest::newRow("empty name") << ok(R"({"name":"","parents":["p"]})") << none << "";
    QTest::newRow("no name") << ok(R"({"parents":["p"]})") << none << "";
    QTest::newRow("not JSON") << ok("nope") << none << "";
    QTest::newRow("name of a wrong type") << ok(R"({"name":["A"]})") << none << "";
    // A folder that does not exist or may not be seen gives no folder. The 403 answers about scope
    // and limits below remain failures, because they say nothing about the folder itself.
    QTest::newRow("404") << FakeDrive::errorAnswer(404, "File not found", {{"notFound", "fileId"}}) << none << "";
    QTest::newRow("403 not visible") << FakeDrive::errorAnswer(403, "Forbidden", {{"forbidden", ""}}) << none << "";
    QTest::newRow("403 scope") << FakeDrive::errorAnswer(403, "Insufficient", {{"insufficientPermissions", ""}}) << none
                               << "insufficientScope";
    QTest::newRow("403 daily limit") << FakeDrive::errorAnswer(403, "Daily", {{"dailyLimitExceeded", ""}}) << none
                                     << "rateLimited(retryAfter: nil)";
    QTest::newRow("501") << FakeResponse::text(501, "") << none << "server(status: 501)";
    QTest::newRow("400") << FakeDrive::errorAnswer(400, "Bad id") << none
                         << R"(badResponse(status: 400, message: "Bad id"))";
}

void DriveClientTest::folders()
{
    QFETCH(FakeResponse, answer);
    QFETCH(std::optional<FolderInfo>, folder);
    QFETCH(QString, failure);

    f->drive->script({answer});
    auto drive = f->client();
    // The id has to be "fid", as the row for the root of a shared drive compares its driveId with
    // it.
    const auto result = resultOf(drive.folder("fid", {}));
    QCOMPARE(result.failure, failure);
    // The value is read only after a success; after a failure the outer optional is empty. What it
    // holds is an optional again, empty when there is no folder.
    if (failure.isEmpty())
        QCOMPARE(*result.value, folder);
    QCOMPARE(f->server->requests().size(), 1);
}

// An answer without a usable address is a success with no value, whatever is wrong with the body.
void DriveClientTest::accountEmail_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<std::optional<QString>>("email");
    QTest::addColumn<QString>("failure");

    const auto ok = [](const QByteArray &body) { return FakeResponse::json(200, body); };
    QTest::newRow("address") << ok(R"({"user":{"emailAddress":"me@example.com","displayName":"Me"}})")
                             << std::optional<QString>("me@example.com") << "";
    QTest::newRow("empty user") << ok(R"({"user":{}})") << std::optional<QString>() << "";
    QTest::newRow("empty address") << ok(R"({"user":{"emailAddress":""}})") << std::optional<QString>() << "";
    QTest::newRow("not JSON") << ok("<html>") << std::optional<QString>() << "";
    QTest::newRow("address of a wrong type") << ok(R"({"user":{"emailAddress":1}})") << std::optional<QString>() << "";
    // Unlike for a folder, a 404 is a failure here: no id was asked for that could be missing.
    QTest::newRow("404") << FakeDrive::errorAnswer(404, "Nope") << std::optional<QString>()
                         << R"(badResponse(status: 404, message: "Nope"))";
    QTest::newRow("403 scope") << FakeDrive::errorAnswer(403, "Scope", {{"insufficientPermissions", ""}})
                               << std::optional<QString>() << "insufficientScope";
}

void DriveClientTest::accountEmail()
{
    QFETCH(FakeResponse, answer);
    QFETCH(std::optional<QString>, email);
    QFETCH(QString, failure);

    f->drive->script({answer});
    auto drive = f->client();
    const auto result = resultOf(drive.accountEmail({}));
    QCOMPARE(result.failure, failure);
    // The outer optional may be dereferenced only when the call succeeded; the inner one is
    // compared with the row, nullopt included.
    if (failure.isEmpty())
        QCOMPARE(*result.value, email);
}

QTEST_GUILESS_MAIN(DriveClientTest)
#include "tst_drive_client.moc"
