#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace Pondwick {

// The one error type of all services: a case plus that case's payload.
class DriveSearchError : public std::exception {
public:
    enum class Kind {
        signInRefused,
        rateLimited,
        permissionDenied,
        server,
        badResponse,
        notSignedIn,
        authorizationExpired,
        signInTimedOut,
        signInStateMismatch,
        offline,
        timedOut,
        invalidPageToken,
        missingClientConfiguration,
        insufficientScope,
        scopeNotGranted,
    };

    static DriveSearchError signInRefused(const QString &reason)
    {
        return DriveSearchError(Kind::signInRefused, 0, reason);
    }
    static DriveSearchError rateLimited(std::optional<double> retryAfter = std::nullopt)
    {
        return DriveSearchError(Kind::rateLimited, 0, {}, retryAfter);
    }
    static DriveSearchError permissionDenied(const QString &message)
    {
        return DriveSearchError(Kind::permissionDenied, 0, message);
    }
    static DriveSearchError server(int status) { return DriveSearchError(Kind::server, status); }
    static DriveSearchError badResponse(int status, const QString &message)
    {
        return DriveSearchError(Kind::badResponse, status, message);
    }
    static DriveSearchError notSignedIn() { return DriveSearchError(Kind::notSignedIn); }
    static DriveSearchError authorizationExpired() { return DriveSearchError(Kind::authorizationExpired); }
    static DriveSearchError signInTimedOut() { return DriveSearchError(Kind::signInTimedOut); }
    static DriveSearchError signInStateMismatch() { return DriveSearchError(Kind::signInStateMismatch); }
    static DriveSearchError offline() { return DriveSearchError(Kind::offline); }
    static DriveSearchError timedOut() { return DriveSearchError(Kind::timedOut); }
    static DriveSearchError invalidPageToken() { return DriveSearchError(Kind::invalidPageToken); }
    static DriveSearchError missingClientConfiguration() { return DriveSearchError(Kind::missingClientConfiguration); }
    static DriveSearchError insufficientScope() { return DriveSearchError(Kind::insufficientScope); }
    static DriveSearchError scopeNotGranted() { return DriveSearchError(Kind::scopeNotGranted); }

    explicit DriveSearchError(Kind kind, int status = 0, QString text = {},
                              std::optional<double> retryAfter = std::nullopt);

    Kind kind() const { return m_kind; }
    // `server` and `badResponse`.
    int status() const { return m_status; }
    // The reason of `signInRefused`, the message of `permissionDenied` and `badResponse`.
    const QString &reason() const { return m_text; }
    const QString &message() const { return m_text; }
    // `rateLimited`: the seconds the server asked to wait.
    std::optional<double> retryAfter() const { return m_retryAfter; }

    // Rate limits, server errors, offline and time-outs.
    bool isTemporary() const;
    // The signed-in session is over: nobody is signed in, or the sign-in expired.
    bool endsSession() const;

    // The case name alone, e.g. "insufficientScope".
    QString caseName() const;
    // The case with its payload, e.g. `badResponse(status: 500, message: "x")`.
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const DriveSearchError &other) const;

    // Any error as a DriveSearchError: transport failures by their code, other errors as
    // `badResponse` with status 0. Cancellation is not singled out.
    static DriveSearchError from(std::exception_ptr error);
    static DriveSearchError from(const std::exception &error);
    // The error itself when it is a DriveSearchError; none for any other error.
    static std::optional<DriveSearchError> of(const std::exception_ptr &error);

private:
    Kind m_kind;
    int m_status;
    QString m_text;
    std::optional<double> m_retryAfter;
    QByteArray m_what;
};

// An error's own sentence (our errors' what() is their localized description).
QString errorDescription(const std::exception_ptr &error);

// How much of an error a log line shows.
enum class LogDetail {
    full,     // a Drive error's case with its values: `server(status: 503)`
    caseOnly, // a Drive error's case alone; any other error's text before its first parenthesis
};

// An error as the log shows it: a Drive error by its case, any other error by its own sentence.
QString logText(const DriveSearchError &error, LogDetail detail = LogDetail::full);
QString logText(const std::exception_ptr &error, LogDetail detail = LogDetail::full);

} // namespace Pondwick
