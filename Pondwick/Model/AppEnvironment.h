#pragma once

#include "Drive/DriveServices.h"
#include "OAuth/AuthManaging.h"
#include "OAuth/CredentialStore.h"
#include "Settings/SettingsStore.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Pondwick {

// Everything outside the program's own state that the app model reaches: the sign-in manager, the
// three roles of the Drive client, the Downloads folder, the account's address, the preferences
// store and three desktop hooks. Members left as they are keep the defaults below.
struct AppEnvironment {
    // Opens a link in the default browser; true when the desktop opened it.
    using OpenURL = std::function<bool(const QUrl &url)>;
    // The signed-in account's address; none when it cannot be had. Never throws.
    using AccountEmailLookup = std::function<QCoro::Task<std::optional<QString>>(std::stop_token token)>;
    // Takes a local file's absolute path.
    using FileHook = std::function<void(const QString &path)>;

    std::shared_ptr<AuthManaging> auth; // none without a client configuration
    std::shared_ptr<DriveSearchService> search;
    OpenURL openURL = openInBrowser;
    std::shared_ptr<DriveDownloadService> downloads;
    std::shared_ptr<DriveUploadService> uploads;
    std::optional<QString> downloadsFolder; // absolute, links resolved
    AccountEmailLookup accountEmail = noAccountEmail;
    std::shared_ptr<SettingsStore> settingsStore;
    FileHook revealFile = revealInFileManager;
    FileHook announceDownload = announceNothing;

    // Google's servers: the sign-in's three endpoints and the Drive API's two roots.
    struct GoogleServers {
        QUrl authorization;
        QUrl token;
        QUrl revocation;
        QUrl drive;
        QUrl driveUpload;

        static GoogleServers google();
    };

    // Where live() looks; each member has the program's default but the keyring, which the shell
    // gives (LinuxServices).
    struct Sources {
        // Candidate paths of the client configuration, in order; the first that exists is read.
        std::function<QStringList()> configurationFiles = defaultConfigurationFiles;
        // The store of the saved sign-in, opened only with a configuration; in memory when empty.
        std::function<std::shared_ptr<CredentialStore>()> credentialStore;
        // The preferences (QSettings) when empty.
        std::function<std::shared_ptr<SettingsStore>()> settingsStore;
        // The user's Downloads folders, the preferred first.
        std::function<QStringList()> downloadsFolders = defaultDownloadsFolders;
        // The private folder the transport writes downloads into.
        std::function<QString()> temporaryDownloads = defaultTemporaryDownloads;
        // Where the sign-in and the Drive client send their requests.
        GoogleServers servers = GoogleServers::google();
    };

    // The program's environment: with a readable client configuration, one transport, one keyring
    // store, one sign-in manager and one Drive client serving all three roles; without one, no
    // services and no Downloads folder, and the keyring is never touched. Earlier runs' leftover
    // temporary downloads are removed first.
    static AppEnvironment live(const Sources &sources);

    // "GoogleClient.plist" next to the program, then in the user's data folder (~/.local/share/Pondwick).
    static QStringList defaultConfigurationFiles();
    static QStringList defaultDownloadsFolders();
    static QString defaultTemporaryDownloads();

    static bool openInBrowser(const QUrl &url);
    static QCoro::Task<std::optional<QString>> noAccountEmail(std::stop_token token);
    static QCoro::Task<std::optional<QString>> lookUpAccountEmail(std::shared_ptr<class GoogleDriveClient> client,
                                                                  std::stop_token token);
    // Asks the desktop's file manager to show the file selected; without one that answers, opens
    // the folder that holds it.
    static void revealInFileManager(const QString &path);
    // Linux desktops have no announcement of finished downloads.
    static void announceNothing(const QString &path);
};

} // namespace Pondwick
