#pragma once

#include "BenchPages.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeOAuth.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A signed-in user's Drive on 127.0.0.1 for startup-window: the server, the client configuration
// file as make-client-config writes it, and the program's arguments.
namespace Pondwick::Bench {

struct SignedInDrive {
    Test::FakeGoogleServer server{Test::FakeGoogleServer::Scheme::https};
    Test::FakeOAuth oauth{server};
    Test::FakeDrive drive{server};
    QTemporaryDir folder;

    SignedInDrive() { drive.setEmail(QStringLiteral("ada@example.com")); }

    QStringList programArguments()
    {
        const QString refreshToken =
            oauth.grantRefreshToken({GoogleOAuthConfig::metadataReadOnlyScope, GoogleOAuthConfig::readOnlyScope});
        const QString configuration = folder.filePath(QStringLiteral("GoogleClient.plist"));
        const GoogleOAuthConfig config = oauth.config();
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the client configuration");
        file.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>ClientID</key><string>" +
            config.clientID.toUtf8() + "</string><key>ClientSecret</key><string>" +
            config.clientSecret.value_or(QString()).toUtf8() + "</string></dict></plist>\n");
        return {server.baseUrl().toString(), configuration, refreshToken};
    }
};

// On the private X server of ./dev bench the programs draw through xcb; without one, offscreen.
inline bool onPrivateDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") &&
           qEnvironmentVariable("PONDWICK_PRIVATE_DISPLAY") == QLatin1String("1");
}

inline QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       onPrivateDisplay() ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    return environment;
}

} // namespace Pondwick::Bench
