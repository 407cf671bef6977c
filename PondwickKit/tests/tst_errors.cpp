/*
 * Checks how DriveSearchError classifies, compares, converts and prints failures. Slots ending in
 * _data fill a table, and Qt Test runs the slot of the same name once per row. Errors travel as
 * std::exception_ptr, the form in which from(), of() and logText() take them: from() turns a
 * foreign error into a service error, while of() only recognises one that is a service error
 * already. The expected strings are exact, so a change of wording in the library shows up here.
 */
#include "Async/Cancellation.h"
#include "Drive/DriveSearchError.h"
#include "Drive/TransportError.h"

#include <QtTest>

using namespace Pondwick;
using Kind = DriveSearchError::Kind;
using Code = TransportError::Code;

class ErrorsTest : public QObject {
    Q_OBJECT

private slots:
    void caseTraits_data();
    void caseTraits();
    void equality();
    void fromTransport_data();
    void fromTransport();
    void fromOtherErrors();
    void logTexts_data();
    void logTexts();
};

void ErrorsTest::caseTraits_data()
{
    // QFETCH finds a column by this name and type, so both must stay in step with the test slot
    // below.
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<bool>("endsSession");
    QTest::newRow("signInRefused") << DriveSearchError::signInRefused("access_denied") << false << false;
    QTest::newRow("rateLimited") << DriveSearchError::rateLimited() << true << false;
    QTest::newRow("rateLimited 3 s") << DriveSearchError::rateLimited(3) << true << false;
    QTest::newRow("permissionDenied") << DriveSearchError::permissionDenied("no") << false << false;
    // The case decides, not the number: server(500) and server(501) are temporary, while
    // badResponse keeps its 503 and is not.
    QTest::newRow("server 500") << DriveSearchError::server(500) << true << false;
    QTest::newRow("server 501") << DriveSearchError::server(501) << true << false;
    QTest::newRow("badResponse 503") << DriveSearchError::badResponse(503, "x") << false << false;
    // Only this row and the next end the session. A sign-in that timed out or was refused does
    // not.
    QTest::newRow("notSignedIn") << DriveSearchError::notSignedIn() << false << true;
    QTest::newRow("authorizationExpired") << DriveSearchError::authorizationExpired() << false << true;
    QTest::newRow("signInTimedOut") << DriveSearchError::signInTimedOut() << false << false;
    QTest::newRow("signInStateMismatch") << DriveSearchError::signInStateMismatch() << false << false;
    QTest::newRow("offline") << DriveSearchError::offline() << true << false;
    QTest::newRow("timedOut") << DriveSearchError::timedOut() << true << false;
    QTest::newRow("invalidPageToken") << DriveSearchError::invalidPageToken() << false << false;
    QTest::newRow("missingClientConfiguration") << DriveSearchError::missingClientConfiguration() << false << false;
    QTest::newRow("insufficientScope") << DriveSearchError::insufficientScope() << false << false;
    QTest::newRow("scopeNotGranted") << DriveSearchError::scopeNotGranted() << false << false;
}

void ErrorsTest::caseTraits()
{
    QFETCH(DriveSearchError, error);
    QFETCH(bool, temporary);
    QFETCH(bool, endsSession);
    QCOMPARE(error.isTemporary(), temporary);
    QCOMPARE(error.endsSession(), endsSession);
    // The text of what() has to open with the case name, so code that catches a plain
    // std::exception can still tell the case.
    QVERIFY(QString::fromUtf8(error.what()).startsWith(error.caseName()));
}

void ErrorsTest::equality()
{
    // A missing value is a value of its own here: rateLimited() differs from rateLimited(3), yet
    // equals another rateLimited().
    QVERIFY(!(DriveSearchError::rateLimited() == DriveSearchError::rateLimited(3)));
    QVERIFY(DriveSearchError::rateLimited(3) == DriveSearchError::rateLimited(3));
    QVERIFY(DriveSearchError::rateLimited() == DriveSearchError::rateLimited());
    QVERIFY(!(DriveSearchError::server(500) == DriveSearchError::server(502)));
    QVERIFY(!(DriveSearchError::badResponse(0, "a") == DriveSearchError::badResponse(0, "b")));
    // Equal numbers or texts do not make two errors equal when their cases differ. This line
    // shares the 500, and the signInRefused comparison further down shares the "x".
    QVERIFY(!(DriveSearchError::badResponse(500, "a") == DriveSearchError::server(500)));
    QVERIFY(DriveSearchError::signInRefused("x") == DriveSearchError::signInRefused("x"));
    QVERIFY(!(DriveSearchError::permissionDenied("x") == DriveSearchError::signInRefused("x")));
    // Quotes inside the message come out escaped, so a "b" is printed as a \"b\" and the closing
    // quote of the message stays recognisable.
    QCOMPARE(DriveSearchError::badResponse(500, "a \"b\"").description(),
             QStringLiteral("badResponse(status: 500, message: \"a \\\"b\\\"\")"));
}

void ErrorsTest::fromTransport_data()
{
    QTest::addColumn<Code>("code");
    QTest::addColumn<DriveSearchError>("expected");
    // Seven transport codes collapse into this one error, which caseTraits() expects to be
    // temporary. Codes without a case of their own become badResponse with status 0 and the
    // transport error's message.
    const auto offline = DriveSearchError::offline();
    QTest::newRow("not connected") << Code::notConnectedToInternet << offline;
    QTest::newRow("connection lost") << Code::networkConnectionLost << offline;
    QTest::newRow("cannot find host") << Code::cannotFindHost << offline;
    QTest::newRow("cannot connect") << Code::cannotConnectToHost << offline;
    QTest::newRow("dns") << Code::dnsLookupFailed << offline;
    QTest::newRow("data not allowed") << Code::dataNotAllowed << offline;
    QTest::newRow("roaming off") << Code::internationalRoamingOff << offline;
    QTest::newRow("timed out") << Code::timedOut << DriveSearchError::timedOut();
    // A cancelled transfer is neither offline nor timedOut. It takes the general path and keeps
    // only its text.
    QTest::newRow("cancelled") << Code::cancelled << DriveSearchError::badResponse(0, "cancelled");
    QTest::newRow("bad url") << Code::badURL << DriveSearchError::badResponse(0, "unsupported URL");
    // The expected text comes from standardMessage(), so this row checks that the message is
    // passed on, not how it is worded. The two rows above pin their wording.
    QTest::newRow("tls") << Code::secureConnectionFailed
                         << DriveSearchError::badResponse(
                                0, TransportError::standardMessage(Code::secureConnectionFailed));
}

void ErrorsTest::fromTransport()
{
    QFETCH(Code, code);
    QFETCH(DriveSearchError, expected);
    // make_exception_ptr() packs the error without a throw. No message is given, so the standard
    // one for the code has to appear in the result.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(TransportError(code))), expected);
}

void ErrorsTest::fromOtherErrors()
{
    // Already a service error: unchanged, never wrapped twice.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(DriveSearchError::offline())), DriveSearchError::offline());
    // The value must survive as well: a result of rateLimited() without the 2 would compare
    // unequal.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(DriveSearchError::rateLimited(2))),
             DriveSearchError::rateLimited(2));
    // A transport error keeps its own wording.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(TransportError(Code::unknown, "Proxy refused"))),
             DriveSearchError::badResponse(0, "Proxy refused"));
    // Cancellation is not singled out here.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(CancellationError{})),
             DriveSearchError::badResponse(0, "CancellationError()"));
    // For any other std::exception the message is taken from what().
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(std::runtime_error("disk full"))),
             DriveSearchError::badResponse(0, "disk full"));
    // An int carries no what() to read. Only the case is checked, which leaves the message open.
    QCOMPARE(DriveSearchError::from(std::make_exception_ptr(42)).kind(), Kind::badResponse);

    // Only a service error is one.
    QCOMPARE(DriveSearchError::of(std::make_exception_ptr(DriveSearchError::server(502))),
             std::optional(DriveSearchError::server(502)));
    // from() would turn this same error into timedOut(). of() does not convert, so callers can
    // tell a service error from one that merely resembles it.
    QCOMPARE(DriveSearchError::of(std::make_exception_ptr(TransportError(Code::timedOut))), std::nullopt);
    QCOMPARE(DriveSearchError::of(std::make_exception_ptr(CancellationError{})), std::nullopt);
    // Rethrowing a null exception_ptr is undefined behaviour, so null has to be dealt with before
    // any rethrow.
    QCOMPARE(DriveSearchError::of(nullptr), std::nullopt);
}

void ErrorsTest::logTexts_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("caseOnly");
    // The generic parameter keeps the concrete type. make_exception_ptr() stores the static type
    // it is given, so a std::exception parameter would slice the error and lose its case and text.
    const auto e = [](auto error) { return std::make_exception_ptr(error); };
    QTest::newRow("case with values") << e(DriveSearchError::server(503)) << "server(status: 503)"
                                      << "server";
    // The short text ends at the first parenthesis. Cutting at the last one would leave part of
    // the message: badResponse(status: 0, message: "lost
    QTest::newRow("message with parentheses")
        << e(DriveSearchError::badResponse(0, "lost (reset)")) << "badResponse(status: 0, message: \"lost (reset)\")"
        << "badResponse";
    QTest::newRow("case alone") << e(DriveSearchError::offline()) << "offline"
                                << "offline";
    // The same cut applies to foreign errors, and the space before the parenthesis stays: "The
    // disk ".
    QTest::newRow("another error") << e(std::runtime_error("The disk (sda) failed.")) << "The disk (sda) failed."
                                   << "The disk ";
    // Without a parenthesis nothing is cut. The transport error also prints its own message here
    // and is not turned into badResponse first.
    QTest::newRow("another error without parentheses")
        << e(TransportError(Code::unknown, "Proxy refused")) << "Proxy refused"
        << "Proxy refused";
}

void ErrorsTest::logTexts()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, full);
    QFETCH(QString, caseOnly);
    QCOMPARE(logText(error), full);
    QCOMPARE(logText(error, LogDetail::caseOnly), caseOnly);
    // The overload taking the error itself must agree with the one taking a pointer. of() is empty
    // for the last two rows, which skip this part.
    if (const auto drive = DriveSearchError::of(error)) {
        QCOMPARE(logText(*drive), full);
        QCOMPARE(logText(*drive, LogDetail::caseOnly), caseOnly);
    }
}

// Creates a QCoreApplication without a GUI. The class is declared in a .cpp file, so its moc
// output has to be included below it.
QTEST_GUILESS_MAIN(ErrorsTest)
#include "tst_errors.moc"
