// Start-up: the program (startup-window: the delegate, model and search window as main() builds
// them, signed in, on a Google of 127.0.0.1) against the smallest Qt Quick program showing one empty
// window of the same size (bare-window), started in turn, in pairs. Prints the medians of the time
// from starting the process to its first drawn frame, of the resident memory a second after that
// frame, and of their ratios, the program's / the bare window's; then the program's first key: from
// setting a query a second after that frame to the frame that shows it, against one frame at 60 Hz.
//
// On the private X server of ./dev bench, both draw through xcb; without one, offscreen.
//
// With STARTUP_LOG_DIR set, each start's standard error is kept there as run-<n>.log (with Qt's
// logging rules in the environment, e.g. the scene graph's frame timings).
//
//   bench_startup [--pairs N]
#include "BenchReport.h"
#include "SignedInDrive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

using namespace Pondwick;
using namespace Pondwick::Test;
using Bench::median;
using Bench::monotonicNanoseconds;
using Bench::verdict;

namespace {

struct Start {
    double milliseconds = 0; // from starting the process to its first drawn frame
    int width = 0;
    int height = 0;
    double residentMiB = 0;  // a second after that frame
    double anonymousMiB = 0; // of it, not mapped from files
    std::vector<std::pair<QByteArray, double>> kindsMiB; // of it, by kind (FirstFrame.h)
    // Milliseconds from the start to main(), to the application object, to the window made and
    // shown, and to the first frame.
    std::vector<double> phases;
    // The program's first key: from setting a query to the frame that shows it; 0 when not reported.
    double firstKeyMs = 0;
    double faults = 0; // the process's page faults up to its first frame
};

const char *const phaseNames[] = {"main", "application", "window"};

// Runs the program to its end (at most 60 s) and reads what it reported.
std::optional<Start> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(Bench::programEnvironment());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    const long long started = monotonicNanoseconds();
    process.start(program, arguments);
    // The server answers the program from this loop.
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fputs(process.readAllStandardError().constData(), stderr);
        return std::nullopt;
    }
    if (const QByteArray dir = qgetenv("STARTUP_LOG_DIR"); !dir.isEmpty()) {
        static int n = 0;
        QFile log(QString::fromLocal8Bit(dir) + QStringLiteral("/run-%1.log").arg(n++));
        if (log.open(QIODevice::WriteOnly))
            log.write(process.readAllStandardError());
    }
    Start start;
    bool framed = false;
    QHash<QByteArray, double> phaseAt;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "frame") {
            start.milliseconds = double(words[1].toLongLong() - started) / 1e6;
            start.width = words[2].toInt();
            start.height = words[3].toInt();
            framed = true;
        } else if (words.size() == 3 && words[0] == "phase") {
            phaseAt[words[1]] = double(words[2].toLongLong() - started) / 1e6;
        } else if (words.size() == 3 && words[0] == "resident") {
            start.residentMiB = words[1].toDouble() / 1024;
            start.anonymousMiB = words[2].toDouble() / 1024;
        } else if (words.size() == 3 && words[0] == "firstkey") {
            start.firstKeyMs = double(words[2].toLongLong() - words[1].toLongLong()) / 1e6;
        } else if (words.size() == 2 && words[0] == "faults") {
            start.faults = words[1].toDouble();
        } else if (words.size() == 3 && words[0] == "memory") {
            start.kindsMiB.emplace_back(words[1], words[2].toDouble() / 1024);
        }
    }
    if (!framed || start.residentMiB <= 0)
        return std::nullopt;
    double before = 0;
    for (const char *name : phaseNames) {
        const double at = phaseAt.value(name, before);
        start.phases.push_back(at - before);
        before = at;
    }
    start.phases.push_back(start.milliseconds - before);
    return start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A desktop always has X clients; without one, the X server resets each time the last one leaves,
    // and the next program to start would wait for that.
    xcb_connection_t *desktop = Bench::onPrivateDisplay() ? xcb_connect(nullptr, nullptr) : nullptr;
    int pairs = 7;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--pairs"))
            pairs = std::max(1, arguments[i + 1].toInt());
    }

    // A signed-in user's Drive: the start view's search finds a page of recent files.
    Bench::SignedInDrive drive;
    for (int i = 0; i < 30; ++i)
        drive.drive.addFile(Bench::searchFile(i, QStringLiteral("0AbCdEfGhIjKlMnOpQrStUvWxYz")));
    const QStringList programArguments = drive.programArguments();

    auto program = [&] { return run(QStringLiteral(PONDWICK_PROGRAM), programArguments); };
    // A first start of each fills the disk caches; its window size sizes the bare one.
    const std::optional<Start> first = program();
    if (!first) {
        std::fprintf(stderr, "the program did not draw its window\n");
        return 1;
    }
    const QStringList bareArguments{QString::number(first->width), QString::number(first->height)};
    auto bare = [&] { return run(QStringLiteral(BARE_WINDOW_PROGRAM), bareArguments); };
    if (!bare()) {
        std::fprintf(stderr, "the bare window did not draw\n");
        return 1;
    }

    std::vector<double> ours, theirs, time, oursMemory, theirsMemory, memory, oursAnonymous, theirsAnonymous;
    std::vector<double> oursPhases[4], theirsPhases[4], firstKeys, oursFaults, theirsFaults;
    std::map<QByteArray, std::pair<std::vector<double>, std::vector<double>>> kinds;
    std::vector<QByteArray> kindOrder;
    for (int pair = 0; pair < pairs; ++pair) {
        // Each goes first in turn, so that neither always meets the other's leftovers.
        std::optional<Start> mine, other;
        if (pair % 2 == 0) {
            mine = program();
            other = bare();
        } else {
            other = bare();
            mine = program();
        }
        if (!mine || !other) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        ours.push_back(mine->milliseconds);
        theirs.push_back(other->milliseconds);
        time.push_back(mine->milliseconds / other->milliseconds);
        oursMemory.push_back(mine->residentMiB);
        theirsMemory.push_back(other->residentMiB);
        oursAnonymous.push_back(mine->anonymousMiB);
        for (std::size_t i = 0; i < 4; ++i) {
            oursPhases[i].push_back(mine->phases[i]);
            theirsPhases[i].push_back(other->phases[i]);
        }
        theirsAnonymous.push_back(other->anonymousMiB);
        oursFaults.push_back(mine->faults);
        theirsFaults.push_back(other->faults);
        for (const auto &[kind, mib] : mine->kindsMiB) {
            if (!kinds.contains(kind))
                kindOrder.push_back(kind);
            kinds[kind].first.push_back(mib);
        }
        for (const auto &[kind, mib] : other->kindsMiB)
            kinds[kind].second.push_back(mib);
        memory.push_back(mine->residentMiB / other->residentMiB);
        if (mine->firstKeyMs > 0)
            firstKeys.push_back(mine->firstKeyMs);
    }

    std::printf("%d pairs, window %dx%d (%s); ratio = the program's / the bare Qt Quick window's\n", pairs,
                first->width, first->height, Bench::onPrivateDisplay() ? "xcb" : "offscreen");
    std::printf("%-30s %10s %10s %8s\n", "start-up", "program", "bare", "ratio");
    std::printf("%-30s %7.0f ms %7.0f ms %7.2fx\n", "time to the first drawn frame", median(ours), median(theirs),
                median(time));
    const char *const steps[] = {"  to main()", "  making the application", "  making and showing the window",
                                 "  to the first frame"};
    for (std::size_t i = 0; i < 4; ++i)
        std::printf("%-30s %7.0f ms %7.0f ms %7.2fx\n", steps[i], median(oursPhases[i]), median(theirsPhases[i]),
                    median(oursPhases[i]) / std::max(median(theirsPhases[i]), 0.1));
    std::printf("%-30s %10.0f %10.0f %7.2fx\n", "  page faults to it", median(oursFaults), median(theirsFaults),
                median(oursFaults) / std::max(median(theirsFaults), 1.0));
    std::printf("%-30s %6.1f MiB %6.1f MiB %7.2fx\n", "resident memory 1 s after it", median(oursMemory),
                median(theirsMemory), median(memory));
    std::printf("%-30s %6.1f MiB %6.1f MiB %7.2fx\n", "  of it anonymous (not files)", median(oursAnonymous),
                median(theirsAnonymous), median(oursAnonymous) / median(theirsAnonymous));
    // Where it is, by mapping: each program's medians.
    const std::map<QByteArray, const char *> kindNames{{"code", "  program and library code"},
                                                       {"files", "  fonts and other files"},
                                                       {"heap", "  main heap"},
                                                       {"anonymous", "  other private memory"},
                                                       {"shared", "  shared with the X server"},
                                                       {"huge", "  in huge pages (of all above)"}};
    for (const QByteArray &kind : kindOrder) {
        const auto &[mine, other] = kinds[kind];
        if (mine.size() != other.size() || mine.empty())
            continue;
        const char *name = kindNames.contains(kind) ? kindNames.at(kind) : kind.constData();
        if (median(other) < 0.05) // none: no ratio to give
            std::printf("%-30s %6.1f MiB %6.1f MiB %8s\n", name, median(mine), median(other), "-");
        else
            std::printf("%-30s %6.1f MiB %6.1f MiB %7.2fx\n", name, median(mine), median(other),
                        median(mine) / median(other));
    }
    // The bare window takes no keys: the first key is held against one frame, as the answer's rows are.
    using Bench::frameMs;
    if (!firstKeys.empty())
        std::printf("\n%-30s %7.1f ms %7.1f ms %7.2fx   (query set to the frame showing it; against one frame at 60 Hz)\n",
                    "first key after the start", median(firstKeys), frameMs, median(firstKeys) / frameMs);
    std::printf("\nstart-up: Pondwick takes %.2fx the bare window's time to its first drawn frame (%s)\n", median(time),
                verdict(median(time), "the bare window").c_str());
    std::printf("start-up: Pondwick holds %.2fx the bare window's resident memory 1 s after it (%s)\n", median(memory),
                verdict(median(memory), "the bare window", "larger").c_str());
    if (desktop)
        xcb_disconnect(desktop);
    return 0;
}
