// The program as main() builds it (the delegate, the Linux services, the settings, model and search
// window), with a
// saved sign-in and Google's endpoints on the benchmark's server at 127.0.0.1, so that it starts as
// a signed-in user's does and reaches nothing else. Reports its first frame as bare-window does.
// Without the single-instance socket: the benchmark starts it over and over.
//
//   startup-window <server origin> <refresh token>
#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeDrive.h"
#include "FakeOAuth.h"
#include "FirstFrame.h"
#include "OAuth/GoogleAuthManager.h"
#include "OAuth/InMemoryCredentialStore.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationSetup.h"
#include "Shell/LinuxServices.h"
#include "Shell/QuitOnSignals.h"
#include "TestCertificate.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTimer>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

AppEnvironment environmentAt(const QUrl &server, const QString &refreshToken)
{
    // The client and endpoints the benchmark's FakeOAuth serves.
    GoogleOAuthConfig config =
        GoogleOAuthConfig::google(QStringLiteral("fake-client.apps.example"), QStringLiteral("fake-client-secret"));
    config.authorizationEndpoint = server.resolved(QUrl(FakeOAuth::authorizationPath));
    config.tokenEndpoint = server.resolved(QUrl(FakeOAuth::tokenPath));
    config.revocationEndpoint = server.resolved(QUrl(FakeOAuth::revocationPath));

    auto transport = std::make_shared<CurlHTTPTransport>();
    auto auth = std::make_shared<GoogleAuthManager>(
        config, transport, std::make_shared<InMemoryCredentialStore>(refreshToken),
        GoogleAuthManager::defaultSignInTimeout, GoogleAuthManager::currentTime, RetryPolicy::standard(),
        [](QUrl) -> QCoro::Task<bool> { co_return false; });
    auto client =
        std::make_shared<GoogleDriveClient>(transport, auth, server.resolved(QUrl(QString(FakeDrive::apiPath))),
                                            server.resolved(QUrl(QString(FakeDrive::uploadPath))),
                                            GoogleDriveClient::defaultUploadChunkSize, RetryPolicy::standard());

    AppEnvironment environment;
    environment.settingsStore = std::make_shared<InMemorySettingsStore>();
    environment.auth = auth;
    environment.search = client;
    environment.downloads = client;
    environment.uploads = client;
    environment.openURL = [](const QUrl &) { return false; };
    if (const QStringList folders = AppEnvironment::defaultDownloadsFolders(); !folders.isEmpty())
        environment.downloadsFolder = folders.first();
    environment.accountEmail = [client](std::stop_token token) {
        return AppEnvironment::lookUpAccountEmail(client, std::move(token));
    };
    return environment;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    ApplicationSetup::beforeApplication();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ApplicationSetup::describeApplication();
    QuitOnSignals quitOnSignals;
    // The server's certificate, for the transport alone (the only client here).
    CurlHTTPTransport::trustOnly(QByteArray(Test::testCertificatePem));

    AppDelegate delegate(environmentAt(QUrl(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2])),
                         LinuxServices::build());
    delegate.settings();
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (!delegate.finishLaunching()) {
            QCoreApplication::exit(1);
            return;
        }
        // Nothing is drawn before the event loop runs again.
        Bench::reportFirstFrame(dynamic_cast<QQuickWindow *>(&delegate.panelController()->window()));
    });
    return QApplication::exec();
}
