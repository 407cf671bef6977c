/*
 * Gives failures one common form and renders them as text for what() and the log. The from
 * functions keep a DriveSearchError as it is, map transport codes to offline or timedOut, and wrap
 * the rest as badResponse with status 0. Each object builds its full description once, on
 * construction, while logText picks between that description and the shorter case name.
 */
#include "DriveSearchError.h"

#include "TransportError.h"

#include <QMetaEnum>

namespace Pondwick {

namespace {

QString quoted(const QString &text)
{
    // Backslashes are doubled before quotes are escaped, so the added backslashes stay single: a"b
    // becomes "a\"b".
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

DriveSearchError::DriveSearchError(Kind kind, int status, QString text, std::optional<double> retryAfter)
    : m_kind(kind), m_status(status), m_text(std::move(text)), m_retryAfter(retryAfter)
{
    // Needs the other members set first. what() hands out a pointer into these bytes, so the text
    // has to be stored in the object rather than made on demand.
    m_what = description().toUtf8();
}

bool DriveSearchError::isTemporary() const
{
    switch (m_kind) {
    case Kind::rateLimited:
    case Kind::server:
    case Kind::offline:
    case Kind::timedOut:
        return true;
    // A badResponse counts as lasting, including one made from an unknown error.
    default:
        return false;
    }
}

bool DriveSearchError::endsSession() const
{
    return m_kind == Kind::notSignedIn || m_kind == Kind::authorizationExpired;
}

QString DriveSearchError::caseName() const
{
    // Indexed by the value of Kind, so both lists must keep the same order and length: notSignedIn
    // has the value 5 and reads names[5]. A new case without a name here would shift the names or
    // read past the end.
    static const char *const names[] = {
        "signInRefused",
        "rateLimited",
        "permissionDenied",
        "server",
        "badResponse",
        "notSignedIn",
        "authorizationExpired",
        "signInTimedOut",
        "signInStateMismatch",
        "offline",
        "timedOut",
        "invalidPageToken",
        "missingClientConfiguration",
        "insufficientScope",
        "scopeNotGranted",
    };
    return QString::fromLatin1(names[static_cast<int>(m_kind)]);
}

QString DriveSearchError::description() const
{
    switch (m_kind) {
    case Kind::signInRefused:
        return QStringLiteral("signInRefused(reason: %1)").arg(quoted(m_text));
    case Kind::rateLimited:
        return m_retryAfter ? QStringLiteral("rateLimited(retryAfter: %1)").arg(*m_retryAfter)
                            : QStringLiteral("rateLimited(retryAfter: nil)");
    case Kind::permissionDenied:
        return QStringLiteral("permissionDenied(message: %1)").arg(quoted(m_text));
    case Kind::server:
        return QStringLiteral("server(status: %1)").arg(m_status);
    case Kind::badResponse:
        // The message goes in last, so a %1 or %2 inside it stays plain text.
        return QStringLiteral("badResponse(status: %1, message: %2)").arg(m_status).arg(quoted(m_text));
    default:
        return caseName();
    }
}

bool DriveSearchError::operator==(const DriveSearchError &other) const
{
    // After the kinds match, only the payload that kind uses is compared; kinds without a payload
    // are then equal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::signInRefused:
    case Kind::permissionDenied:
        return m_text == other.m_text;
    case Kind::rateLimited:
        return m_retryAfter == other.m_retryAfter;
    case Kind::server:
        return m_status == other.m_status;
    case Kind::badResponse:
        return m_status == other.m_status && m_text == other.m_text;
    default:
        return true;
    }
}

DriveSearchError DriveSearchError::from(const std::exception &error)
{
    // Returned first and unchanged, so converting an error twice loses none of its payload.
    if (const auto *drive = dynamic_cast<const DriveSearchError *>(&error))
        return *drive;
    if (const auto *transport = dynamic_cast<const TransportError *>(&error)) {
        switch (transport->code()) {
        case TransportError::Code::notConnectedToInternet:
        case TransportError::Code::networkConnectionLost:
        case TransportError::Code::cannotFindHost:
        case TransportError::Code::cannotConnectToHost:
        case TransportError::Code::dnsLookupFailed:
        case TransportError::Code::dataNotAllowed:
        case TransportError::Code::internationalRoamingOff:
            return offline();
        case TransportError::Code::timedOut:
            return timedOut();
        // The cancelled code ends up here as well, which is why callers such as fetch test for it
        // before converting.
        default:
            return badResponse(0, transport->localizedDescription());
        }
    }
    return badResponse(0, QString::fromUtf8(error.what()));
}

DriveSearchError DriveSearchError::from(std::exception_ptr error)
{
    try {
        // An exception_ptr can be examined only by rethrowing it, and rethrowing a null one is
        // undefined, hence the test.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return from(e);
    } catch (...) {
    }
    // Reached for a null pointer or a thrown value that is not a std::exception; both get the
    // general sentence from errorDescription.
    return badResponse(0, errorDescription(error));
}

std::optional<DriveSearchError> DriveSearchError::of(const std::exception_ptr &error)
{
    // Unlike from, this converts nothing: other exceptions are swallowed here and give none, as
    // does a null pointer.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const DriveSearchError &drive) {
        return drive;
    } catch (...) {
    }
    return std::nullopt;
}

QString errorDescription(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unknown error occurred.");
}

QString logText(const DriveSearchError &error, LogDetail detail)
{
    return detail == LogDetail::caseOnly ? error.caseName() : error.description();
}

QString logText(const std::exception_ptr &error, LogDetail detail)
{
    // Drive errors are handled first because their short form comes from the case name, not from
    // cutting the text.
    if (const auto drive = DriveSearchError::of(error))
        return logText(*drive, detail);
    const QString text = errorDescription(error);
    if (detail == LogDetail::full)
        return text;
    // The cut keeps what stands before the parenthesis, a trailing space included: "Cannot open
    // (x)" is logged as "Cannot open ".
    const auto paren = text.indexOf(QLatin1Char('('));
    return paren < 0 ? text : text.left(paren);
}

} // namespace Pondwick
