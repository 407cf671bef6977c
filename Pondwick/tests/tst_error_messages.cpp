#include "Model/ErrorMessages.h"

#include <QtTest>

using namespace Pondwick;

class ErrorMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void sentences_data();
    void sentences();
};

void ErrorMessagesTest::sentences_data()
{
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<QString>("sentence");
    using E = DriveSearchError;

    QTest::newRow("refused: access_denied")
        << E::signInRefused("access_denied") << "The sign-in was cancelled in the browser.";
    QTest::newRow("refused: ACCESS_DENIED")
        << E::signInRefused("ACCESS_DENIED") << "Google refused the sign-in: ACCESS_DENIED";
    QTest::newRow("refused: access_denied with more")
        << E::signInRefused("access_denied please") << "Google refused the sign-in: access_denied please";
    QTest::newRow("refused: admin policy") << E::signInRefused("admin_policy_enforced")
                                           << "Your Workspace admin blocks this app. Ask the admin to allow it, then "
                                              "try again.";
    QTest::newRow("refused: admin policy inside")
        << E::signInRefused("error=admin_policy_enforced: blocked by admin")
        << "Your Workspace admin blocks this app. Ask the admin to allow it, then try again.";
    QTest::newRow("refused: own sentence") << E::signInRefused("The app could not open the browser.")
                                           << "Google refused the sign-in: The app could not open the browser.";
    QTest::newRow("refused: empty") << E::signInRefused("") << "Google refused the sign-in: ";
    QTest::newRow("rate limited") << E::rateLimited()
                                  << "Google asked the app to slow down. Wait a moment, then try again.";
    QTest::newRow("rate limited 30 s") << E::rateLimited(30)
                                       << "Google asked the app to slow down. Wait a moment, then try again.";
    QTest::newRow("permission, message") << E::permissionDenied("No access.")
                                         << "Google refused this request: No access.";
    QTest::newRow("permission, empty") << E::permissionDenied("") << "Google refused this request.";
    QTest::newRow("permission, blanks") << E::permissionDenied("  ") << "Google refused this request:   ";
    QTest::newRow("server 500") << E::server(500) << "Google had a temporary problem (HTTP 500). Try again.";
    QTest::newRow("server 503") << E::server(503) << "Google had a temporary problem (HTTP 503). Try again.";
    QTest::newRow("server -1") << E::server(-1) << "Google had a temporary problem (HTTP -1). Try again.";
    QTest::newRow("bad 404 with message")
        << E::badResponse(404, "File not found") << "Google returned HTTP 404: File not found";
    QTest::newRow("bad 500 empty") << E::badResponse(500, "") << "Google returned HTTP 500";
    QTest::newRow("bad 0 empty") << E::badResponse(0, "") << "The request failed";
    QTest::newRow("bad 0 with message") << E::badResponse(0, "The network connection was lost.")
                                        << "The request failed: The network connection was lost.";
    QTest::newRow("bad 12345 blank") << E::badResponse(12345, " ") << "Google returned HTTP 12345:  ";
    QTest::newRow("not signed in") << E::notSignedIn() << "No Google account is connected.";
    QTest::newRow("expired") << E::authorizationExpired() << "Your sign-in expired. Connect the account again.";
    QTest::newRow("sign-in timed out") << E::signInTimedOut() << "The sign-in did not finish in time. Try again.";
    QTest::newRow("state mismatch") << E::signInStateMismatch()
                                    << "The sign-in response did not match this request. Try again.";
    QTest::newRow("offline") << E::offline() << "The computer is offline. Check the connection, then try again.";
    QTest::newRow("timed out") << E::timedOut() << "Google did not answer in time. Try again.";
    QTest::newRow("page token") << E::invalidPageToken() << "The result list expired. Run the search again.";
    QTest::newRow("configuration") << E::missingClientConfiguration() << "The app has no Google client configuration.";
    QTest::newRow("scope") << E::insufficientScope()
                           << "The sign-in lacks a Google permission that this request needs.";
    QTest::newRow("not granted") << E::scopeNotGranted()
                                 << "You did not approve the permission that the app asked for.";
}

void ErrorMessagesTest::sentences()
{
    QFETCH(DriveSearchError, error);
    QFETCH(QString, sentence);
    QCOMPARE(userMessage(error), sentence);
}

QTEST_GUILESS_MAIN(ErrorMessagesTest)
#include "tst_error_messages.moc"
