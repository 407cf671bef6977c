#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Platform/XdgAutostartLoginItem.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;

// The autostart entry in a private config folder, and the choice of the download folder.
class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void autostartEntry_data();
    void autostartEntry();
    void failureBecomesTheProblemText();
    void chooseFolder_data();
    void chooseFolder();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void LoginItemTest::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void LoginItemTest::cleanup()
{
    m_config.reset();
}

void LoginItemTest::autostartEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain path") << "/usr/bin/pondwick"
                                << "Exec=\"/usr/bin/pondwick\"";
    QTest::newRow("spaces, quotes, dollar, percent") << "/opt/My Apps/\"pw\"$HOME%u"
                                                     << "Exec=\"/opt/My Apps/\\\\\"pw\\\\\"\\\\$HOME%%u\"";
}

void LoginItemTest::autostartEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    XdgAutostartLoginItem item(QStringLiteral("pondwick-test"), program);
    QCOMPARE(item.entryPath(), m_config->path() + QStringLiteral("/autostart/pondwick-test.desktop"));
    QCOMPARE(item.status(), LoginItem::Status::NotRegistered);

    QCOMPARE(item.setEnabled(true), std::nullopt);
    QCOMPARE(item.status(), LoginItem::Status::Enabled);
    QFile entry(item.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    entry.close();

    // The desktop's own settings switch an entry off by these keys.
    for (const char *off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\n") + off + "\n");
        entry.close();
        QCOMPARE(item.status(), LoginItem::Status::NotRegistered);
    }

    QCOMPARE(item.setEnabled(false), std::nullopt);
    QVERIFY(!QFile::exists(item.entryPath()));
    QCOMPARE(item.setEnabled(false), std::nullopt); // already off: not an error
}

void LoginItemTest::failureBecomesTheProblemText()
{
    // The autostart "folder" is a file, so the entry cannot be written.
    QFile blocker(m_config->path() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    AppSettings::Services services;
    services.monitor = std::make_unique<FakeGlobalShortcutMonitor>();
    services.loginItem = std::make_unique<XdgAutostartLoginItem>(QStringLiteral("pondwick-test"), "/usr/bin/pondwick");
    AppSettings settings(std::make_shared<InMemorySettingsStore>(), std::move(services));
    settings.setOpensAtLogin(true);
    QVERIFY2(settings.loginItemProblem().startsWith(QStringLiteral("The desktop did not accept the change: ")),
             qPrintable(settings.loginItemProblem()));
    QCOMPARE(settings.loginItemStatus(), LoginItem::Status::NotRegistered);

    QVERIFY(blocker.remove());
    settings.setOpensAtLogin(true);
    QCOMPARE(settings.loginItemProblem(), QString()); // a success clears it
    QCOMPARE(settings.loginItemStatus(), LoginItem::Status::Enabled);
}

void LoginItemTest::chooseFolder_data()
{
    QTest::addColumn<QString>("answer"); // "" = the user cancels
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("problem");
    QTest::newRow("existing folder") << "existing" << true << false;
    QTest::newRow("cancelled") << "" << false << true;
    QTest::newRow("folder that does not exist") << "missing" << false << true;
}

void LoginItemTest::chooseFolder()
{
    QFETCH(QString, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, problem);
    QTemporaryDir downloads;
    const QString existing = downloads.path();
    const QString path = answer == QLatin1String("existing")  ? existing
                         : answer == QLatin1String("missing") ? existing + QStringLiteral("/gone")
                                                              : QString();

    auto store = std::make_shared<InMemorySettingsStore>();
    // A stored value that cannot be used gives a problem text to start with.
    store->setValue(SettingsKeys::downloadFolderBookmark, QStringLiteral("not/absolute"));
    AppSettings::Services services;
    services.monitor = std::make_unique<FakeGlobalShortcutMonitor>();
    services.folderDialog = [path](FolderDialogRequest) -> QCoro::Task<std::optional<QString>> {
        co_return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    AppSettings settings(store, std::move(services));
    const QString problemBefore = settings.folderProblem();
    QCOMPARE(problemBefore, QStringLiteral("The app lost access to the chosen folder. Choose it again."));
    QSignalSpy folderChanges(&settings, &AppSettings::chosenFolderChanged);

    QCOMPARE(Test::await(settings.chooseFolder()), chosen);
    QCOMPARE(settings.chosenFolder(), chosen ? existing : QString());
    QCOMPARE(folderChanges.size(), chosen ? 1 : 0);
    QCOMPARE(store->value(SettingsKeys::downloadFolderBookmark).toString(),
             chosen ? existing : QStringLiteral("not/absolute"));
    QCOMPARE(!settings.folderProblem().isEmpty(), problem);
    if (answer.isEmpty())
        QCOMPARE(settings.folderProblem(), problemBefore);                           // cancelling changes nothing
    QCOMPARE(settings.downloadPlace(), AppSettings::DownloadPlace::DownloadsFolder); // the pane sets the place
}

QTEST_GUILESS_MAIN(LoginItemTest)
#include "tst_login_item.moc"
