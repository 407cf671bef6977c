#include "OAuth/GoogleOAuthConfig.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Pondwick;
using namespace std::chrono_literals;

namespace {

// What the user types once the script has shown a prompt (or, for the secret, once it has turned
// the echo off).
struct Step {
    QByteArray prompt;
    QByteArray typed;
};

struct Outcome {
    int exitCode = -1; // -1: the script did not end by itself; 128 + the signal that ended it
    QByteArray output;
    bool echoAtEnd = false; // the terminal echoes typed text again
};

const QByteArray secretPrompt = "Client secret";

bool echoes(int terminal)
{
    termios modes{};
    return tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO);
}

// Runs the script on a terminal of its own, as a user would, with the data folder given.
Outcome runOnTerminal(const QString &script, const QString &dataHome, const QList<Step> &steps)
{
    const QByteArray program = "/bin/sh";
    const QByteArray path = QFile::encodeName(script);
    const QByteArray dataVariable = "XDG_DATA_HOME=" + QFile::encodeName(dataHome);
    const QByteArray homeVariable = "HOME=" + QFile::encodeName(dataHome);
    const QByteArray pathVariable = "PATH=/usr/bin:/bin";
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(path.constData()), nullptr};
    char *environment[] = {const_cast<char *>(dataVariable.constData()), const_cast<char *>(homeVariable.constData()),
                           const_cast<char *>(pathVariable.constData()), nullptr};

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execve(program.constData(), arguments, environment);
        _exit(127);
    }
    Outcome outcome;
    if (child < 0)
        return outcome;

    QDeadlineTimer deadline(10s);
    qsizetype next = 0;
    qsizetype searchedUpTo = 0;
    bool closed = false;
    while (!closed && !deadline.hasExpired()) {
        if (next < steps.size()) {
            const Step &step = steps.at(next);
            const qsizetype found = outcome.output.indexOf(step.prompt, searchedUpTo);
            // The secret is typed only once the echo is off, so that the script is ready for it.
            if (found >= 0 && (step.prompt != secretPrompt || !echoes(terminal))) {
                searchedUpTo = found + step.prompt.size();
                if (write(terminal, step.typed.constData(), size_t(step.typed.size())) != step.typed.size())
                    break;
                ++next;
                continue;
            }
        }
        pollfd readable{terminal, POLLIN, 0};
        if (poll(&readable, 1, 20) <= 0)
            continue;
        char buffer[1024];
        const ssize_t received = read(terminal, buffer, sizeof buffer);
        if (received > 0)
            outcome.output.append(buffer, received);
        else if (received == 0 || errno != EINTR)
            closed = true; // the script's side of the terminal is closed
    }
    outcome.echoAtEnd = echoes(terminal);

    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        usleep(10000);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (ended == child && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (ended == child && WIFSIGNALED(status)) {
        outcome.exitCode = 128 + WTERMSIG(status); // as a shell reports it
    }
    close(terminal);
    return outcome;
}

using ExpectedConfig = std::optional<GoogleOAuthConfig>;

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(ExpectedConfig)

// The script that writes the client configuration, run on a terminal as a user runs it.
class MakeClientConfigTest : public QObject {
    Q_OBJECT

private slots:
    void writesConfiguration_data();
    void writesConfiguration();
};

void MakeClientConfigTest::writesConfiguration_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<ExpectedConfig>("config"); // none: the earlier file stays as it was

    const Step id{"Client ID", "new-id.apps.googleusercontent.com\n"};
    const auto written = [](std::optional<QString> secret) {
        return ExpectedConfig(GoogleOAuthConfig::google(QStringLiteral("new-id.apps.googleusercontent.com"), secret));
    };
    QTest::newRow("id and secret") << QList<Step>{id, {secretPrompt, "GOCSPX-a<b>&c\n"}} << 0
                                   << written(QStringLiteral("GOCSPX-a<b>&c"));
    QTest::newRow("no secret") << QList<Step>{id, {secretPrompt, "\n"}} << 0 << written(std::nullopt);
    QTest::newRow("no client ID") << QList<Step>{{"Client ID", "  \n"}} << 1 << ExpectedConfig();
    QTest::newRow("interrupted at the client ID") << QList<Step>{{"Client ID", "\x03"}} << 130 << ExpectedConfig();
    QTest::newRow("interrupted at the secret") << QList<Step>{id, {secretPrompt, "\x03"}} << 130 << ExpectedConfig();
}

void MakeClientConfigTest::writesConfiguration()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, exitCode);
    QFETCH(ExpectedConfig, config);

    const QString script = QFINDTESTDATA("../../scripts/make-client-config");
    QVERIFY(!script.isEmpty());
    QTemporaryDir dataHome;
    QVERIFY(dataHome.isValid());
    QVERIFY(QDir(dataHome.path()).mkpath(QStringLiteral("Pondwick")));
    const QString target = dataHome.filePath(QStringLiteral("Pondwick/GoogleClient.plist"));
    const QByteArray earlier = "<plist><dict><key>ClientID</key><string>old-id</string>"
                               "<key>ClientSecret</key><string>old-secret</string></dict></plist>";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    const Outcome outcome = runOnTerminal(script, dataHome.path(), steps);
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.echoAtEnd, outcome.output.constData());
    QVERIFY2(!outcome.output.contains("GOCSPX"), outcome.output.constData()); // the secret is not shown

    if (!config) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    } else {
        QCOMPARE(GoogleOAuthConfig::fromPropertyList(target), config);
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }
    // Nothing else is left in the folder.
    QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Pondwick")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("GoogleClient.plist")});
}

QTEST_GUILESS_MAIN(MakeClientConfigTest)
#include "tst_make_client_config.moc"
