/*
 * Tests how a launch of the program is understood, handed to a copy already running, or turned
 * down. Parsing, encoding, batching and the private folder are tested by direct calls. The other
 * tests start the real program as a child process, and in the hand-over tests a SingleInstance in
 * this process plays the running copy, claimed first and then listening. Both sides meet because
 * the child gets the same runtime folder that init used for the instance. The event loop here has
 * to keep turning while such a child runs, since the server that answers it lives on this thread.
 * Every data row starts from a fresh temporary tree.
 */
#include "Shell/LaunchRequest.h"
#include "Shell/SingleInstance.h"

#include "TestSupport.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Test columns are stored by meta type, so the enum is declared as one before addColumn and QFETCH
// use it. The macro specialises a Qt template and must stand outside every namespace, hence the
// full name.
Q_DECLARE_METATYPE(Pondwick::CommandLine::Action)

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
    // A lock file names the process that took it, and this process stays alive, so a lock taken
    // here would count as held. The child takes it instead and is reaped before the function
    // returns.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(folder + QStringLiteral("/instance.lock"));
        // Zero turns off expiry by age for this object. tryLock(0) then gives up at once instead
        // of waiting, as nobody should hold a lock in a fresh folder.
        lock.setStaleLockTime(0);
        bool locked = lock.tryLock(0);
        // A plain socket, bound but never put into listening. The bind creates the file, and any
        // connection to it is refused, just as with a dead owner.
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // _exit skips destructors. A normal return would run the one of QLockFile, which removes
        // the lock file, and nothing would be left behind to find. The exit code carries the
        // outcome to the parent.
        _exit(locked && bound ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1, and waitpid(-1) would wait for any child at all, so the sign is
    // tested first.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, so the two must be renamed together. The
// helpers further down are no slots and are not run as tests.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void desktopEntryCommands();
    void decode_data();
    void decode();
    void batches_data();
    void batches();
    void privateFolder_data();
    void privateFolder();

    void laterLaunchesHandOver_data();
    void laterLaunchesHandOver();
    void crashedInstanceIsReplaced();
    void refusalsAreAnswered_data();
    void refusalsAreAnswered();
    void largeLaunchesAreSentInParts_data();
    void largeLaunchesAreSentInParts();
    void stalledSenders_data();
    void stalledSenders();
    void unansweredLaunchFails();
    void withoutADisplay_data();
    void withoutADisplay();
    void onlyOneClaims();
    void signalsEndTheProgramCleanly_data();
    void signalsEndTheProgramCleanly();

private:
    // A crash also leaves the status at -1, but the two texts are filled in then. After a timeout
    // both are empty.
    struct Run {
        int status = -1; // -1 when it did not end in time
        QString output;
        QString errors;
    };
    // The program run with a throwaway home and runtime folder.
    Run runProgram(const QStringList &arguments, const QString &workingFolder = {});
    // For tests that care about the exit code alone. The child's messages are lost here, so use
    // runProgram where a failure should be explained.
    int run(const QStringList &arguments, const QString &workingFolder = {})
    {
        return runProgram(arguments, workingFolder).status;
    }
    // Files of these names in the test's folder "files".
    bool makeFiles(const QStringList &names) const;
    QProcessEnvironment childEnvironment() const;

    // Deleting it removes the whole tree, lock and socket included. Instances are locals of the
    // test functions, so they are gone before cleanup takes the folder away.
    std::unique_ptr<QTemporaryDir> root;
    QString folder; // the instance's private folder
};

void SingleInstanceTest::init()
{
    root = std::make_unique<QTemporaryDir>();
    // A failed check in init makes Qt Test skip the test function for this row, so the tests can
    // rely on the folders being there.
    QVERIFY(root->isValid());
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("runtime")));
    // A runtime folder must be open to its owner alone, and QStandardPaths prints a warning about
    // one that is not. Several tests compare the child's standard error word for word, where one
    // stray line would fail them.
    QFile::setPermissions(root->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("files")));
    // The same parent that childEnvironment passes on as XDG_RUNTIME_DIR. If the two differed, a
    // launched program would find no running copy and start up as the first one.
    folder = SingleInstance::privateFolder(root->filePath(QStringLiteral("runtime")));
    QVERIFY(!folder.isEmpty());
}

void SingleInstanceTest::cleanup()
{
    root.reset();
}

QProcessEnvironment SingleInstanceTest::childEnvironment() const
{
    // Starts from the real environment, so that whatever the program needs to load its libraries
    // is still set, and then replaces only what would lead it to the user's own files.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HOME"), root->filePath(QStringLiteral("home")));
    // Where these are set they win over HOME, and the child would then work with the real settings
    // of whoever runs the tests.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    // Shown nowhere: the program only has to start and end.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

SingleInstanceTest::Run SingleInstanceTest::runProgram(const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    // The child resolves relative file names against this folder, so tests that pass bare names
    // have to give the folder of the files.
    process.setWorkingDirectory(workingFolder.isEmpty() ? root->path() : workingFolder);
    process.start(QStringLiteral(PONDWICK_PROGRAM), arguments);
    Run result;
    // The event loop keeps running meanwhile, so that this process's server answers.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        // A child still running after 20 seconds is killed and reaped before the QProcess goes out
        // of scope. The untouched result, with status -1, fails the caller's comparison.
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    // After a crash the exit code means nothing, so the status keeps its -1.
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    return result;
}

// The files are empty, since only their presence and readability matter to the tests. Stops at the
// first one that cannot be made; a name with a folder in it needs that folder to exist already.
bool SingleInstanceTest::makeFiles(const QStringList &names) const
{
    for (const auto &name : names) {
        QFile file(root->filePath(QStringLiteral("files/") + name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

void SingleInstanceTest::commandLine_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the folder of the files
    QTest::addColumn<Action>("action");
    // The kind travels as a plain int, which needs no meta type declaration of its own.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("files"); // names in that folder
    QTest::addColumn<QStringList>("problems");

    const QStringList none;
    QTest::newRow("nothing: reopen") << none << Action::launch << int(Kind::reopen) << none << none;
    QTest::newRow("paths in order") << QStringList{"two", "@/one"} << Action::launch << int(Kind::open)
                                    << QStringList{"two", "one"} << none;
    QTest::newRow("a file URL") << QStringList{"file://@/My%20Plan.pdf"} << Action::launch << int(Kind::open)
                                << QStringList{"My Plan.pdf"} << none;
    QTest::newRow("a file URL on localhost")
        << QStringList{"file://localhost@/one"} << Action::launch << int(Kind::open) << QStringList{"one"} << none;
    // Taken from the folder "files", this is ".../files/../files/./one", which is cleaned to
    // ".../files/one". The cleaning matters because decode refuses a path that is not in its clean
    // form.
    QTest::newRow("dots cleaned") << QStringList{"../files/./one"} << Action::launch << int(Kind::open)
                                  << QStringList{"one"} << none;
    QTest::newRow("missing ones reported, the rest kept")
        << QStringList{"two", "gone.txt", "one"} << Action::launch << int(Kind::open) << QStringList{"two", "one"}
        << QStringList{"pondwick: gone.txt: no such file"};
    // The kind is reopen, as it is for an empty command line. Only nothingToOpen tells the two
    // apart, and a launch in this state hands nothing over.
    QTest::newRow("only missing ones: nothing to do") << QStringList{"gone.txt"} << Action::launch << int(Kind::reopen)
                                                      << none << QStringList{"pondwick: gone.txt: no such file"};
    // The three are turned down for different reasons: the folder exists but is not a file, the
    // web link has another scheme, and the last URL names a host other than localhost.
    QTest::newRow("a folder, web links and other computers' files")
        << QStringList{"folder", "https://x.org/a", "file://server/share/a"} << Action::launch << int(Kind::reopen)
        << none
        << QStringList{"pondwick: folder: not a readable file",
                       "pondwick: https://x.org/a: not a file on this computer",
                       "pondwick: file://server/share/a: not a file on this computer"};
    QTest::newRow("the desktop entry's Settings action")
        << QStringList{"--show-settings"} << Action::launch << int(Kind::settings) << none << none;
    // A request has one kind only, so naming a file turns the settings request into an open
    // request, even though the option came first.
    QTest::newRow("files before the settings")
        << QStringList{"--show-settings", "one"} << Action::launch << int(Kind::open) << QStringList{"one"} << none;
    // After "--" even a known option is taken as a file name, so --show-settings is reported as
    // missing instead of changing the kind.
    QTest::newRow("-- ends the options") << QStringList{"--", "-notes.txt", "--show-settings"} << Action::launch
                                         << int(Kind::open) << QStringList{"-notes.txt"}
                                         << QStringList{"pondwick: --show-settings: no such file"};
    // The file named after --help leaves no trace: the request keeps its default kind and an empty
    // list. The version and error rows expect the same.
    QTest::newRow("--help") << QStringList{"--help", "one"} << Action::help << int(Kind::reopen) << none << none;
    QTest::newRow("-h") << QStringList{"-h"} << Action::help << int(Kind::reopen) << none << none;
    QTest::newRow("--version") << QStringList{"--version"} << Action::version << int(Kind::reopen) << none << none;
    QTest::newRow("an unknown option") << QStringList{"--settings", "one"} << Action::error << int(Kind::reopen) << none
                                       << none;
    // childEnvironment therefore picks the platform through a variable. Passed as an argument, it
    // would end the launch with an error.
    QTest::newRow("Qt's own options are unknown")
        << QStringList{"-platform", "offscreen"} << Action::error << int(Kind::reopen) << none << none;
    QTest::newRow("a file that looks like an option")
        << QStringList{"-notes.txt"} << Action::error << int(Kind::reopen) << none << none;
}

void SingleInstanceTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(int, kind);
    QFETCH(QStringList, files);
    QFETCH(QStringList, problems);
    const QString base = root->filePath(QStringLiteral("files"));
    QVERIFY(makeFiles(
        {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("My Plan.pdf"), QStringLiteral("-notes.txt")}));
    QVERIFY(QDir(base).mkdir(QStringLiteral("folder")));
    // The data rows are built without knowing the temporary folder, so its path is put in here,
    // inside URLs as well as plain paths.
    arguments.replaceInStrings(QStringLiteral("@"), base);

    const CommandLine line = CommandLine::parse(arguments, base);
    QCOMPARE(line.action, action);
    // The error text is there exactly when the action is error. Missing files are problems, not
    // errors, and leave it empty.
    QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::error);
    QCOMPARE(int(line.request.kind), kind);
    QStringList expected;
    for (const auto &name : files)
        expected.append(base + QLatin1Char('/') + name);
    QCOMPARE(line.request.files, expected);
    QCOMPARE(line.problems, problems);
    // For "gone.txt" alone this is true. With "two" beside it a file remains, and with no
    // arguments there is no problem to report, so both give false.
    QCOMPARE(line.nothingToOpen, action == CommandLine::Action::launch && !problems.isEmpty() && files.isEmpty());
    // What one launch sends, the running one reads back.
    if (action == CommandLine::Action::launch && !line.nothingToOpen)
        QCOMPARE(LaunchRequest::decode(line.request.encode()), std::optional(line.request));
}

void SingleInstanceTest::desktopEntryCommands()
{
    // What the desktop runs for the entry and for its "Settings" action, a file in place of %F.
    QFile entry(QStringLiteral(PONDWICK_DESKTOP_ENTRY));
    // The expected list below is matched by position, so the entry's own command has to come
    // before that of its Settings action in the file.
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList commands;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        // The prefix is matched from the start of the line, which leaves out keys such as TryExec.
        // The 5 is the length of "Exec=".
        if (line.startsWith(QLatin1String("Exec=")))
            commands.append(line.mid(5));
    }
    QCOMPARE(commands.size(), 2);
    QVERIFY(makeFiles({QStringLiteral("one")}));
    const QString file = root->filePath(QStringLiteral("files/one"));
    const QList<LaunchRequest> expected{{Kind::open, {file}}, {Kind::settings, {}}};
    for (qsizetype i = 0; i < commands.size(); ++i) {
        // A split at spaces is enough as long as the commands quote nothing. The program name is
        // taken off because parse expects the arguments without it. %F may stand for several
        // files; one is put in here.
        QStringList arguments = commands.at(i).split(QLatin1Char(' '));
        QCOMPARE(arguments.takeFirst(), QStringLiteral("pondwick"));
        arguments.replaceInStrings(QStringLiteral("%F"), file);
        const CommandLine line = CommandLine::parse(arguments, root->path());
        QCOMPARE(line.action, CommandLine::Action::launch);
        QCOMPARE(line.request, expected.at(i));
    }
}

void SingleInstanceTest::decode_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("problem");   // empty: valid
    QTest::addColumn<QStringList>("files"); // names in the test's folder

    const QString malformed = QStringLiteral("the request is malformed");
    QTest::newRow("reopen") << QByteArray(R"({"request":"reopen"})") << QString() << QStringList();
    QTest::newRow("open") << QByteArray(R"({"request":"open","files":["@/one","@/two"]})") << QString()
                          << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    // Whether they still exist is the receiver's to see, and no reason to call the message malformed.
    QTest::newRow("missing files kept") << QByteArray(R"({"request":"open","files":["@/gone","@/two"]})") << QString()
                                        << QStringList{QStringLiteral("gone"), QStringLiteral("two")};
    QTest::newRow("relative path") << QByteArray(R"({"request":"open","files":["one"]})") << malformed << QStringList();
    // The file it leads to exists, so it is the form of the path alone that is refused.
    QTest::newRow("unclean path") << QByteArray(R"({"request":"open","files":["@/../files/one"]})") << malformed
                                  << QStringList();
    QTest::newRow("no files") << QByteArray(R"({"request":"open","files":[]})") << malformed << QStringList();
    QTest::newRow("empty") << QByteArray() << malformed << QStringList();
    // The length is given because the text begins with a zero byte, where a constructor that
    // measures the string would stop and yield an empty message.
    QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 10) << malformed << QStringList();
    QTest::newRow("an array") << QByteArray(R"(["reopen"])") << malformed << QStringList();
    QTest::newRow("unknown request") << QByteArray(R"({"request":"quit"})") << malformed << QStringList();
    // Members that are not known are refused, not ignored, so a new member in the message also
    // needs a change in decode.
    QTest::newRow("extra member") << QByteArray(R"({"request":"reopen","x":1})") << malformed << QStringList();
    QTest::newRow("settings with files") << QByteArray(R"({"request":"settings","files":["@/one"]})") << malformed
                                         << QStringList();
    QTest::newRow("files not a list") << QByteArray(R"({"request":"open","files":"@/one"})") << malformed
                                      << QStringList();
    QTest::newRow("a file not text") << QByteArray(R"({"request":"open","files":["@/one",7]})") << malformed
                                     << QStringList();
    QByteArray many = R"({"request":"open","files":[)";
    // The <= gives maxFiles + 1 entries, one over the limit. The same path can be repeated, as
    // decode counts entries and does not look for files.
    for (qsizetype i = 0; i <= LaunchRequest::maxFiles; ++i)
        many += (i == 0 ? "" : ",") + QByteArray(R"("@/one")");
    QTest::newRow("too many files") << (many + "]}") << QStringLiteral("the request names too many files")
                                    << QStringList();
    // The padding alone is as long as a whole message may be, so the frame around it takes it
    // over. It also has an unknown member, yet the size must be the reason given: it is checked
    // before the content.
    QTest::newRow("too long") << (QByteArray(R"({"request":"reopen","pad":")") +
                                  QByteArray(LaunchRequest::maxMessageSize, 'x') + QByteArray(R"("})"))
                              << QStringLiteral("the request is too large") << QStringList();
}

void SingleInstanceTest::decode()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, problem);
    QFETCH(QStringList, files);
    const QString base = root->filePath(QStringLiteral("files"));
    QVERIFY(makeFiles({QStringLiteral("one"), QStringLiteral("two")}));
    message.replace("@", QFile::encodeName(base));

    QString found;
    const auto request = LaunchRequest::decode(message, &found);
    // Checked before the early return, so that a valid message is also shown to leave no problem
    // text behind.
    QCOMPARE(found, problem);
    QCOMPARE(bool(request), problem.isEmpty());
    if (!request)
        return;
    QStringList expected;
    for (const auto &name : files)
        expected.append(base + QLatin1Char('/') + name);
    QCOMPARE(request->files, expected);
    // No valid row asks for the settings, so an empty list can only mean reopen here. A valid
    // settings row would need a column for the kind.
    QCOMPARE(request->kind, files.isEmpty() ? Kind::reopen : Kind::open);
}

void SingleInstanceTest::batches_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length"); // of each path
    QTest::addColumn<int>("messages");

    QTest::newRow("one file") << 1 << 20 << 1;
    QTest::newRow("as many files as one message holds") << int(LaunchRequest::maxFiles) << 20 << 1;
    QTest::newRow("one file more") << int(LaunchRequest::maxFiles) + 1 << 20 << 2;
    // With each message filled before the next is begun, three messages for 2500 files mean a
    // limit between 834 and 1249. A change of maxFiles beyond that range needs a new number here.
    QTest::newRow("many files") << 2500 << 20 << 3;
    // 600 files stay below the count limit, so size alone splits them. The paths hold 2.4 million
    // characters, but in half of them nearly all are quotes that take two bytes each, about 3.6
    // million bytes in total. Counting plain path lengths would overfill the messages.
    QTest::newRow("long paths") << 600 << 4000 << 4;
}

void SingleInstanceTest::batches()
{
    QFETCH(int, count);
    QFETCH(int, length);
    QFETCH(int, messages);
    LaunchRequest request{Kind::open, {}};
    for (int i = 0; i < count; ++i) {
        // For i = 7 and length 20 this is "/000007" and 13 more characters. The number makes each
        // path different, so a lost, doubled or moved one shows in the last comparison.
        const QString name = QStringLiteral("/%1").arg(i, 6, 10, QLatin1Char('0'));
        // Quotes and backslashes take more room in a message than in the path.
        request.files.append(name + QString(length - name.size(), i % 2 == 0 ? QLatin1Char('"') : QLatin1Char('x')));
    }

    const QList<LaunchRequest> batches = request.batches();
    QCOMPARE(batches.size(), messages);
    QStringList sent;
    for (const auto &batch : batches) {
        const QByteArray message = batch.encode();
        QVERIFY(message.size() <= LaunchRequest::maxMessageSize);
        const auto received = LaunchRequest::decode(message);
        QVERIFY(received);
        QCOMPARE(*received, batch);
        sent += batch.files;
    }
    // Put end to end, the batches have to give the original list, in the same order.
    QCOMPARE(sent, request.files);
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
        // The mode is set explicitly because the one mkpath leaves depends on the umask of whoever
        // runs the tests.
        QVERIFY(::chmod(QFile::encodeName(place).constData(), 0755) == 0);
    } else if (before == QLatin1String("link")) {
        // The link leads to a real folder of the same user, so only a look at the entry itself,
        // not at its target, can turn it down.
        QVERIFY(QFile::link(root->filePath(QStringLiteral("files")), place));
    } else if (before == QLatin1String("file")) {
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QString made = SingleInstance::privateFolder(parent);
    // An empty path is how privateFolder reports failure.
    QCOMPARE(made.isEmpty(), !usable);
    if (!usable)
        return;
    QCOMPARE(made, place);
    struct stat status {};
    // lstat looks at the entry itself, and the mask then drops the bits for the file type. For the
    // folder that stood at 0755 this shows that it was narrowed, not just accepted.
    QVERIFY(::lstat(QFile::encodeName(made).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, 0700u);
}

void SingleInstanceTest::laterLaunchesHandOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind"); // -1: nothing handed over
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("errors"); // what standard error holds (all of it when the status is 0 or 1)

    const QStringList none;
    QTest::newRow("no files: reopen") << none << 0 << int(Kind::reopen) << none << QString();
    QTest::newRow("the settings") << QStringList{"--show-settings"} << 0 << int(Kind::settings) << none << QString();
    // One missing file does not fail the launch: the others are handed over and the status is 0.
    // In the next row nothing is left to hand over, and the status is 1.
    QTest::newRow("files in order, missing ones reported")
        << QStringList{"two", "missing", "file://localhost@/one"} << 0 << int(Kind::open) << QStringList{"two", "one"}
        << QStringLiteral("pondwick: missing: no such file\n");
    QTest::newRow("only missing files: nothing handed over")
        << QStringList{"missing", "file:///nowhere/x"} << 1 << -1 << none
        << QStringLiteral("pondwick: missing: no such file\npondwick: file:///nowhere/x: no such file\n");
    QTest::newRow("a file named like an option")
        << QStringList{"--", "-notes.txt"} << 0 << int(Kind::open) << QStringList{"-notes.txt"} << QString();
    QTest::newRow("help: the running copy is left alone") << QStringList{"--help"} << 0 << -1 << none << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << -1 << none << QString();
    QTest::newRow("an unknown option: no toggle")
        << QStringList{"--frobnicate"} << 2 << -1 << none << QStringLiteral("Usage: pondwick");
}

void SingleInstanceTest::laterLaunchesHandOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QStringList, files);
    QFETCH(QString, errors);
    const QString base = root->filePath(QStringLiteral("files"));
    QVERIFY(makeFiles({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("-notes.txt")}));
    arguments.replaceInStrings(QStringLiteral("@"), base);

    SingleInstance running(folder);
    // The lock tells the launched program that a copy is running, and the socket is where it then
    // reports. Both are needed before the launch.
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);

    // The program itself, launched again: it hands over and ends without a window. It waits for the
    // answer, so whatever it handed over has arrived when it ends.
    const Run launch = runProgram(arguments, base);
    QCOMPARE(launch.status, status);
    // With status 2 only a part of the text is looked for. Every other row compares all of
    // standard error, so any unexpected warning from the child fails it.
    if (status == 2)
        QVERIFY2(launch.errors.contains(errors), qPrintable(launch.errors));
    else
        QCOMPARE(launch.errors, errors);
    if (arguments.contains(QStringLiteral("--help")))
        QVERIFY(launch.output.startsWith(QStringLiteral("Usage: pondwick")));
    if (arguments.contains(QStringLiteral("--version")))
        QVERIFY(launch.output.startsWith(QStringLiteral("pondwick ")));
    // Help, version, wrong options and missing files end in the launched program itself, without a
    // word to the running copy.
    if (kind < 0) {
        QCOMPARE(requests.size(), 0);
        return;
    }
    QCOMPARE(requests.size(), 1);
    const auto request = requests.at(0).at(0).value<LaunchRequest>();
    QCOMPARE(int(request.kind), kind);
    QStringList expected;
    for (const auto &name : files)
        expected.append(base + QLatin1Char('/') + name);
    QCOMPARE(request.files, expected);
}

void SingleInstanceTest::crashedInstanceIsReplaced()
{
    // Never claims; it only tells where the socket belongs, so that the leftovers land at the very
    // path the next instance will use.
    SingleInstance probe(folder);
    QVERIFY(leaveCrashedInstance(folder, probe.socketPath()));
    // Makes sure there is something to replace. Without the leftover file the rest would pass as
    // an ordinary first start.
    QVERIFY(QFileInfo::exists(probe.socketPath()));

    SingleInstance running(folder);
    // The claim has to get past the lock of the dead process, and listen past the dead socket
    // file, since binding to a path that exists fails.
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);
    QCOMPARE(run({}), 0);
    QTRY_COMPARE(requests.size(), 1);
}

namespace {

// A sender that writes `message` as it is and reads the one line of answer; empty when none came.
QByteArray sendRaw(const QString &socketPath, const QByteArray &message)
{
    // The waits below turn the event loop, because the server that has to answer may live on this
    // same thread. A blocking wait for the answer would keep it from ever being written.
    QLocalSocket sender;
    sender.connectToServer(socketPath);
    if (!QTest::qWaitFor([&] { return sender.state() == QLocalSocket::ConnectedState; }, 5000))
        return {};
    sender.write(message);
    (void)QTest::qWaitFor([&] { return sender.canReadLine() || sender.state() != QLocalSocket::ConnectedState; },
                          10000);
    // An answer can still lie in the buffer after the other side has closed, so the buffer decides
    // here and not the state of the connection.
    return sender.canReadLine() ? sender.readLine() : QByteArray();
}

} // namespace

void SingleInstanceTest::refusalsAreAnswered_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("answer");

    QByteArray many = R"({"request":"open","files":[)";
    for (qsizetype i = 0; i <= LaunchRequest::maxFiles; ++i)
        many += (i == 0 ? "" : ",") + QByteArray(R"("@/one")");
    QTest::newRow("taken") << QByteArray(R"({"request":"open","files":["@/one"]})"
                                         "\n")
                           << QByteArray("taken\n");
    QTest::newRow("noise") << QByteArrayLiteral("\x01\x02 not a request \xfe\n")
                           << QByteArray("refused the request is malformed\n");
    QTest::newRow("too many files") << many + "]}\n" << QByteArray("refused the request names too many files\n");
    // No line end follows, so the refusal must come from the number of bytes received. An instance
    // that waited for the end of the line would go on collecting.
    QTest::newRow("oversized") << QByteArray(LaunchRequest::maxMessageSize + 10, '{')
                               << QByteArray("refused the request is too large\n");
    // The message itself is valid and passes decode. It is the receiver that finds no file left
    // and refuses.
    QTest::newRow("files gone since") << QByteArray(R"({"request":"open","files":["@/gone"]})"
                                                    "\n")
                                      << QByteArray("refused none of the files exists any more\n");
    // The line end marks a message as complete. Without it the instance has nothing to judge, even
    // after the sender is gone.
    QTest::newRow("cut short: no answer") << QByteArray(R"({"request":"reo)") << QByteArray();
}

void SingleInstanceTest::refusalsAreAnswered()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, answer);
    QVERIFY(makeFiles({QStringLiteral("one")}));
    message.replace("@", QFile::encodeName(root->filePath(QStringLiteral("files"))));
    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);
    // A well-formed message is never logged as malformed, also when its files are gone.
    if (answer == "taken\n" || answer.contains("exists"))
        QTest::failOnWarning(QRegularExpression(QStringLiteral("malformed")));

    // sendRaw would wait here for an answer while the instance waits for the rest of the message,
    // so the hang-up is played out by hand.
    if (answer.isEmpty()) {
        // Hung up before the end of its message.
        QLocalSocket sender;
        sender.connectToServer(running.socketPath());
        QVERIFY(sender.waitForConnected(5000));
        sender.write(message);
        // The bytes must have left before the hang-up, or the instance might see an empty
        // connection instead of a message cut short.
        QVERIFY(QTest::qWaitFor([&] { return sender.bytesToWrite() == 0; }, 10000));
        sender.disconnectFromServer();
        QTRY_VERIFY(sender.state() == QLocalSocket::UnconnectedState);
    } else {
        QCOMPARE(sendRaw(running.socketPath(), message), answer);
    }
    QCOMPARE(requests.size(), answer == "taken\n" ? 1 : 0);

    // Still serving: a real launch after it is heard.
    requests.clear();
    QCOMPARE(run({}), 0);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).value<LaunchRequest>().kind, Kind::reopen);
}

void SingleInstanceTest::largeLaunchesAreSentInParts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("depth"); // of the folder the files are in, in names of 200 characters

    // More than twice the limit, so at least three messages are needed.
    QTest::newRow("more files than one message holds") << int(LaunchRequest::maxFiles) * 2 + 10 << 0;
    // 18 folders of 201 characters, slashes included, make 3618 characters before the root and the
    // file name, which keeps a path within the 4096 bytes Linux allows. 400 of them come to over
    // 1.4 million characters, so here the size does the splitting.
    QTest::newRow("long paths") << 400 << 18;
}

void SingleInstanceTest::largeLaunchesAreSentInParts()
{
    QFETCH(int, count);
    QFETCH(int, depth);
    QString deep = root->filePath(QStringLiteral("files"));
    for (int i = 0; i < depth; ++i)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('a' + i));
    QVERIFY(QDir().mkpath(deep));
    QStringList names;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0')));
        expected.append(deep + QLatin1Char('/') + names.last());
        QFile file(expected.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);

    // Named relative to the folder: the command line stays short, the paths sent are long.
    const Run launch = runProgram(names, deep);
    QCOMPARE(launch.errors, QString());
    QCOMPARE(launch.status, 0);
    // The exact number is left to the batches test. What counts here is that the launch really
    // used several messages.
    QVERIFY(requests.size() > 1);
    QStringList received;
    for (const auto &arguments : std::as_const(requests)) {
        const auto request = arguments.at(0).value<LaunchRequest>();
        QCOMPARE(request.kind, Kind::open);
        received += request.files;
    }
    // The order has to hold across messages too, not only within each one.
    QCOMPARE(received, expected);
}

void SingleInstanceTest::stalledSenders_data()
{
    QTest::addColumn<int>("senders");
    QTest::addColumn<bool>("sending"); // each has begun a message
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errors");

    const int most = SingleInstance::maxSenders;
    QTest::newRow("as many idle as may send") << most << false << 0 << QString();
    // Connections that have sent nothing must not keep out a real launch, even when there are more
    // of them than may send at once.
    QTest::newRow("more idle than may send") << most + 4 << false << 0 << QString();
    // Here each place is taken by a message already begun, so the launch is refused. It has to
    // pass the reason on and end with status 1.
    QTest::newRow("as many sending as may send")
        << most << true << 1 << "pondwick: the running Pondwick refused: too many launches are sending at once\n";
}

void SingleInstanceTest::stalledSenders()
{
    QFETCH(int, senders);
    QFETCH(bool, sending);
    QFETCH(int, status);
    QFETCH(QString, errors);
    SingleInstance running(folder);
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::requested);

    // The sockets are kept so that the connections stay open until the test ends. Dropping one
    // would free its place.
    std::vector<std::unique_ptr<QLocalSocket>> stalled;
    for (int i = 0; i < senders; ++i) {
        stalled.push_back(std::make_unique<QLocalSocket>());
        stalled.back()->connectToServer(running.socketPath());
        // The system completes the connection from the server's queue before the server accepts
        // it, so this blocking wait succeeds although the instance has had no turn yet.
        QVERIFY(stalled.back()->waitForConnected(5000));
        if (sending)
            stalled.back()->write(R"({"request":)");
    }
    // Each is in the instance's hands before the launch comes.
    QTest::qWait(0);
    // One pass may accept a connection and only a later one notice its data, so the loop is turned
    // several times. Otherwise the launch could arrive while places still look free.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();

    const Run launch = runProgram({});
    QCOMPARE(launch.errors, errors);
    QCOMPARE(launch.status, status);
    QCOMPARE(requests.size(), status == 0 ? 1 : 0);
}

void SingleInstanceTest::unansweredLaunchFails()
{
    // A running copy that takes the connection and never answers.
    SingleInstance running(folder);
    // The claim makes the launched program believe in a running copy. listen is left out, because
    // the silent server below takes its place on the same path.
    QVERIFY(running.claim());
    QLocalServer silent;
    QVERIFY(silent.listen(running.socketPath()));
    QList<QLocalSocket *> held;
    // The connections are accepted and held open. Closing them would let the launch fail at once,
    // and its waiting for an answer would go untested.
    connect(&silent, &QLocalServer::newConnection, this, [&] {
        while (QLocalSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });

    const Run launch = runProgram({});
    // The program has to give up by itself: if runProgram had to kill it after 20 seconds, the
    // status would be -1.
    QCOMPARE(launch.status, 1);
    QCOMPARE(launch.errors, QStringLiteral("pondwick: Pondwick is running but did not answer.\n"));
    // One connection only, so the launch did not try again after its wait.
    QCOMPARE(held.size(), 1);
}

void SingleInstanceTest::withoutADisplay_data()
{
    QTest::addColumn<QString>("display"); // empty: none set

    QTest::newRow("no display set") << QString();
    QTest::newRow("a display nobody serves") << QStringLiteral(":250");
}

void SingleInstanceTest::withoutADisplay()
{
    QFETCH(QString, display);
    QProcessEnvironment environment = childEnvironment();
    // The offscreen platform would need no display, and a display of the real session would let
    // the program start, so all three are cleared.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root->path());
    program.start(QStringLiteral(PONDWICK_PROGRAM), {});
    QVERIFY(program.waitForFinished(20000));
    // Qt aborts a program whose platform cannot be opened, which would show as a crash. A normal
    // exit with status 1 means the program noticed first and said so itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("pondwick: Pondwick needs an X11 display (an X session, or XWayland under Wayland) and "
                            "cannot open one.\n"));
}

void SingleInstanceTest::onlyOneClaims()
{
    SingleInstance first(folder);
    SingleInstance second(folder);
    QVERIFY(first.claim());
    // The lock belongs to the object and not to the process, so a second instance is turned away
    // even within the same program.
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
    // A temporary that only works out the path. It claims nothing, so the lock stays free for the
    // program just started.
    const QString socket = SingleInstance(folder).socketPath();
    // The socket file is the sign that the start has come far enough. A signal that arrived before
    // the program handles it would kill it outright.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 20000));

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(20000));
    // QProcess reports a death by signal as a crash, so a normal exit shows that the signal was
    // caught and turned into an ordinary end.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // It ended through its own path: the socket it listened on is gone with it.
    QVERIFY(!QFileInfo::exists(socket));
}

int main(int argc, char *argv[])
{
    // No window is opened in this process, so the core application is enough. It has to exist
    // before the sockets, processes and waits of the tests, which all need its event loop.
    QCoreApplication app(argc, argv);
    // QSignalSpy keeps the arguments of a signal as QVariants, so the type has to be registered
    // before the first spy is set up.
    qRegisterMetaType<LaunchRequest>();
    SingleInstanceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
