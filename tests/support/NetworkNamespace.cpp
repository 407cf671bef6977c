/*
 * Starts the test program again through unshare and judges from its exit status and printed result
 * lines whether the row passed. The copy recognises itself by an environment variable that
 * rerunCurrentRow sets and takes the path of the ip tool from a second one, so ip() relies on
 * having been started that way. Child processes go through one blocking helper with a time limit.
 */
#include "NetworkNamespace.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace Pondwick::Test {

namespace {

constexpr auto insideVariable = "PONDWICK_TEST_NETWORK_NAMESPACE";
constexpr auto ipVariable = "PONDWICK_TEST_IP";
constexpr int waitMs = 60000;

// An ordinary user's PATH often leaves out the sbin directories, so they are searched second.
// Empty when neither search finds the tool.
QString findTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return path;
}

struct Run {
    bool succeeded = false;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program could not be started, so that ends in the same failure. The
    // second wait lets the killed process end before its QProcess is destroyed.
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// The namespace's loopback is down at first; it comes up before the row runs.
QStringList inNamespace(const QString &ip, const QStringList &command)
{
    // sh takes the first argument after the script as $0, here the path of ip, and the rest as
    // "$@". exec puts the command in the shell's place, so the exit status is the command's own.
    return QStringList{"-rn", "sh", "-c", R"("$0" link set lo up && exec "$@")", ip} + command;
}

} // namespace

bool NetworkNamespace::isInside()
{
    return qEnvironmentVariableIsSet(insideVariable);
}

std::optional<QString> NetworkNamespace::unavailable()
{
    // The probe starts real processes, so it runs once and later calls reuse its answer.
    static const std::optional<QString> reason = []() -> std::optional<QString> {
        const QString unshare = findTool(QStringLiteral("unshare"));
        const QString ip = findTool(QStringLiteral("ip"));
        if (unshare.isEmpty() || ip.isEmpty())
            return QStringLiteral("needs unshare (util-linux) and ip (iproute2) for a network namespace");
        const Run probe = run(unshare, inNamespace(ip, {QStringLiteral("true")}));
        if (!probe.succeeded)
            return QStringLiteral("unshare -rn does not work here (user and network namespaces are needed): %1")
                .arg(probe.output.trimmed());
        return std::nullopt;
    }();
    return reason;
}

QString NetworkNamespace::rerunCurrentRow()
{
    const QString ip = findTool(QStringLiteral("ip"));
    const QString row = QStringLiteral("%1:%2").arg(QLatin1String(QTest::currentTestFunction()),
                                                    QLatin1String(QTest::currentDataTag()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(insideVariable), QStringLiteral("1"));
    environment.insert(QLatin1String(ipVariable), ip);
    const Run rerun = run(findTool(QStringLiteral("unshare")),
                          inNamespace(ip, {QCoreApplication::applicationFilePath(), row}), environment);
    // A row that did not run (a wrong tag, a skip) must not count as passed.
    const QString passed = QStringLiteral("PASS   : ");
    // For function routes and tag lost this is "::routes(lost)"; the leading colons keep a longer
    // function name with the same ending from matching.
    const QString name = QStringLiteral("::%1(%2)")
                             .arg(QLatin1String(QTest::currentTestFunction()), QLatin1String(QTest::currentDataTag()));
    const QStringList lines = rerun.output.split(u'\n');
    const bool rowPassed = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        return line.startsWith(passed) && line.trimmed().endsWith(name);
    });
    if (rerun.succeeded && rowPassed)
        return {};
    return QStringLiteral("the row failed in its network namespace:\n%1").arg(rerun.output);
}

QString NetworkNamespace::ip(const QStringList &arguments)
{
    const Run result = run(qEnvironmentVariable(ipVariable), arguments);
    return result.succeeded ? QString() : QStringLiteral("ip %1: %2").arg(arguments.join(u' '), result.output);
}

} // namespace Pondwick::Test
