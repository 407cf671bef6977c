#include "TransportError.h"

#include <QCoreApplication>

namespace Pondwick {

namespace {

// Qt's socket messages for a connection the system could not route: the network or the host is
// unreachable. They are told apart only by their text, in English or as Qt's translation shows it.
bool meansNoRoute(const QString &message)
{
    static const char *const texts[] = {"Network unreachable", "Host unreachable"};
    const QString text = message.trimmed();
    for (const char *source : texts) {
        if (text == QLatin1String(source) || text == QCoreApplication::translate("QNativeSocketEngine", source))
            return true;
    }
    return false;
}

} // namespace

TransportError::TransportError(Code code, QString message)
    : m_code(code), m_message(message.isEmpty() ? standardMessage(code) : std::move(message)),
      m_what(m_message.toUtf8())
{
}

QString TransportError::standardMessage(Code code)
{
    switch (code) {
    case Code::notConnectedToInternet:
        return QStringLiteral("The Internet connection appears to be offline.");
    case Code::networkConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case Code::cannotFindHost:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case Code::cannotConnectToHost:
        return QStringLiteral("Could not connect to the server.");
    case Code::dnsLookupFailed:
        return QStringLiteral("The server's name could not be looked up.");
    case Code::dataNotAllowed:
        return QStringLiteral("Data transfers are not allowed on this connection.");
    case Code::internationalRoamingOff:
        return QStringLiteral("International roaming is turned off.");
    case Code::timedOut:
        return QStringLiteral("The request timed out.");
    case Code::cancelled:
        return QStringLiteral("cancelled");
    case Code::badURL:
        return QStringLiteral("unsupported URL");
    case Code::secureConnectionFailed:
        return QStringLiteral("A secure connection to the server cannot be made.");
    case Code::unknown:
        break;
    }
    return QStringLiteral("An unknown network error occurred.");
}

TransportError TransportError::fromNetworkError(QNetworkReply::NetworkError error, const QString &message)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return TransportError(Code::cannotConnectToHost);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return TransportError(Code::networkConnectionLost);
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return TransportError(Code::cannotFindHost);
    // The only abort that reaches this point is that of the idle time-out: a stop of the
    // caller's token ends the wait first, and the reply is aborted only afterwards.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportError(Code::timedOut);
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return TransportError(Code::secureConnectionFailed);
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return TransportError(Code::notConnectedToInternet);
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return TransportError(Code::dataNotAllowed);
    case QNetworkReply::ProtocolUnknownError:
        return TransportError(Code::badURL);
    // Every other failure of a connection's socket, told apart only by the socket's message.
    case QNetworkReply::UnknownNetworkError:
        if (meansNoRoute(message))
            return TransportError(Code::notConnectedToInternet);
        return TransportError(Code::unknown, message);
    default:
        return TransportError(Code::unknown, message);
    }
}

} // namespace Pondwick
