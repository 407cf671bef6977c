/*
 * Turns errors into the English sentences the user reads. userMessage words a service error in
 * general terms; the download and upload functions take an exception_ptr, look for a
 * DriveSearchError in it, choose their own sentence where the general one would mislead, and hand
 * the remaining kinds back to userMessage. Exceptions that hold no such error are worded through
 * errorDescription. Nothing here keeps state between calls, so the functions can be called in any
 * order.
 */
#include "Model/ErrorMessages.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

namespace {

QString signInRefusedMessage(const QString &reason)
{
    // Matched anywhere in the reason, while access_denied below must be the whole reason. A reason
    // that fits neither is shown as it came, after the fixed words.
    if (reason.contains(QLatin1String("admin_policy_enforced")))
        return QStringLiteral("Your Workspace admin blocks this app. Ask the admin to allow it, then try again.");
    if (reason == QLatin1String("access_denied"))
        return QStringLiteral("The sign-in was cancelled in the browser.");
    return QStringLiteral("Google refused the sign-in: ") + reason;
}

// Shared by two kinds in downloadMessage: a sign-in refused with access_denied, and a scope that
// was not granted.
const QString approvalRefused = QStringLiteral("You did not approve download access, so the app downloaded nothing.");
// A prefix: the error's description follows the colon.
const QString couldNotSave = QStringLiteral("The app could not save the file to the Downloads folder: ");

QString quoted(const QString &name)
{
    return QChar(0x201C) + name + QChar(0x201D);
}

QString badResponseMessage(int status, const QString &message)
{
    // Status 0 stands for a failure without an HTTP status. So 500 with "Backend error" gives
    // "Google returned HTTP 500: Backend error", and 0 with an empty message gives just "The
    // request failed".
    QString sentence = status != 0 ? QStringLiteral("Google returned HTTP ") + QString::number(status)
                                   : QStringLiteral("The request failed");
    if (!message.isEmpty())
        sentence += QStringLiteral(": ") + message;
    return sentence;
}

} // namespace

QString userMessage(const DriveSearchError &error)
{
    using Kind = DriveSearchError::Kind;
    // Without a default label, compilers can warn when a new kind has no sentence here. Such a
    // kind would reach the empty string at the end.
    switch (error.kind()) {
    case Kind::signInRefused:
        return signInRefusedMessage(error.reason());
    case Kind::rateLimited:
        return QStringLiteral("Google asked the app to slow down. Wait a moment, then try again.");
    case Kind::permissionDenied:
        return error.message().isEmpty() ? QStringLiteral("Google refused this request.")
                                         : QStringLiteral("Google refused this request: ") + error.message();
    case Kind::server:
        return QStringLiteral("Google had a temporary problem (HTTP %1). Try again.").arg(error.status());
    case Kind::badResponse:
        return badResponseMessage(error.status(), error.message());
    case Kind::notSignedIn:
        return QStringLiteral("No Google account is connected.");
    case Kind::authorizationExpired:
        return QStringLiteral("Your sign-in expired. Connect the account again.");
    case Kind::signInTimedOut:
        return QStringLiteral("The sign-in did not finish in time. Try again.");
    case Kind::signInStateMismatch:
        return QStringLiteral("The sign-in response did not match this request. Try again.");
    case Kind::offline:
        return PlatformTexts::offline;
    case Kind::timedOut:
        return QStringLiteral("Google did not answer in time. Try again.");
    case Kind::invalidPageToken:
        return QStringLiteral("The result list expired. Run the search again.");
    case Kind::missingClientConfiguration:
        return QStringLiteral("The app has no Google client configuration.");
    case Kind::insufficientScope:
        return QStringLiteral("The sign-in lacks a Google permission that this request needs.");
    case Kind::scopeNotGranted:
        return QStringLiteral("You did not approve the permission that the app asked for.");
    }
    return {};
}

QString downloadMessage(const std::exception_ptr &error)
{
    using Kind = DriveSearchError::Kind;
    const auto drive = DriveSearchError::of(error);
    // No service error inside means that the failure is reported as one of saving the file.
    if (!drive)
        return couldNotSave + errorDescription(error);
    switch (drive->kind()) {
    case Kind::signInRefused:
        // During a download, access_denied answers the request for download access, so the general
        // sentence about a cancelled sign-in would not fit.
        return drive->reason() == QLatin1String("access_denied") ? approvalRefused : userMessage(*drive);
    case Kind::scopeNotGranted:
        return approvalRefused;
    case Kind::permissionDenied:
        return drive->message().isEmpty() ? QStringLiteral("Google refused the download.")
                                          : QStringLiteral("Google refused the download: ") + drive->message();
    case Kind::badResponse:
        // Only 404 has its own sentence; a 500, for example, keeps the general wording with its
        // status and message.
        if (drive->status() == 404)
            return QStringLiteral(
                "Google did not find the file. It may be deleted, or the browser approved another account.");
        return userMessage(*drive);
    case Kind::signInTimedOut:
        return QStringLiteral("The approval did not finish in time. Start the download again.");
    case Kind::insufficientScope:
        return QStringLiteral(
            "Google still refuses download access. Disconnect the account, connect it again, then retry.");
    default:
        return userMessage(*drive);
    }
}
QString uploadMessage(const std::exception_ptr &error, const UploadQueue::Destination &destination)
{
    using Kind = DriveSearchError::Kind;
    const auto drive = DriveSearchError::of(error);
    // Unlike a download, no prefix is added: the description alone is the sentence.
    if (!drive)
        return errorDescription(error);
    const bool toFolder = destination.kind == UploadQueue::Destination::Kind::folder;
    // A case that breaks has found nothing specific to uploads and gets the general sentence after
    // the switch.
    switch (drive->kind()) {
    case Kind::signInRefused:
        if (drive->reason() == QLatin1String("access_denied"))
            return QStringLiteral("Upload access was not approved. Try again to approve it in your browser.");
        break;
    case Kind::permissionDenied:
        // Tested before the folder, so a message with "quota" in any letter case reports full
        // storage even when the upload goes to a folder.
        if (drive->message().contains(QLatin1String("quota"), Qt::CaseInsensitive))
            return QStringLiteral("Your Google Drive storage is full.");
        if (toFolder)
            return QStringLiteral("You can't add files to ") + quoted(destination.name) + QLatin1Char('.');
        break;
    case Kind::badResponse:
        // With no HTTP status the message is shown as it is, without the "The request failed" that
        // userMessage would put before it.
        if (drive->status() == 0)
            return drive->message();
        if (drive->status() == 404) {
            return toFolder ? QStringLiteral("The folder ") + quoted(destination.name) +
                                  QStringLiteral(" is no longer available.")
                            : QStringLiteral("Google Drive could not find the place for the file.");
        }
        break;
    case Kind::insufficientScope:
        return QStringLiteral("Google did not allow the upload. Try again to approve upload access.");
    case Kind::scopeNotGranted:
        return QStringLiteral("Upload access was not approved. Try again to approve it in your browser.");
    default:
        break;
    }
    return userMessage(*drive);
}

QString uploadRemoveMessage(const std::exception_ptr &error)
{
    const auto drive = DriveSearchError::of(error);
    if (drive && drive->kind() == DriveSearchError::Kind::permissionDenied)
        return QStringLiteral("Google Drive did not let the app remove this file. Delete it in Google Drive.");
    // The inner sentence keeps its own wording: a timeout reads "Remove failed: Google did not
    // answer in time. Try again."
    return QStringLiteral("Remove failed: ") + (drive ? userMessage(*drive) : errorDescription(error));
}

} // namespace Pondwick
