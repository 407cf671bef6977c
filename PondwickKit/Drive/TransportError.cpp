/*
 * Gives a transport failure its texts: the message passed in, or a standard English sentence for
 * the code when that message is empty.
 */
#include "TransportError.h"

namespace Pondwick {

// The members are initialised in the order the class declares them, so m_message must stay
// declared before m_what, which is made from it. m_what keeps the UTF-8 bytes alive for the raw
// pointer that what() returns.
TransportError::TransportError(Code code, QString message)
    : m_code(code), m_message(message.isEmpty() ? standardMessage(code) : std::move(message)),
      m_what(m_message.toUtf8())
{
}

QString TransportError::standardMessage(Code code)
{
    // There is no default label, so a compiler can warn about a code added without a sentence. The
    // unknown code leaves the switch and gets the sentence below.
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

} // namespace Pondwick
