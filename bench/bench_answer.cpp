// Answer to rows: the program's search window (startup-window --answers, signed in, on a Google of
// 127.0.0.1) searches again and again; each answer is a page of 100 files in five folders. Prints
// the median time from the moment the server hands over the answer's last byte to the first drawn
// frame that shows its rows, against one frame at 60 Hz (16.7 ms). The first search also looks up
// the folders of the paths; the later ones find them known.
//
// On the private X server of ./dev bench, the window draws through xcb; without one, offscreen.
//
//   bench_answer [--rounds N]
#include "BenchReport.h"
#include "SignedInDrive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace Pondwick;
using namespace Pondwick::Test;
using Bench::frameMs;
using Bench::median;
using Bench::monotonicNanoseconds;

namespace {

QString folderID(int i)
{
    return QStringLiteral("0AbCdEfGhIjKlMnOpQrStUvWxYz%1").arg(i % 5);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(2, arguments[i + 1].toInt());
    }

    Bench::SignedInDrive signedIn;
    FakeGoogleServer &server = signedIn.server;
    FakeDrive &drive = signedIn.drive;
    drive.addFile(
        QJsonObject{{"id", "myDrive"}, {"name", "My Drive"}, {"mimeType", "application/vnd.google-apps.folder"}});
    for (int i = 0; i < 5; ++i)
        drive.addFile(QJsonObject{{"id", folderID(i)},
                                  {"name", QStringLiteral("Projects %1").arg(i)},
                                  {"mimeType", "application/vnd.google-apps.folder"},
                                  {"parents", QJsonArray{"myDrive"}}});
    // Each search's answer, stamped as it is handed to the socket.
    const QByteArray page = QJsonDocument(Bench::searchPage(0, 100, folderID)).toJson(QJsonDocument::Compact);
    const QByteArray recent = QJsonDocument(Bench::searchPage(0, 20, folderID)).toJson(QJsonDocument::Compact);
    QHash<int, long long> answered;
    static const QRegularExpression round(QStringLiteral("Bench(\\d+)"));
    server.route("GET", FakeDrive::filesPath(), [&](const RecordedRequest &request) {
        const auto match = round.match(request.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        if (!match.hasMatch())
            return FakeResponse::json(200, recent);
        FakeResponse response = FakeResponse::json(200, page);
        answered[match.captured(1).toInt()] = monotonicNanoseconds();
        return response;
    });

    const QStringList programArguments = signedIn.programArguments();

    QProcess process;
    const bool privateDisplay = Bench::onPrivateDisplay();
    process.setProcessEnvironment(Bench::programEnvironment());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(PONDWICK_PROGRAM),
                  programArguments + QStringList{QStringLiteral("--answers"), QString::number(rounds)});
    // The server answers the program from this loop.
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fputs(process.readAllStandardOutput().constData(), stderr);
        std::fputs(process.readAllStandardError().constData(), stderr);
        std::fprintf(stderr, "the program did not finish its searches\n");
        return 1;
    }

    std::vector<double> later;
    double first = -1;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 4 || words[0] != "rows")
            continue;
        const int index = words[1].toInt();
        if (!answered.contains(index))
            continue;
        const double ms = double(words[2].toLongLong() - answered[index]) / 1e6;
        if (index == 0)
            first = ms;
        else
            later.push_back(ms);
    }
    if (first < 0 || later.empty()) {
        std::fprintf(stderr, "the program drew no rows\n");
        return 1;
    }
    std::printf("%d searches of 100 files in 5 folders (%s); ratio = ours / one frame at 60 Hz (%.1f ms)\n", rounds,
                privateDisplay ? "xcb" : "offscreen", frameMs);
    std::printf("%-40s %9s %9s %8s\n", "answer to drawn rows", "program", "frame", "ratio");
    std::printf("%-40s %6.1f ms %6.1f ms %7.2fx\n", "first search (folders looked up)", first, frameMs,
                first / frameMs);
    std::printf("%-40s %6.1f ms %6.1f ms %7.2fx\n", "later searches (median)", median(later), frameMs,
                median(later) / frameMs);
    std::printf("\nanswer to rows: Pondwick draws the rows %.1f ms after the answer's last byte, %.2fx one frame "
                "(%s)\n",
                median(later), median(later) / frameMs, Bench::verdict(median(later) / frameMs, "one frame").c_str());
    return 0;
}
