#include "Shell/LaunchRequest.h"
#include "Shell/SingleInstance.h"

#include "TestSupport.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Pondwick;
using Kind = LaunchRequest::Kind;

namespace {

// Leaves in `folder` what an instance killed by the system leaves: its lock, naming a process that
// is gone, and its socket file, with nobody listening.
bool leaveCrashedInstance(const QString &folder, const QString &socketPath)
{
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(folder + QStringLiteral("/instance.lock"));
        lock.setStaleLockTime(0);
        bool locked = lock.tryLock(0);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        _exit(locked && bound ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestFromArguments_data();
    void requestFromArguments();
    void decode_data();
    void decode();
    void privateFolder_data();
    void privateFolder();

    void laterLaunchesHandOver_data();
    void laterLaunchesHandOver();
    void crashedInstanceIsReplaced();
    void garbageIsIgnored_data();
    void garbageIsIgnored();
    void onlyOneClaims();
    void signalsEndTheProgramCleanly_data();
    void signalsEndTheProgramCleanly();

private:
    // A program run with a throwaway home and runtime folder; -1 when it did not end in time.
    int run(const QStringList &arguments, const QString &workingFolder = {});
    QProcessEnvironment childEnvironment() const;

    std::unique_ptr<QTemporaryDir> root;
    QString folder; // the instance's private folder
};

void SingleInstanceTest::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(root->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("files")));
    folder = SingleInstance::privateFolder(root->filePath(QStringLiteral("runtime")));
    QVERIFY(!folder.isEmpty());
}

void SingleInstanceTest::cleanup()
{
    root.reset();
}

QProcessEnvironment SingleInstanceTest::childEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HOME"), root->filePath(QStringLiteral("home")));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    // Shown nowhere: the program only has to start and end.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

int SingleInstanceTest::run(const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    process.setWorkingDirectory(workingFolder.isEmpty() ? root->path() : workingFolder);
    process.start(QStringLiteral(PONDWICK_PROGRAM), arguments);
    // The event loop keeps running meanwhile, so that this process's server answers.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void SingleInstanceTest::requestFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("nothing: reopen") << QStringList() << int(Kind::reopen) << QStringList();
    QTest::newRow("paths in order") << QStringList{QStringLiteral("b.txt"), QStringLiteral("/data/a.pdf")}
                                    << int(Kind::open)
                                    << QStringList{QStringLiteral("/home/me/b.txt"), QStringLiteral("/data/a.pdf")};
    QTest::newRow("a file URL") << QStringList{QStringLiteral("file:///data/My%20Plan.pdf")} << int(Kind::open)
                                << QStringList{QStringLiteral("/data/My Plan.pdf")};
    QTest::newRow("dots cleaned") << QStringList{QStringLiteral("../x/./y.txt")} << int(Kind::open)
                                  << QStringList{QStringLiteral("/home/x/y.txt")};
    // No option changes what the program does, and only local files count.
    QTest::newRow("options and web links ignored")
        << QStringList{QStringLiteral("--settings"), QStringLiteral("-platform"), QStringLiteral("https://x.org/a"),
                       QStringLiteral("file://server/share/a")}
        << int(Kind::reopen) << QStringList();
    QTest::newRow("the desktop entry's Settings action")
        << QStringList{QStringLiteral("--show-settings")} << int(Kind::settings) << QStringList();
    QTest::newRow("files before the settings")
        << QStringList{QStringLiteral("--show-settings"), QStringLiteral("a.txt")} << int(Kind::open)
        << QStringList{QStringLiteral("/home/me/a.txt")};
}

void SingleInstanceTest::requestFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QStringList, files);
    const auto request = LaunchRequest::fromArguments(arguments, QStringLiteral("/home/me"));
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.files, files);
    // What one launch sends, the running one reads back (the paths here need not exist).
    if (request.kind != Kind::open)
        QCOMPARE(LaunchRequest::decode(request.encode()), std::optional(request));
}

void SingleInstanceTest::decode_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("files"); // names in the test's folder

    QTest::newRow("reopen") << QByteArray(R"({"request":"reopen"})") << true << QStringList();
    QTest::newRow("open") << QByteArray(R"({"request":"open","files":["@/one","@/two"]})") << true
                          << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("missing files dropped")
        << QByteArray(R"({"request":"open","files":["@/gone","@/two"]})") << true << QStringList{QStringLiteral("two")};
    QTest::newRow("relative and unclean paths dropped")
        << QByteArray(R"({"request":"open","files":["one","@/../files/one"]})") << false << QStringList();
    QTest::newRow("empty") << QByteArray() << false << QStringList();
    QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 10) << false << QStringList();
    QTest::newRow("an array") << QByteArray(R"(["reopen"])") << false << QStringList();
    QTest::newRow("unknown request") << QByteArray(R"({"request":"quit"})") << false << QStringList();
    QTest::newRow("extra member") << QByteArray(R"({"request":"reopen","x":1})") << false << QStringList();
    QTest::newRow("settings with files") << QByteArray(R"({"request":"settings","files":["@/one"]})") << false
                                         << QStringList();
    QTest::newRow("files not a list") << QByteArray(R"({"request":"open","files":"@/one"})") << false << QStringList();
    QTest::newRow("a file not text") << QByteArray(R"({"request":"open","files":["@/one",7]})") << false
                                     << QStringList();
    QTest::newRow("too long") << (QByteArray(R"({"request":"reopen","pad":")") +
                                  QByteArray(LaunchRequest::maxMessageSize, 'x') + QByteArray(R"("})"))
                              << false << QStringList();
}

void SingleInstanceTest::decode()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, valid);
    QFETCH(QStringList, files);
    const QString base = root->filePath(QStringLiteral("files"));
    for (const char *name : {"one", "two"}) {
        QFile file(base + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    message.replace("@", QFile::encodeName(base));

    const auto request = LaunchRequest::decode(message);
    QCOMPARE(bool(request), valid);
    if (!request)
        return;
    QStringList expected;
    for (const auto &name : files)
        expected.append(base + QLatin1Char('/') + name);
    QCOMPARE(request->files, expected);
    QCOMPARE(request->kind, files.isEmpty() ? Kind::reopen : Kind::open);
}

void SingleInstanceTest::privateFolder_data()
{
    QTest::addColumn<QString>("before"); // what stands at the folder's place
    QTest::addColumn<bool>("usable");

    QTest::newRow("nothing yet") << QString() << true;
    QTest::newRow("open to others: closed") << QStringLiteral("folder 0755") << true;
    QTest::newRow("a link") << QStringLiteral("link") << false;
    QTest::newRow("a file") << QStringLiteral("file") << false;
}

void SingleInstanceTest::privateFolder()
{
    QFETCH(QString, before);
    QFETCH(bool, usable);
    const QString parent = root->filePath(QStringLiteral("parent"));
    QVERIFY(QDir().mkpath(parent));
    const QString place = parent + QStringLiteral("/pondwick");
    if (before == QLatin1String("folder 0755")) {
        QVERIFY(QDir().mkpath(place));
        QVERIFY(::chmod(QFile::encodeName(place).constData(), 0755) == 0);
    } else if (before == QLatin1String("link")) {
        QVERIFY(QFile::link(root->filePath(QStringLiteral("files")), place));
    } else if (before == QLatin1String("file")) {
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QString made = SingleInstance::privateFolder(parent);
    QCOMPARE(made.isEmpty(), !usable);
    if (!usable)
        return;
    QCOMPARE(made, place);
    struct stat status {};
    QVERIFY(::lstat(QFile::encodeName(made).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, 0700u);
}

void SingleInstanceTest::laterLaunchesHandOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("no files: reopen") << QStringList() << int(Kind::reopen) << QStringList();
    QTest::newRow("the settings") << QStringList{QStringLiteral("--show-settings")} << int(Kind::settings)
                                  << QStringList();
    QTest::newRow("files in order, missing ones dropped")
        << QStringList{QStringLiteral("two"), QStringLiteral("missing"), QStringLiteral("file://@/one")}
        << int(Kind::open) << QStringList{QStringLiteral("two"), QStringLiteral("one")};
}

void SingleInstanceTest::laterLaunchesHandOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QStringList, files);
    const QString base = root->filePath(QStringLiteral("files"));
    for (const char *name : {"one", "two"}) {
        QFile file(base + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    arguments.replaceInStrings(QStringLiteral("@"), base);

    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);

    // The program itself, launched again: it hands over and ends without a window.
    QCOMPARE(run(arguments, base), 0);
    QTRY_COMPARE(requests.size(), 1);
    const auto request = requests.at(0).at(0).value<LaunchRequest>();
    QCOMPARE(int(request.kind), kind);
    QStringList expected;
    for (const auto &name : files)
        expected.append(base + QLatin1Char('/') + name);
    QCOMPARE(request.files, expected);
}

void SingleInstanceTest::crashedInstanceIsReplaced()
{
    SingleInstance probe(folder);
    QVERIFY(leaveCrashedInstance(folder, probe.socketPath()));
    QVERIFY(QFileInfo::exists(probe.socketPath()));

    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);
    QCOMPARE(run({}), 0);
    QTRY_COMPARE(requests.size(), 1);
}

void SingleInstanceTest::garbageIsIgnored_data()
{
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("noise") << QByteArrayLiteral("\x01\x02 not a request \xfe");
    QTest::newRow("cut short") << QByteArray(R"({"request":"reo)");
    QTest::newRow("oversized") << QByteArray(LaunchRequest::maxMessageSize + 10, '{');
    QTest::newRow("nothing") << QByteArray();
}

void SingleInstanceTest::garbageIsIgnored()
{
    QFETCH(QByteArray, message);
    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);

    QLocalSocket sender;
    sender.connectToServer(running.socketPath());
    QVERIFY(sender.waitForConnected(5000));
    sender.write(message);
    QVERIFY(QTest::qWaitFor(
        [&] { return sender.bytesToWrite() == 0 || sender.state() != QLocalSocket::ConnectedState; }, 10000));
    sender.disconnectFromServer();
    QTRY_VERIFY(sender.state() == QLocalSocket::UnconnectedState);

    // Still serving: a real launch after the garbage is heard, and only it.
    QCOMPARE(run({}), 0);
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).value<LaunchRequest>().kind, Kind::reopen);
}

void SingleInstanceTest::onlyOneClaims()
{
    SingleInstance first(folder);
    SingleInstance second(folder);
    QVERIFY(first.claim());
    QVERIFY(!second.claim());
}

void SingleInstanceTest::signalsEndTheProgramCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void SingleInstanceTest::signalsEndTheProgramCleanly()
{
    QFETCH(int, signal);
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.setWorkingDirectory(root->path());
    program.start(QStringLiteral(PONDWICK_PROGRAM), {});
    QVERIFY(program.waitForStarted(10000));
    const QString socket = SingleInstance(folder).socketPath();
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 20000));

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // It ended through its own path: the socket it listened on is gone with it.
    QVERIFY(!QFileInfo::exists(socket));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<LaunchRequest>();
    SingleInstanceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
