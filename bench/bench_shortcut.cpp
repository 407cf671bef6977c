// Shortcut to window: Ctrl+Alt+G pressed through XTest on the private X server of ./dev bench, to
// the first drawn frame of the program's search window with the keyboard focus in its field
// (startup-window --shortcut, signed in), against a bare Qt Quick window of the same size that a
// program grabbing the same key shows (bare-window --shortcut). Each press shows the window, the
// next hides it. Each program is started several times (--starts): one first show per start is a
// single sample. Prints, for the first show after start and for the later ones, the medians from
// the press to that frame, and the program's own part: from the key event reaching it to the frame.
// Also prints the bare window made of the search window's kind (bare-window --panel-kind: frameless,
// above others, transparent), which tells the window kind's own cost in Qt and the X server from
// the program's.
//
// Before either program starts, a throwaway window of the search window's kind and size is shown
// and hidden once by a separate short-lived process: an X server's first map of such a window costs
// several times a later one, so without it the first show measured would depend on what ran on the
// server before. Both first shows thus meet a server as a desktop in use leaves it. --cold leaves
// the server as it is.
//
//   bench_shortcut [--rounds N] [--starts N] [--cold]
#include "BenchReport.h"
#include "SignedInDrive.h"
#include "support/X11TestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace Pondwick;
using Bench::median;
using Bench::monotonicNanoseconds;

namespace {

// One show, in ms: from the press to the frame, and the program's own part from the key event on:
// until the frame's sync begins (the key handled, the window shown and laid out), the sync and
// rendering, and the hand-over of the drawn frame to the X server.
struct Show {
    double total = 0, own = 0, beforeSync = 0, drawing = 0, handOver = 0;
};

struct Shows {
    std::vector<Show> first; // the first show after each start
    std::vector<Show> later;
};

double medianOf(const std::vector<Show> &shows, double Show::*field)
{
    std::vector<double> values;
    for (const Show &show : shows)
        values.push_back(show.*field);
    return median(values);
}

// A line the program prints, waiting up to `ms` with the event loop running (the server answers
// from it).
std::optional<QByteArray> nextLine(QProcess &process, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine()) {
        if (clock.elapsed() > ms || process.state() == QProcess::NotRunning)
            return std::nullopt;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return process.readLine().trimmed();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts the program, then presses the shortcut 2 * rounds + 1 times: the window, shown at start,
// is hidden, shown, hidden, ...
std::optional<Shows> run(const QString &program, const QStringList &arguments, int rounds, Test::X11TestClient &keys)
{
    QProcess process;
    process.setProcessEnvironment(Bench::programEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    std::optional<Shows> shows;
    auto line = nextLine(process, 30000);
    while (line && *line != "ready")
        line = nextLine(process, 30000);
    if (line) {
        settle(1000);
        shows.emplace();
        int shown = 0;
        for (int press = 0; press < 2 * rounds + 1 && shows; ++press) {
            const long long pressed = monotonicNanoseconds();
            keys.tap({"LCTL", "LALT", "AC05"});
            const auto answer = nextLine(process, 5000);
            const QList<QByteArray> words = answer ? answer->split(' ') : QList<QByteArray>();
            if (words.size() == 5 && words[0] == "shown") {
                const long long key = words[1].toLongLong(), frame = words[2].toLongLong(),
                                sync = words[3].toLongLong(), rendered = words[4].toLongLong();
                const Show show{double(frame - pressed) / 1e6, double(frame - key) / 1e6, double(sync - key) / 1e6,
                                double(rendered - sync) / 1e6, double(frame - rendered) / 1e6};
                if (shown++ == 0)
                    shows->first.push_back(show);
                else
                    shows->later.push_back(show);
            } else if (!(words.size() == 1 && words[0] == "hidden")) {
                std::fprintf(stderr, "%s: no answer to press %d\n", qPrintable(program), press);
                shows.reset();
            }
            settle(300);
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return shows;
}

// The program started `starts` times: the first show of each start and all later shows.
std::optional<Shows> runStarts(const QString &program, const QStringList &arguments, int starts, int rounds,
                               Test::X11TestClient &keys)
{
    Shows all;
    for (int start = 0; start < starts; ++start) {
        const auto shows = run(program, arguments, rounds, keys);
        if (!shows || shows->first.empty() || shows->later.empty())
            return std::nullopt;
        all.first.insert(all.first.end(), shows->first.begin(), shows->first.end());
        all.later.insert(all.later.end(), shows->later.begin(), shows->later.end());
    }
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    int starts = 3;
    bool cold = false;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--starts") && i + 1 < arguments.size())
            starts = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--cold"))
            cold = true;
    }
    if (!Bench::onPrivateDisplay()) {
        std::printf("shortcut to window: needs the private X server of ./dev bench; skipped\n");
        return 0;
    }
    Test::X11TestClient keys;
    if (!keys.isReady()) {
        std::fprintf(stderr, "no X connection for XTest\n");
        return 1;
    }

    Bench::SignedInDrive drive;
    for (int i = 0; i < 30; ++i)
        drive.drive.addFile(Bench::searchFile(i, QStringLiteral("0AbCdEfGhIjKlMnOpQrStUvWxYz")));
    QStringList programArguments = drive.programArguments();
    programArguments << QStringLiteral("--shortcut");

    // The search window's size when shown signed in with no query.
    const QStringList windowSize{QStringLiteral("808"), QStringLiteral("735")};
    if (!cold) {
        QProcess warm;
        warm.setProcessEnvironment(Bench::programEnvironment());
        warm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        warm.setStandardOutputFile(QProcess::nullDevice());
        warm.start(QStringLiteral(BARE_WINDOW_PROGRAM), windowSize + QStringList{QStringLiteral("--warm")});
        if (!warm.waitForFinished(15000) || warm.exitStatus() != QProcess::NormalExit || warm.exitCode() != 0) {
            warm.kill();
            warm.waitForFinished(5000);
            std::fprintf(stderr, "the throwaway window to warm the X server was not drawn\n");
            return 1;
        }
        settle(300);
    }

    const auto ours = runStarts(QStringLiteral(PONDWICK_PROGRAM), programArguments, starts, rounds, keys);
    if (!ours || ours->later.empty()) {
        std::fprintf(stderr, "the program's window did not answer the shortcut\n");
        return 1;
    }
    // The bare window as large as the program's compact window.
    const auto theirs =
        runStarts(QStringLiteral(BARE_WINDOW_PROGRAM),
                  {QStringLiteral("808"), QStringLiteral("700"), QStringLiteral("--shortcut")}, starts, rounds, keys);
    if (!theirs || theirs->later.empty()) {
        std::fprintf(stderr, "the bare window did not answer the shortcut\n");
        return 1;
    }
    const auto sameKind = runStarts(
        QStringLiteral(BARE_WINDOW_PROGRAM),
        {QStringLiteral("808"), QStringLiteral("700"), QStringLiteral("--shortcut"), QStringLiteral("--panel-kind")},
        starts, rounds, keys);
    if (!sameKind || sameKind->later.empty()) {
        std::fprintf(stderr, "the bare window of the search window's kind did not answer the shortcut\n");
        return 1;
    }

    if (cold)
        std::printf("the X server as it was (--cold): the first show includes its first map of a transparent window "
                    "if nothing mapped one before\n");
    else
        std::printf("before both programs, one throwaway window of the search window's kind and size (%sx%s, "
                    "transparent) was shown and hidden by a separate process: both first shows meet an X server "
                    "that has mapped such a window before, as on a desktop in use\n",
                    qPrintable(windowSize[0]), qPrintable(windowSize[1]));
    std::printf("%d starts of each program, %d later shows after each; first show: the median of the starts' first "
                "shows; ratio = the program's / the bare Qt Quick window's; own = from the key event in the program "
                "to the frame\n",
                starts, rounds);
    std::printf("%-32s %10s %10s %8s %10s %10s\n", "shortcut to window", "program", "bare", "ratio", "own", "(bare's)");
    const double firstRatio = medianOf(ours->first, &Show::total) / medianOf(theirs->first, &Show::total);
    const double laterRatio = medianOf(ours->later, &Show::total) / medianOf(theirs->later, &Show::total);
    std::printf("%-32s %7.1f ms %7.1f ms %7.2fx %7.1f ms %7.1f ms\n", "first show after start (median)",
                medianOf(ours->first, &Show::total), medianOf(theirs->first, &Show::total), firstRatio,
                medianOf(ours->first, &Show::own), medianOf(theirs->first, &Show::own));
    std::printf("%-32s %7.1f ms %7.1f ms %7.2fx %7.1f ms %7.1f ms\n", "later shows (median)",
                medianOf(ours->later, &Show::total), medianOf(theirs->later, &Show::total), laterRatio,
                medianOf(ours->later, &Show::own), medianOf(theirs->later, &Show::own));
    std::printf("\nown work, program (bare): key to sync / sync and rendering / frame to the X server\n");
    std::printf("%-32s %5.1f (%.1f) / %5.1f (%.1f) / %5.1f (%.1f) ms\n", "first show after start (median)",
                medianOf(ours->first, &Show::beforeSync), medianOf(theirs->first, &Show::beforeSync),
                medianOf(ours->first, &Show::drawing), medianOf(theirs->first, &Show::drawing),
                medianOf(ours->first, &Show::handOver), medianOf(theirs->first, &Show::handOver));
    std::printf("%-32s %5.1f (%.1f) / %5.1f (%.1f) / %5.1f (%.1f) ms\n", "later shows (median)",
                medianOf(ours->later, &Show::beforeSync), medianOf(theirs->later, &Show::beforeSync),
                medianOf(ours->later, &Show::drawing), medianOf(theirs->later, &Show::drawing),
                medianOf(ours->later, &Show::handOver), medianOf(theirs->later, &Show::handOver));
    std::printf("\nthe bare window of the search window's kind (frameless, above others, transparent):\n");
    std::printf("%-32s %7.1f ms (%.2fx the bare window's; the program takes %.2fx it), key to sync %.1f ms\n",
                "first show after start (median)", medianOf(sameKind->first, &Show::total),
                medianOf(sameKind->first, &Show::total) / medianOf(theirs->first, &Show::total),
                medianOf(ours->first, &Show::total) / medianOf(sameKind->first, &Show::total),
                medianOf(sameKind->first, &Show::beforeSync));
    std::printf("%-32s %7.1f ms (%.2fx the bare window's; the program takes %.2fx it), key to sync %.1f ms\n",
                "later shows (median)", medianOf(sameKind->later, &Show::total),
                medianOf(sameKind->later, &Show::total) / medianOf(theirs->later, &Show::total),
                medianOf(ours->later, &Show::total) / medianOf(sameKind->later, &Show::total),
                medianOf(sameKind->later, &Show::beforeSync));
    std::printf("\nshortcut to window: the first show takes %.2fx the bare window's time (%s), %.1f ms of "
                "Pondwick's own work\n",
                firstRatio, Bench::verdict(firstRatio, "the bare window").c_str(), medianOf(ours->first, &Show::own));
    std::printf("shortcut to window: later shows take %.2fx the bare window's time (%s), %.1f ms of Pondwick's "
                "own work\n",
                laterRatio, Bench::verdict(laterRatio, "the bare window").c_str(), medianOf(ours->later, &Show::own));
    return 0;
}
