/*
 * Checks the sentences a user reads when a Drive request, an upload or the removal of an uploaded
 * file fails. Each test is a pair: a _data() method fills a table of errors and expected texts,
 * and the method of the same base name runs once for every row. A row's error goes through
 * userMessage(), uploadMessage() or uploadRemoveMessage(), and the result must equal the expected
 * text to the character. Where an upload or removal text builds on the general one, the row calls
 * userMessage() for its expectation, so those rows follow a change of wording.
 */
#include "Drive/TransportError.h"
#include "Model/ErrorMessages.h"
#include "Texts/PlatformTexts.h"

#include <QtTest>

#include <stdexcept>

using namespace Pondwick;
using Destination = UploadQueue::Destination;

// Qt Test finds the tests through the meta-object: it runs the private slots and, before each, the
// slot with the same name plus _data. Rename both of a pair together, or the test loses its table
// and QFETCH finds no data.
class ErrorMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void sentences_data();
    void sentences();
    void uploadMessages_data();
    void uploadMessages();
    void uploadRemoveMessages_data();
    void uploadRemoveMessages();
};

void ErrorMessagesTest::sentences_data()
{
    // The column names and types must match the QFETCH lines in sentences(), and each row must
    // stream its values in this order.
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<QString>("sentence");
    using E = DriveSearchError;

    // Only the exact code access_denied means a cancelled sign-in. Other capitals or trailing
    // words fall back to the general refusal, which repeats the reason unchanged.
    QTest::newRow("refused: access_denied")
        << E::signInRefused("access_denied") << "The sign-in was cancelled in the browser.";
    QTest::newRow("refused: ACCESS_DENIED")
        << E::signInRefused("ACCESS_DENIED") << "Google refused the sign-in: ACCESS_DENIED";
    QTest::newRow("refused: access_denied with more")
        << E::signInRefused("access_denied please") << "Google refused the sign-in: access_denied please";
    QTest::newRow("refused: admin policy") << E::signInRefused("admin_policy_enforced")
                                           << "Your Workspace admin blocks this app. Ask the admin to allow it, then "
                                              "try again.";
    // Unlike access_denied, the admin policy code is found anywhere inside the reason, so the text
    // around it does not matter and is not shown.
    QTest::newRow("refused: admin policy inside")
        << E::signInRefused("error=admin_policy_enforced: blocked by admin")
        << "Your Workspace admin blocks this app. Ask the admin to allow it, then try again.";
    QTest::newRow("refused: own sentence") << E::signInRefused("The app could not open the browser.")
                                           << "Google refused the sign-in: The app could not open the browser.";
    // An empty reason still leaves the colon and the space after it.
    QTest::newRow("refused: empty") << E::signInRefused("") << "Google refused the sign-in: ";
    QTest::newRow("rate limited") << E::rateLimited()
                                  << "Google asked the app to slow down. Wait a moment, then try again.";
    // The delay does not appear in the sentence: 30 gives the same text as no delay.
    QTest::newRow("rate limited 30 s") << E::rateLimited(30)
                                       << "Google asked the app to slow down. Wait a moment, then try again.";
    QTest::newRow("permission, message") << E::permissionDenied("No access.")
                                         << "Google refused this request: No access.";
    QTest::newRow("permission, empty") << E::permissionDenied("") << "Google refused this request.";
    // Only a truly empty message drops the colon. Two blanks count as a message, so three spaces
    // follow the colon: one from the sentence and two from the message.
    QTest::newRow("permission, blanks") << E::permissionDenied("  ") << "Google refused this request:   ";
    QTest::newRow("server 500") << E::server(500) << "Google had a temporary problem (HTTP 500). Try again.";
    QTest::newRow("server 503") << E::server(503) << "Google had a temporary problem (HTTP 503). Try again.";
    // The status is printed as it is, with no range check.
    QTest::newRow("server -1") << E::server(-1) << "Google had a temporary problem (HTTP -1). Try again.";
    QTest::newRow("bad 404 with message")
        << E::badResponse(404, "File not found") << "Google returned HTTP 404: File not found";
    // Two choices are made separately: a status other than 0 names the HTTP code, and a message
    // that is not empty follows after a colon. The rows for 404, 500 and 0 cover all four
    // combinations.
    QTest::newRow("bad 500 empty") << E::badResponse(500, "") << "Google returned HTTP 500";
    QTest::newRow("bad 0 empty") << E::badResponse(0, "") << "The request failed";
    QTest::newRow("bad 0 with message") << E::badResponse(0, "The network connection was lost.")
                                        << "The request failed: The network connection was lost.";
    // The number is written without digit grouping, and a single blank is kept as the message,
    // hence the two spaces at the end.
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
    // A failed comparison ends this row only; the remaining rows still run.
    QCOMPARE(userMessage(error), sentence);
}

void ErrorMessagesTest::uploadMessages_data()
{
    // The errors travel as exception pointers because uploadMessage() also has to handle
    // exceptions that are not a DriveSearchError. One column can then hold unrelated types.
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<Destination>("destination");
    QTest::addColumn<QString>("message");

    // make_exception_ptr stores a copy of the static type it is given. The auto parameter keeps
    // that type concrete, so a TransportError is not cut down to a base class.
    const auto e = [](auto error) { return std::make_exception_ptr(error); };
    const Destination myDrive = Destination::myDrive();
    // The messages show the folder's name, Reports, and not its id, folder-1.
    const Destination reports = Destination::folder(QStringLiteral("folder-1"), QStringLiteral("Reports"));
    const QString notApproved =
        QStringLiteral("Upload access was not approved. Try again to approve it in your browser.");
    const QString full = QStringLiteral("Your Google Drive storage is full.");

    // The exception's own text is shown alone; the destination plays no part.
    QTest::newRow("not a Drive error") << e(std::runtime_error("The disk is on fire.")) << reports
                                       << "The disk is on fire.";
    QTest::newRow("transport error") << e(TransportError(TransportError::Code::secureConnectionFailed,
                                                         "A secure connection failed."))
                                     << myDrive << "A secure connection failed.";
    // During an upload, access_denied asks the user to approve upload access, where userMessage()
    // would say that the sign-in was cancelled. Other refusals keep the general sentence.
    QTest::newRow("approval refused") << e(DriveSearchError::signInRefused("access_denied")) << myDrive << notApproved;
    QTest::newRow("other refusal") << e(DriveSearchError::signInRefused("admin_policy_enforced")) << reports
                                   << userMessage(DriveSearchError::signInRefused("admin_policy_enforced"));
    // The word quota is looked for in any case and anywhere in the message, even inside
    // storageQuotaExceeded. This check must come before the one on the destination: here a folder
    // is given, yet the text speaks of full storage.
    QTest::newRow("quota, lower case, folder")
        << e(DriveSearchError::permissionDenied("The user's Drive storage quota has been exceeded.")) << reports
        << full;
    QTest::newRow("quota, capitals, My Drive")
        << e(DriveSearchError::permissionDenied("QUOTA EXCEEDED")) << myDrive << full;
    QTest::newRow("quota, mixed case") << e(DriveSearchError::permissionDenied("storageQuotaExceeded")) << myDrive
                                       << full;
    // Without the word quota, the destination decides. A folder is named in the sentence, while My
    // Drive falls back to the general refusal, which includes Google's message.
    QTest::newRow("permission denied, folder") << e(DriveSearchError::permissionDenied("Insufficient permissions."))
                                               << reports << "You can't add files to “Reports”.";
    QTest::newRow("permission denied, My Drive")
        << e(DriveSearchError::permissionDenied("Insufficient permissions.")) << myDrive
        << userMessage(DriveSearchError::permissionDenied("Insufficient permissions."));
    // With status 0 the message stands alone, without the "The request failed: " that
    // userMessage() puts before it.
    QTest::newRow("status 0 passes through")
        << e(DriveSearchError::badResponse(0, "The file changed while the app uploaded it.")) << reports
        << "The file changed while the app uploaded it.";
    // For 404 the server's message is dropped, and the destination picks the sentence. Other
    // statuses, such as 400 below, keep the general text with code and message.
    QTest::newRow("404, folder") << e(DriveSearchError::badResponse(404, "File not found.")) << reports
                                 << "The folder “Reports” is no longer available.";
    QTest::newRow("404, My Drive") << e(DriveSearchError::badResponse(404, "File not found.")) << myDrive
                                   << "Google Drive could not find the place for the file.";
    QTest::newRow("other status") << e(DriveSearchError::badResponse(400, "Bad request.")) << reports
                                  << userMessage(DriveSearchError::badResponse(400, "Bad request."));
    QTest::newRow("insufficient scope") << e(DriveSearchError::insufficientScope()) << reports
                                        << "Google did not allow the upload. Try again to approve upload access.";
    // A scope that was not granted reads the same as access_denied, whereas an insufficient scope
    // has a sentence of its own.
    QTest::newRow("scope not granted") << e(DriveSearchError::scopeNotGranted()) << myDrive << notApproved;
    QTest::newRow("offline") << e(DriveSearchError::offline()) << myDrive << PlatformTexts::offline;
    QTest::newRow("rate limited") << e(DriveSearchError::rateLimited(3.0)) << reports
                                  << userMessage(DriveSearchError::rateLimited(3.0));
    QTest::newRow("not signed in") << e(DriveSearchError::notSignedIn()) << myDrive
                                   << "No Google account is connected.";
}

void ErrorMessagesTest::uploadMessages()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(Destination, destination);
    QFETCH(QString, message);
    QCOMPARE(uploadMessage(error, destination), message);
}

void ErrorMessagesTest::uploadRemoveMessages_data()
{
    // There is no destination column, since uploadRemoveMessage() takes the error alone.
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("note");

    const auto e = [](auto error) { return std::make_exception_ptr(error); };
    const QString refused =
        QStringLiteral("Google Drive did not let the app remove this file. Delete it in Google Drive.");
    QTest::newRow("permission denied") << e(DriveSearchError::permissionDenied("Insufficient permissions.")) << refused;
    // The word quota has no special meaning for a removal, so the same error that reports full
    // storage in uploadMessage() gives the plain refusal here.
    QTest::newRow("permission denied, quota") << e(DriveSearchError::permissionDenied("quota")) << refused;
    QTest::newRow("offline") << e(DriveSearchError::offline()) << "Remove failed: " + PlatformTexts::offline;
    // Other errors keep their text behind a prefix: "Remove failed: Google had a temporary problem
    // (HTTP 500). Try again."
    QTest::newRow("server") << e(DriveSearchError::server(500))
                            << "Remove failed: " + userMessage(DriveSearchError::server(500));
    QTest::newRow("not a Drive error") << e(std::runtime_error("The disk is on fire."))
                                       << "Remove failed: The disk is on fire.";
}

void ErrorMessagesTest::uploadRemoveMessages()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, note);
    QCOMPARE(uploadRemoveMessage(error), note);
}

// The tests compare only text, so an application object without a GUI is enough, and they run
// without a display. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(ErrorMessagesTest)
#include "tst_error_messages.moc"
