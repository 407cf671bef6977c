#include "ErrorMessages.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

namespace {

QString signInRefusedMessage(const QString &reason)
{
    if (reason.contains(QLatin1String("admin_policy_enforced")))
        return QStringLiteral("Your Workspace admin blocks this app. Ask the admin to allow it, then try again.");
    if (reason == QLatin1String("access_denied"))
        return QStringLiteral("The sign-in was cancelled in the browser.");
    return QStringLiteral("Google refused the sign-in: ") + reason;
}

QString badResponseMessage(int status, const QString &message)
{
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

} // namespace Pondwick
