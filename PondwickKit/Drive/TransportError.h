#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Pondwick {

// A failure of the HTTP transport below the HTTP level, with the codes the callers tell apart.
class TransportError : public std::exception {
public:
    enum class Code {
        notConnectedToInternet,
        networkConnectionLost,
        cannotFindHost,
        cannotConnectToHost,
        dnsLookupFailed,
        dataNotAllowed,
        internationalRoamingOff,
        timedOut,
        cancelled,
        badURL,
        secureConnectionFailed,
        unknown,
    };

    // An empty message takes the standard sentence of the code.
    explicit TransportError(Code code, QString message = {});

    Code code() const { return m_code; }
    const QString &localizedDescription() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    static QString standardMessage(Code code);

private:
    Code m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace Pondwick
