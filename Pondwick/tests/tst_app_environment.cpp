/*
 * Checks how AppEnvironment reveals a saved file, assembles its services from given sources, and
 * looks up the account's e-mail address. The tests keep away from the real desktop: init() diverts
 * file links into m_files, a fake D-Bus object plays the file manager, and live() passes its own
 * files, stores and folders as callables. Qt Test runs init() and cleanup() around every data row,
 * so the process-wide link handler is installed afresh for each one. revealFile() needs a session
 * bus and skips without one.
 */
#include "Drive/GoogleDriveClient.h"
#include "DriveFixture.h"
#include "Model/AppEnvironment.h"
#include "OAuth/InMemoryCredentialStore.h"
#include "Platform/KeychainCredentialStore.h"
#include "Settings/InMemorySettingsStore.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QtTest>

using namespace Pondwick;

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// A file manager on the session bus that records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry for each call, holding that call's whole list, so a size of 1 shows that a single
    // request arrived.
    QList<QStringList> shown;

public slots:
    // The slot's name and parameter types are what a D-Bus caller addresses, so renaming it or
    // changing a parameter makes the call miss this object.
    void ShowItems(const QStringList &uris, const QString &startupID)
    {
        Q_UNUSED(startupID)
        shown.append(uris);
    }
};

const QByteArray usableConfiguration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<plist version=\"1.0\"><dict><key>ClientID</key>"
                                       "<string>client.apps.example</string></dict></plist>\n";
// The key is present but empty: a well-formed list that still yields no services, unlike the row
// whose content is no property list at all.
const QByteArray configurationWithoutID = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<plist version=\"1.0\"><dict><key>ClientID</key>"
                                          "<string></string></dict></plist>\n";

// Catches what the desktop would open for file links.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // init() registers this slot by the string "open", so the compiler does not notice a rename.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class AppEnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void revealFile_data();
    void revealFile();
    void live_data();
    void live();
    void keyringServiceWithoutIdentifier();
    void accountEmailLookup();

private:
    // A member rather than a local, because the link handler keeps pointing at it from init()
    // until cleanup().
    OpenedFiles m_files;
};

void AppEnvironmentTest::init()
{
    m_files.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_files, "open");
}

void AppEnvironmentTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void AppEnvironmentTest::revealFile_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("file manager on the bus") << true;
    QTest::newRow("no file manager") << false;
}

void AppEnvironmentTest::revealFile()
{
    QFETCH(bool, fileManager);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (./dev test provides one)");
    // The row without a file manager proves something only if none is running and none can be
    // started: the bus would launch an activatable service as soon as it is called.
    if (!fileManager && (bus.interface()->isServiceRegistered(fileManagerService) ||
                         bus.interface()->activatableServiceNames().value().contains(fileManagerService)))
        QSKIP("this session has a file manager");

    FakeFileManager manager;
    if (fileManager) {
        // The object goes on the bus before the name is claimed, so a caller that sees the name
        // also finds the object.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(fileManagerService));
    }
    // A failing check returns from the function early. The guard still releases the name, which
    // would otherwise make the next row skip.
    const auto unregister = qScopeGuard([&] {
        if (fileManager) {
            bus.unregisterService(fileManagerService);
            bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        }
    });

    AppEnvironment environment;
    // The space and the # test the encoding. An unescaped # would start a URI fragment, so the
    // request must carry %20 and %23.
    environment.revealFile(QStringLiteral("/home/ann/Downloads/Q3 report #2.pdf"));

    if (fileManager) {
        QTRY_COMPARE(manager.shown.size(), 1);
        QCOMPARE(manager.shown.at(0), QStringList{"file:///home/ann/Downloads/Q3%20report%20%232.pdf"});
        // Gives a mistaken second route, opening the folder as well, time to show up before its
        // absence is checked.
        QTest::qWait(50);
        QVERIFY(m_files.opened.isEmpty());
    } else {
        QTRY_COMPARE(m_files.opened.size(), 1);
        // Without a file manager the containing folder is opened, not the PDF itself.
        QCOMPARE(m_files.opened.at(0), QUrl::fromLocalFile(QStringLiteral("/home/ann/Downloads")));
    }
}

void AppEnvironmentTest::live_data()
{
    QTest::addColumn<QByteArray>("firstFile");  // empty: absent
    QTest::addColumn<QByteArray>("secondFile"); // empty: absent
    QTest::addColumn<bool>("services");
    QTest::newRow("no configuration") << QByteArray() << QByteArray() << false;
    QTest::newRow("configuration without a client ID") << configurationWithoutID << QByteArray() << false;
    QTest::newRow("not a property list") << QByteArray("ClientID=x") << QByteArray() << false;
    QTest::newRow("configuration beside the program") << usableConfiguration << QByteArray() << true;
    QTest::newRow("configuration in the data folder") << QByteArray() << usableConfiguration << true;
    // The first file exists but has no usable ID. It still ends the search, so the good second
    // file does not help and no services are built.
    QTest::newRow("the first file found decides") << configurationWithoutID << usableConfiguration << false;
}

void AppEnvironmentTest::live()
{
    QFETCH(QByteArray, firstFile);
    QFETCH(QByteArray, secondFile);
    QFETCH(bool, services);
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("program/GoogleClient.plist"));
    const QString second = folder.filePath(QStringLiteral("data/GoogleClient.plist"));
    for (const auto &[path, content] : {std::pair{first, firstFile}, std::pair{second, secondFile}}) {
        // The path is still offered to live() below, but nothing exists there.
        if (content.isEmpty())
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The Downloads folder is reached through a symbolic link.
    const QString realDownloads = folder.filePath(QStringLiteral("real-downloads"));
    const QString linkedDownloads = folder.filePath(QStringLiteral("Downloads"));
    QVERIFY(QDir().mkpath(realDownloads));
    QVERIFY(QFile::link(realDownloads, linkedDownloads));

    int keyringOpenings = 0;
    auto settings = std::make_shared<InMemorySettingsStore>();
    AppEnvironment::Sources sources;
    sources.configurationFiles = [&] { return QStringList{first, second}; };
    sources.credentialStore = [&] {
        ++keyringOpenings;
        return std::make_shared<InMemoryCredentialStore>();
    };
    sources.settingsStore = [&] { return settings; };
    // Both folders exist, so the expected result also shows that the earlier entry wins.
    sources.downloadsFolders = [&] { return QStringList{linkedDownloads, folder.path()}; };

    const AppEnvironment environment = AppEnvironment::live(sources);
    QCOMPARE(environment.settingsStore, std::static_pointer_cast<SettingsStore>(settings));
    QCOMPARE(environment.auth != nullptr, services);
    QCOMPARE(environment.search != nullptr, services);
    QCOMPARE(environment.downloads != nullptr, services);
    QCOMPARE(environment.uploads != nullptr, services);
    QCOMPARE(keyringOpenings, services ? 1 : 0); // without a configuration the keyring is never touched
    if (services) {
        // One client plays all three roles.
        auto *client = dynamic_cast<GoogleDriveClient *>(environment.search.get());
        // dynamic_cast gives null for another type. Without this check, three null pointers would
        // compare equal below.
        QVERIFY(client);
        QCOMPARE(dynamic_cast<GoogleDriveClient *>(environment.downloads.get()), client);
        QCOMPARE(dynamic_cast<GoogleDriveClient *>(environment.uploads.get()), client);
        // The link is resolved to its target. The expected path is made canonical too, since the
        // temporary folder may itself lie behind a link.
        QCOMPARE(environment.downloadsFolder, std::optional(QFileInfo(realDownloads).canonicalFilePath()));
    } else {
        QCOMPARE(environment.downloadsFolder, std::nullopt);
        // The lookup stays callable without services and answers with no address.
        QCOMPARE(Test::await(environment.accountEmail({})), std::nullopt);
    }
    QVERIFY(settings->writes().isEmpty());
}

void AppEnvironmentTest::keyringServiceWithoutIdentifier()
{
    // This test program sets no organisation domain, like the program itself.
    QCOMPARE(KeychainCredentialStore::applicationService(), QStringLiteral("Pondwick"));
    // Both names are spelled out because they address the stored keyring entry: with another name
    // the program would look in another place.
    QCOMPARE(KeychainCredentialStore::forApplication().account(), QStringLiteral("google-refresh-token"));
}

void AppEnvironmentTest::accountEmailLookup()
{
    Test::DriveFixture fixture;
    fixture.drive->setEmail(QStringLiteral("ann@example.com"));
    auto client = std::make_shared<GoogleDriveClient>(fixture.client());
    QCOMPARE(Test::await(AppEnvironment::lookUpAccountEmail(client, {})), std::optional<QString>("ann@example.com"));
    // Any failure reads as no address.
    fixture.transport->failures = {TransportError(TransportError::Code::notConnectedToInternet)};
    QCOMPARE(Test::await(AppEnvironment::lookUpAccountEmail(client, {})), std::nullopt);
}

// QDesktopServices belongs to Qt GUI, so this program needs more than the core application object.
QTEST_MAIN(AppEnvironmentTest)
#include "tst_app_environment.moc"
