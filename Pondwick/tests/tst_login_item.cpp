/*
 * Checks the autostart entry against real files, then how the settings report its failures and
 * take a chosen download folder. Qt Test calls init and cleanup around every table row, so each
 * one starts with an empty config folder and the original PATH. The programs are small executable
 * files made inside that folder. The entry's status depends on the file, its program and PATH at
 * the moment of asking, so the tests change one of these and ask the same object again.
 */
#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Platform/XdgAutostartLoginItem.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "TestSupport.h"

#include <QDir>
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
    void programAsTheDesktopFindsIt_data();
    void programAsTheDesktopFindsIt();
    void failureBecomesTheProblemText();
    void chooseFolder_data();
    void chooseFolder();

private:
    // Owns the folder on disk: destroying the object deletes it with everything the test put
    // inside.
    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_path; // PATH before the test
};

void LoginItemTest::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    // Set before a test creates its login item, so that the entry lands in the temporary folder
    // and not in the autostart folder of the person running the tests.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    m_path = qgetenv("PATH");
}

void LoginItemTest::cleanup()
{
    qputenv("PATH", m_path);
    m_config.reset();
}

namespace {

// An executable file that stands for a program.
bool makeProgram(const QString &path)
{
    // Opening a file for writing does not create its parent folders, so they are made first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // The execute permission matters: a search along PATH passes over files without it. The steps
    // stop at the first failure, and the file closes when it goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0 &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

void LoginItemTest::autostartEntry_data()
{
    // The folder's name is known only at run time, so "@" holds its place in both columns until
    // the test replaces it.
    QTest::addColumn<QString>("program"); // under the test's folder "@"
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain path") << "@/build/pondwick"
                                << "Exec=\"@/build/pondwick\"";
    // Two layers of escaping. Quoting the argument puts one backslash before each quote and dollar
    // sign, and storing it as a string value doubles that backslash, so the file holds two before
    // each. The percent sign is doubled because a single one would start a field code such as %u.
    QTest::newRow("spaces, quotes, dollar, percent") << "@/My Apps/\"pw\"$HOME%u"
                                                     << "Exec=\"@/My Apps/\\\\\"pw\\\\\"\\\\$HOME%%u\"";
}

void LoginItemTest::autostartEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    program.replace(QLatin1Char('@'), m_config->path());
    exec.replace(QLatin1Char('@'), m_config->path());
    QVERIFY(makeProgram(program));
    // With nothing to find on PATH, the entry must name the program by its full path.
    qputenv("PATH", "/nonexistent");
    XdgAutostartLoginItem item(QStringLiteral("pondwick-test"), program);
    QCOMPARE(item.entryPath(), m_config->path() + QStringLiteral("/autostart/pondwick-test.desktop"));
    QCOMPARE(item.status(), LoginItem::Status::NotRegistered);

    // An empty result means success. The autostart folder does not exist yet in the fresh config
    // folder, so switching on has to create it as well.
    QCOMPARE(item.setEnabled(true), std::nullopt);
    QCOMPARE(item.status(), LoginItem::Status::Enabled);
    QFile entry(item.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    // Compares whole lines, so a stray character before or after the command fails too; the
    // message then shows the complete entry.
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    entry.close();

    // The desktop's own settings switch an entry off by these keys.
    for (const char *off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // Each pass rewrites the entry with a valid command and just one of the two keys, so that
        // key alone explains the changed status.
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\n") + exec.toUtf8() + "\n" + off + "\n");
        entry.close();
        QCOMPARE(item.status(), LoginItem::Status::NotRegistered);
    }

    QCOMPARE(item.setEnabled(false), std::nullopt);
    // Switching off deletes the file, here even one that was rewritten from outside and already
    // counted as off.
    QVERIFY(!QFile::exists(item.entryPath()));
    QCOMPARE(item.setEnabled(false), std::nullopt); // already off: not an error
}

void LoginItemTest::programAsTheDesktopFindsIt_data()
{
    QTest::addColumn<QString>("onPath"); // what PATH finds by the program's name: "this", "another", "nothing"
    QTest::addColumn<QString>("exec");   // "@": the test's folder
    QTest::addColumn<QString>("change"); // after the entry was written
    QTest::addColumn<bool>("on");        // what the switch shows then

    // The short name is allowed only when PATH leads to this very program.
    QTest::newRow("installed on PATH: by name") << "this"
                                                << "Exec=\"pondwick\""
                                                << "" << true;
    QTest::newRow("another copy on PATH: the full path") << "another"
                                                         << "Exec=\"@/build/pondwick\""
                                                         << "" << true;
    QTest::newRow("not on PATH: the full path") << "nothing"
                                                << "Exec=\"@/build/pondwick\""
                                                << "" << true;
    // The entry itself stays as written; the switch shows off because the program it names is
    // gone.
    QTest::newRow("the program removed since") << "nothing"
                                               << "Exec=\"@/build/pondwick\""
                                               << "remove" << false;
    QTest::newRow("the program moved since") << "nothing"
                                             << "Exec=\"@/build/pondwick\""
                                             << "move" << false;
    // The name in the entry is unchanged but now leads to a different file, so the entry no longer
    // starts this program.
    QTest::newRow("PATH finds another program by the name since") << "this"
                                                                  << "Exec=\"pondwick\""
                                                                  << "other first on PATH" << false;
    QTest::newRow("an entry written by hand for another program") << "nothing"
                                                                  << "Exec=\"@/build/pondwick\""
                                                                  << "exec elsewhere" << false;
    // Status goes by the program alone: missing quotes and an extra argument do not turn the
    // switch off.
    QTest::newRow("an entry written by hand, unquoted, with an argument") << "nothing"
                                                                          << "Exec=\"@/build/pondwick\""
                                                                          << "exec unquoted" << true;
}

// Works in three stages: lay out the files and PATH, switch on and check the command written, then
// apply the change and ask for the status again.
void LoginItemTest::programAsTheDesktopFindsIt()
{
    QFETCH(QString, onPath);
    QFETCH(QString, exec);
    QFETCH(QString, change);
    QFETCH(bool, on);
    const QString root = m_config->path();
    exec.replace(QLatin1Char('@'), root);
    const QString program = root + QStringLiteral("/build/pondwick");
    QVERIFY(makeProgram(program));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/bin")));
    // Made for every table row, but outside PATH until the change that puts its folder first.
    QVERIFY(makeProgram(root + QStringLiteral("/other/pondwick")));
    // A link, so the path found differs as text from the program's own. The two count as the same
    // only if the link is followed.
    if (onPath == QLatin1String("this"))
        QVERIFY(QFile::link(program, root + QStringLiteral("/bin/pondwick")));
    else if (onPath == QLatin1String("another"))
        QVERIFY(makeProgram(root + QStringLiteral("/bin/pondwick")));
    // Replaces PATH as a whole, so a copy installed on the machine cannot be found and change the
    // outcome.
    qputenv("PATH", (root + QStringLiteral("/bin:/nonexistent")).toUtf8());

    XdgAutostartLoginItem item(QStringLiteral("pondwick-test"), program);
    QCOMPARE(item.setEnabled(true), std::nullopt);
    QFile entry(item.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    entry.close();
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('|'))));
    // Every table row is on at this point, so an off at the end comes from the change alone.
    QCOMPARE(item.status(), LoginItem::Status::Enabled);

    // Truncating drops every key of the entry written before, so the status afterwards rests on
    // the given command only.
    const auto writeExec = [&](const QString &line) {
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\n" + line.toUtf8() + "\n");
        entry.close();
    };
    if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(program));
    } else if (change == QLatin1String("move")) {
        QVERIFY(QFile::rename(program, root + QStringLiteral("/build/pondwick-old")));
    } else if (change == QLatin1String("other first on PATH")) {
        // The folder with the link stays on PATH in second place; the first match wins, so the
        // name now leads to the other program.
        qputenv("PATH", (root + QStringLiteral("/other:") + root + QStringLiteral("/bin")).toUtf8());
    } else if (change == QLatin1String("exec elsewhere")) {
        writeExec(QStringLiteral("Exec=") + root + QStringLiteral("/other/pondwick"));
    } else if (change == QLatin1String("exec unquoted")) {
        writeExec(QStringLiteral("Exec=") + program + QStringLiteral(" --show-settings"));
    }
    QCOMPARE(item.status(), on ? LoginItem::Status::Enabled : LoginItem::Status::NotRegistered);
}

// Follows a failure from the login item into the settings: the setter returns nothing, and the
// text and status carry the outcome.
void LoginItemTest::failureBecomesTheProblemText()
{
    // The autostart "folder" is a file, so the entry cannot be written.
    QFile blocker(m_config->path() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    AppSettings::Services services;
    // The fake keeps the settings from grabbing a real shortcut, which this test has no display
    // for.
    services.monitor = std::make_unique<FakeGlobalShortcutMonitor>();
    const QString program = m_config->path() + QStringLiteral("/build/pondwick");
    // The program exists from the start, so the blocked folder is the only cause of the failure.
    QVERIFY(makeProgram(program));
    services.loginItem = std::make_unique<XdgAutostartLoginItem>(QStringLiteral("pondwick-test"), program);
    AppSettings settings(std::make_shared<InMemorySettingsStore>(), std::move(services));
    settings.setOpensAtLogin(true);
    // Only the fixed opening is compared, because the reason that follows can differ between
    // systems.
    QVERIFY2(settings.loginItemProblem().startsWith(QStringLiteral("The desktop did not accept the change: ")),
             qPrintable(settings.loginItemProblem()));
    // The status shows the entry as it is on disk, not the wish to switch it on.
    QCOMPARE(settings.loginItemStatus(), LoginItem::Status::NotRegistered);

    // Frees the name, so that the second attempt can create a real folder there.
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
    // A problem is expected here because the one present at the start stays.
    QTest::newRow("cancelled") << "" << false << true;
    QTest::newRow("folder that does not exist") << "missing" << false << true;
}

// Runs the choice with a dialog that answers at once, and checks the return value, the signal, the
// stored value and the problem text together.
void LoginItemTest::chooseFolder()
{
    QFETCH(QString, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, problem);
    QTemporaryDir downloads;
    const QString existing = downloads.path();
    // The missing folder is an absolute path below a real one, so its absence is the only thing
    // wrong with it.
    const QString path = answer == QLatin1String("existing")  ? existing
                         : answer == QLatin1String("missing") ? existing + QStringLiteral("/gone")
                                                              : QString();

    auto store = std::make_shared<InMemorySettingsStore>();
    // A stored value that cannot be used gives a problem text to start with.
    store->setValue(SettingsKeys::downloadFolderBookmark, QStringLiteral("not/absolute"));
    AppSettings::Services services;
    services.monitor = std::make_unique<FakeGlobalShortcutMonitor>();
    // An empty optional is how the dialog reports a cancel. The captured path lives in the lambda
    // and not in the coroutine, so the lambda must outlive the task it returns.
    services.folderDialog = [path](FolderDialogRequest) -> QCoro::Task<std::optional<QString>> {
        co_return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    AppSettings settings(store, std::move(services));
    const QString problemBefore = settings.folderProblem();
    QCOMPARE(problemBefore, QStringLiteral("The app lost access to the chosen folder. Choose it again."));
    // Attached after construction, so only changes made by the choice are counted.
    QSignalSpy folderChanges(&settings, &AppSettings::chosenFolderChanged);

    QCOMPARE(Test::await(settings.chooseFolder()), chosen);
    // After a cancel or a missing folder no folder is in use, since the stored one could not be
    // used either.
    QCOMPARE(settings.chosenFolder(), chosen ? existing : QString());
    QCOMPARE(folderChanges.size(), chosen ? 1 : 0);
    // Only a usable choice overwrites the store; otherwise even the unusable old value stays.
    QCOMPARE(store->value(SettingsKeys::downloadFolderBookmark).toString(),
             chosen ? existing : QStringLiteral("not/absolute"));
    QCOMPARE(!settings.folderProblem().isEmpty(), problem);
    if (answer.isEmpty())
        QCOMPARE(settings.folderProblem(), problemBefore);                           // cancelling changes nothing
    QCOMPARE(settings.downloadPlace(), AppSettings::DownloadPlace::DownloadsFolder); // the pane sets the place
}

QTEST_GUILESS_MAIN(LoginItemTest)
#include "tst_login_item.moc"
