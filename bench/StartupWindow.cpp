// The program as main() builds it (the delegate, the Linux services, the settings, model and search
// window), with a saved sign-in and Google's servers at the benchmark's on 127.0.0.1, so that it
// starts as a signed-in user's does and reaches nothing else. Reports its first frame as
// bare-window does.
// Without the single-instance socket: the benchmark starts it over and over.
//
//   startup-window <server origin> <client configuration file> <refresh token>
#include "Drive/CurlHTTPTransport.h"
#include "FakeDrive.h"
#include "FakeOAuth.h"
#include "FirstFrame.h"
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

// The environment as the program builds it, from a client configuration file, with the saved
// sign-in in memory and every one of Google's servers at the benchmark's.
AppEnvironment environmentAt(const QUrl &server, const QString &configuration, const QString &refreshToken)
{
    AppEnvironment::Sources sources;
    sources.configurationFiles = [configuration] { return QStringList{configuration}; };
    sources.credentialStore = [refreshToken] { return std::make_shared<InMemoryCredentialStore>(refreshToken); };
    sources.settingsStore = [] { return std::make_shared<InMemorySettingsStore>(); };
    sources.servers = {server.resolved(QUrl(FakeOAuth::authorizationPath)), server.resolved(QUrl(FakeOAuth::tokenPath)),
                       server.resolved(QUrl(FakeOAuth::revocationPath)),
                       server.resolved(QUrl(QString(FakeDrive::apiPath))),
                       server.resolved(QUrl(QString(FakeDrive::uploadPath)))};
    AppEnvironment environment = AppEnvironment::live(sources);
    environment.openURL = [](const QUrl &) { return false; };
    return environment;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    ApplicationSetup::beforeApplication();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ApplicationSetup::describeApplication();
    QuitOnSignals quitOnSignals;
    // The server's certificate, for the transport alone (the only client here).
    CurlHTTPTransport::trustOnly(QByteArray(Test::testCertificatePem));

    AppDelegate delegate(environmentAt(QUrl(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2]),
                                       QString::fromLocal8Bit(argv[3])),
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
