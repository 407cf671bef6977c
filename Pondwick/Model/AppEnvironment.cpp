/*
 * Builds the services and desktop hooks that the app model reaches the outside world through.
 * live() clears old temporary downloads, creates the settings store and looks for a client
 * configuration; without one it returns at that point. Otherwise one transport is shared by the
 * sign-in manager and the Drive client, and the client also holds the manager. The remaining
 * functions are the default hooks, each usable without a prior call to live().
 */
#include "Model/AppEnvironment.h"

#include "Async/Settled.h"
#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "Drive/TemporaryDownloads.h"
#include "OAuth/GoogleAuthManager.h"
#include "OAuth/GoogleOAuthConfig.h"
#include "OAuth/InMemoryCredentialStore.h"
#include "Settings/QSettingsStore.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace Pondwick {

namespace {

constexpr int fileManagerTimeout = 5000; // ms; the file manager may have to start first

// The fallback of revealInFileManager: for /home/a/x.pdf it opens /home/a, with no file selected.
void openFolderOf(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

QStringList AppEnvironment::defaultConfigurationFiles()
{
    // applicationDirPath() needs the QCoreApplication to exist; before that it returns an empty
    // string and the first candidate would be wrong.
    const QString name = QStringLiteral("GoogleClient.plist");
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + name,
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Pondwick/") +
                name};
}

QStringList AppEnvironment::defaultDownloadsFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
}

QString AppEnvironment::defaultTemporaryDownloads()
{
    return CurlHTTPTransport::defaultDownloadFolder();
}

AppEnvironment::GoogleServers AppEnvironment::GoogleServers::google()
{
    // Just the three endpoints are read from this configuration, so both arguments stay empty.
    const GoogleOAuthConfig google = GoogleOAuthConfig::google({}, {});
    return {google.authorizationEndpoint, google.tokenEndpoint, google.revocationEndpoint,
            GoogleDriveClient::defaultBaseURL(), GoogleDriveClient::defaultUploadBaseURL()};
}

AppEnvironment AppEnvironment::live(const Sources &sources)
{
    const QString temporaryDownloads = sources.temporaryDownloads();
    // Comes before the transport is created, while this run has no downloads of its own in the
    // folder, and happens without a configuration too.
    TemporaryDownloads::removeLeftovers(temporaryDownloads);
    AppEnvironment environment;
    environment.settingsStore = sources.settingsStore ? sources.settingsStore() : std::make_shared<QSettingsStore>();

    std::optional<GoogleOAuthConfig> config;
    for (const auto &file : sources.configurationFiles()) {
        if (QFileInfo::exists(file)) {
            config = GoogleOAuthConfig::fromPropertyList(file);
            // The search ends at the first file that exists, whatever reading it gives, so a later
            // candidate never stands in for an unreadable one.
            break;
        }
    }
    // The empty auth pointer is what makes AppModel report a missing configuration.
    if (!config)
        return environment;
    // The endpoints from the sources replace those of the configuration, so the sign-in and the
    // Drive client follow the same GoogleServers value.
    config->authorizationEndpoint = sources.servers.authorization;
    config->tokenEndpoint = sources.servers.token;
    config->revocationEndpoint = sources.servers.revocation;

    auto transport = std::make_shared<CurlHTTPTransport>(temporaryDownloads);
    // Without the keyring the shell gives, a sign-in lasts as long as the program runs.
    auto store = sources.credentialStore ? sources.credentialStore() : std::make_shared<InMemoryCredentialStore>();
    auto auth = std::make_shared<GoogleAuthManager>(
        *config, transport, std::move(store), GoogleAuthManager::defaultSignInTimeout, GoogleAuthManager::currentTime,
        RetryPolicy::standard(), [](QUrl url) -> QCoro::Task<bool> { co_return openInBrowser(url); });
    auto client =
        std::make_shared<GoogleDriveClient>(transport, auth, sources.servers.drive, sources.servers.driveUpload,
                                            GoogleDriveClient::defaultUploadChunkSize, RetryPolicy::standard());
    environment.auth = auth;
    environment.search = client;
    environment.downloads = client;
    environment.uploads = client;

    const QStringList folders = sources.downloadsFolders();
    if (!folders.isEmpty()) {
        const QFileInfo folder(folders.first());
        // canonicalFilePath() resolves links but is empty for a folder that does not exist, in
        // which case the plain absolute path is kept.
        const QString resolved = folder.canonicalFilePath();
        environment.downloadsFolder = resolved.isEmpty() ? folder.absoluteFilePath() : resolved;
    }

    // Each call asks Drive again; any failure reads as no address.
    environment.accountEmail = [client](std::stop_token token) -> QCoro::Task<std::optional<QString>> {
        // This lambda is not a coroutine itself: a coroutine would reach its capture through the
        // lambda object, which may be gone after a wait. The called function keeps its own copy of
        // the client in its frame.
        return lookUpAccountEmail(client, std::move(token));
    };
    return environment;
}

QCoro::Task<std::optional<QString>> AppEnvironment::lookUpAccountEmail(std::shared_ptr<GoogleDriveClient> client,
                                                                       std::stop_token token)
{
    // The settled value is an optional inside an optional: the outer one is empty after a failure,
    // the inner one when there is no address. value_or folds both into none.
    co_return (co_await settled(client->accountEmail(token))).value.value_or(std::nullopt);
}

bool AppEnvironment::openInBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QCoro::Task<std::optional<QString>> AppEnvironment::noAccountEmail(std::stop_token)
{
    co_return std::nullopt;
}

void AppEnvironment::revealInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous, so that a slow file manager never freezes the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, fileManagerTimeout));
    // The path is captured by value because the reply comes after this function has returned. No
    // answer within the timeout counts as an error as well, and then the folder opens.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            openFolderOf(path);
        // The watcher has no parent, so it must delete itself; deleteLater() waits until its own
        // signal has been delivered.
        finished->deleteLater();
    });
}

void AppEnvironment::announceNothing(const QString &)
{
}

} // namespace Pondwick
