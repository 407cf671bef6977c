// Downloads and resumable uploads through GoogleDriveClient against the curl command-line tool
// moving the same bytes, over HTTP/1.1 and HTTP/2 to a local HTTPS server, in pairs; uploads also to
// a second server on Node (upload-server.mjs). The upload sends its parts of the default size, curl
// the whole file in one PUT (`curl -T`). Prints for each: the median of curl's time / ours (1.0 is
// curl's speed) with the lowest and highest pair's, both speeds, the median of our CPU time / curl's, our
// context switches, the longest the main thread went without running its events, and how far the
// peak resident memory rose for a small and a large file; then each in a sentence.
//
//   bench_transfer [--pairs N] [--size MiB] [--small MiB] [--only download|upload] [--server bench|node]
//                  [--protocol 1.1|2]
#include "BenchReport.h"
#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "TestCertificate.h"
#include "TransferServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Each server, protocol and direction gets a warm-up, a memory measurement and then the timed
// pairs. The curl side runs in a child process that is spawned and waited for, while the program's
// own side runs as a coroutine on this thread's event loop. Both end as a Run, so main() can
// divide one by the other. The temporary folder ties the steps together: the certificate and the
// files to upload must be in it before the Node server and the transfers start. A curl run that
// fails, or a download of the wrong size, ends the process instead of giving a row.
extern char **environ;

using namespace Pondwick;
using namespace Pondwick::Test;
using Pondwick::Bench::median;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

// What one transfer cost, by either side. longestStallMs is filled in only by runOurs and stays 0
// for curl.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    long switches = 0;
    double longestStallMs = 0;
};

// User plus system time in seconds: 1 s 250000 µs of user time and 0 s 500000 µs of system time
// give 1.75.
double cpuOf(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status in kB, as bytes.
qint64 statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon is part of the prefix, so that a field whose name merely begins with this one does
    // not match.
    const std::string prefix = std::string(field) + ":";
    // stoll skips the blanks after the colon and stops at the unit: "VmHWM:    2048 kB" gives
    // 2048, so 2097152 bytes. A field that is not there gives 0.
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    }
    return 0;
}

void resetPeakMemory()
{
    // Writing 5 makes the kernel set VmHWM back to the present resident size. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before the transfer to
    // be measured begins.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Blocks until curl exits, without running the event loop. The first argument is curl's argv[0].
Run runCurl(const std::vector<std::string> &arguments)
{
    // These pointers lead into the strings of arguments, which must stay unchanged until the spawn
    // has returned. The const_cast is needed only because posix_spawnp takes char pointers that
    // are not const.
    std::vector<char *> argv;
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    QElapsedTimer clock;
    // Started before the spawn, so curl's time includes starting the process, connecting and
    // exiting.
    clock.start();
    pid_t child = 0;
    // Finds curl on PATH and returns an error number instead of setting errno. With no file
    // actions the child inherits standard error, so curl's own message appears before the qFatal
    // below.
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start curl");
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone; getrusage(RUSAGE_CHILDREN) would add up all
    // children waited for so far, earlier curl runs included.
    wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("curl failed");
    run.cpuSeconds = cpuOf(usage);
    run.switches = usage.ru_nvcsw + usage.ru_nivcsw;
    return run;
}

// The task's value after running the event loop until it ends; the loop sleeps while nothing happens,
// as the program's own does.
template<typename T> T finish(QCoro::Task<T> &&task)
{
    // T cannot be void, as the result is held in an optional. It needs no default constructor,
    // since emplace builds it from what the task returns.
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr error;
    // The lambda captures nothing and takes all it uses as parameters: the closure is a temporary
    // that is gone after this statement, while the coroutine may still be suspended. The
    // references are to locals of finish, which stays here until the loop ends.
    auto runner = [](QCoro::Task<T> &awaited, std::optional<T> &out, std::exception_ptr &failure,
                     QEventLoop &waiting) -> QCoro::Task<void> {
        try {
            out.emplace(co_await awaited);
        } catch (...) {
            // Kept and thrown again from finish's own frame, so that the caller sees it as if the
            // call had been an ordinary one and the loop is still told to quit.
            failure = std::current_exception();
        }
        waiting.quit();
    }(task, value, error, loop);
    // A task that ends without suspending has already called quit(), which does nothing on a loop
    // not yet running; exec() would then never return.
    if (!value && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

// Runs work on the event loop and measures it, with a timer that records how late the main thread
// ran its events.
template<typename Work> Run runOurs(Work work)
{
    // The ticks arrive only while work runs an event loop on this thread, as finish() does.
    // Without one the stall would stay 0.
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QElapsedTimer sinceTick;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The interval itself is taken off: a tick 12 ms after the last one counts as a stall of 7
        // ms.
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6 - 5.0);
        sinceTick.restart();
    });
    rusage before{};
    // RUSAGE_SELF covers every thread of this process, so work moved to other threads still
    // counts. The servers are separate processes and do not. The counters run from the start of
    // the process, hence the difference taken at the end.
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    work();
    ticker.stop();
    Run run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    run.cpuSeconds = cpuOf(after) - cpuOf(before);
    run.switches = (after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw);
    run.longestStallMs = std::max(0.0, longest);
    return run;
}

void writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write a benchmark file");
    QByteArray block(mebibyte, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        // The byte depends on its offset in the whole file, not in the block, so the pattern runs
        // on across block borders.
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = Bench::patternByte(written + i);
        // The last block is cut to what is left: 2.5 MiB is written as 1, 1 and 0.5 MiB.
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
}

// One server port and one protocol, measured in both directions. The HTTP version is passed to
// curl as an option, while the client is given only the port. The folder must already hold
// certificate.pem, which curl reads at each run.
class TransferBench {
public:
    TransferBench(QString folder, quint16 port, bool http2)
        : m_folder(std::move(folder)), m_http2(http2),
          m_base(QStringLiteral("https://127.0.0.1:%1").arg(port).toStdString()),
          m_client(std::make_shared<CurlHTTPTransport>(m_folder + QStringLiteral("/downloads")),
                   std::make_shared<FakeTokens>(), QUrl(QString::fromStdString(m_base + "/drive/v3")),
                   QUrl(QString::fromStdString(m_base + "/upload/drive/v3")), GoogleDriveClient::defaultUploadChunkSize,
                   RetryPolicy::never())
    {
    }

    std::vector<std::string> curlBase() const
    {
        // -sS hides the progress meter but keeps error messages, and --cacert makes curl accept
        // the local server's certificate.
        return {"curl",
                "-sS",
                m_http2 ? "--http2" : "--http1.1",
                "--cacert",
                (m_folder + QStringLiteral("/certificate.pem")).toStdString(),
                "-H",
                "Authorization: Bearer token-1"};
    }

    Run curlDownload(qint64 size)
    {
        auto arguments = curlBase();
        const std::string out = (m_folder + QStringLiteral("/curl.bin")).toStdString();
        // The file's id is its size in bytes, here and in oursDownload: 256 MiB is asked for as
        // files/268435456.
        arguments.insert(arguments.end(), {"-H", "Accept-Encoding: identity", "-o", out,
                                           m_base + "/drive/v3/files/" + std::to_string(size) + "?alt=media"});
        const Run run = runCurl(arguments);
        // Without --fail curl exits with 0 even on an HTTP error, so runCurl would accept it; the
        // size shows that the answer was not the file.
        if (QFile(QString::fromStdString(out)).size() != size)
            qFatal("curl downloaded a wrong size");
        QFile::remove(QString::fromStdString(out));
        return run;
    }

    Run oursDownload(qint64 size)
    {
        return runOurs([&] {
            const QString file = finish(m_client.download(DownloadTarget{QString::number(size), std::nullopt, {}},
                                                          [](const DownloadProgress &) {}, {}));
            if (QFile(file).size() != size)
                qFatal("downloaded a wrong size");
            QFile::remove(file);
        });
    }

    // curl sends the whole file in one PUT, as `curl -T` does; ours sends it in parts of the default size.
    Run curlUpload(const QString &file, qint64 size)
    {
        auto arguments = curlBase();
        // The empty "Expect:" removes the header with which curl would wait for a 100 Continue
        // before sending a large body. The range's last byte is inclusive: 256 MiB gives "bytes
        // 0-268435455/268435456". size must therefore be the file's real length and more than 0.
        arguments.insert(arguments.end(),
                         {"-H", "Expect:", "-H",
                          "Content-Range: bytes 0-" + std::to_string(size - 1) + '/' + std::to_string(size), "-o",
                          "/dev/null", "-T", file.toStdString(),
                          m_base + "/upload/drive/v3/files?uploadType=resumable&upload_id=1"});
        return runCurl(arguments);
    }

    Run oursUpload(const QString &file)
    {
        return runOurs([&] {
            const UploadedFile uploaded =
                finish(m_client.upload(file, QStringLiteral("upload.bin"), QStringLiteral("application/octet-stream"),
                                       std::nullopt, [](const UploadProgress &) {}, {}));
            if (uploaded.id.isEmpty())
                qFatal("the upload named no file");
        });
    }

private:
    // Members are initialised in the order declared here, and m_client is built from m_folder and
    // m_base, so it must stay after them.
    QString m_folder;
    bool m_http2;
    std::string m_base;
    GoogleDriveClient m_client;
};

// upload-server.mjs under Node, for the lifetime of the object.
class NodeServer {
public:
    explicit NodeServer(const QString &folder)
    {
        const QString key = folder + QStringLiteral("/key.pem");
        {
            // The inner block closes the file, and so flushes it, before node is started and reads
            // the key.
            QFile file(key);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the key");
            file.write(Test::testPrivateKeyPem);
        }
        m_process.start(QStringLiteral("node"),
                        {QStringLiteral(UPLOAD_SERVER_SCRIPT), folder + QStringLiteral("/certificate.pem"), key});
        if (!m_process.waitForStarted(10000))
            qFatal("cannot start node (the nodejs package)");
        // Waits up to about 10 s, 100 times 100 ms, for a whole line, so that half a port number
        // is never read.
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(100);
        const QList<QByteArray> ports = m_process.readLine().trimmed().split(' ');
        // The line holds two ports, HTTP/1.1 first. If nothing came in time, the empty line splits
        // into one empty word and ends here too.
        if (ports.size() != 2)
            qFatal("node's server named no ports");
        http1 = quint16(ports[0].toUInt());
        http2 = quint16(ports[1].toUInt());
    }
    ~NodeServer()
    {
        // Closes the server's standard input and gives it 5 s to exit; after that it is killed and
        // waited for, so that QProcess is not destroyed with its child still running.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 http1 = 0;
    quint16 http2 = 0;

private:
    QProcess m_process;
};

struct Memory {
    double growthMiB = 0;    // peak during the large transfer - peak during the small one
    double aboveIdleMiB = 0; // peak during the large transfer - resident before it
};

// Peaks after freed memory went back to the system, so that a peak counts what a transfer holds.
template<typename Transfer> Memory measureMemory(Transfer transfer, qint64 small, qint64 large)
{
    malloc_trim(0);
    // Has to follow the trim: the reset starts the peak at the present resident size, so freed
    // pages still held would count towards it.
    resetPeakMemory();
    transfer(small);
    // Read before the second reset, which wipes it.
    const qint64 smallPeak = statusBytes("VmHWM");
    malloc_trim(0);
    const qint64 idle = statusBytes("VmRSS");
    resetPeakMemory();
    transfer(large);
    const qint64 largePeak = statusBytes("VmHWM");
    // With a peak of 40 MiB for the small transfer, 30 MiB idle and a peak of 42 MiB for the large
    // one, growth is 2 and above idle is 12. Growth near 0 means that the memory held does not
    // depend on the file's size.
    return {double(largePeak - smallPeak) / mebibyte, double(largePeak - idle) / mebibyte};
}

} // namespace

int main(int argc, char **argv)
{
    // The server forks before any thread starts.
    const Bench::TransferServerPorts ports = Bench::startTransferServer();
    QCoreApplication app(argc, argv);
    FakeGoogleServer::trustCertificate();

    int pairs = 7;
    qint64 size = 256 * mebibyte;
    qint64 small = 32 * mebibyte;
    QString only, onlyServer, onlyProtocol;
    const QStringList arguments = app.arguments();
    // Options come in pairs of name and value. A last name without a value is ignored, and so is
    // an unknown pair. A number that cannot be read becomes 0 and is raised to 1, so pairs and
    // sizes are never 0.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--pairs"))
            pairs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--size"))
            size = std::max<qint64>(1, arguments[i + 1].toLongLong()) * mebibyte;
        else if (arguments[i] == QLatin1String("--small"))
            small = std::max<qint64>(1, arguments[i + 1].toLongLong()) * mebibyte;
        else if (arguments[i] == QLatin1String("--only"))
            only = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--server"))
            onlyServer = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--protocol"))
            onlyProtocol = arguments[i + 1];
    }

    // Declared before node, so it is destroyed after it: the folder is removed only once the Node
    // server has ended.
    QTemporaryDir dir;
    const QString folder = dir.path();
    {
        QFile certificate(folder + QStringLiteral("/certificate.pem"));
        if (!certificate.open(QIODevice::WriteOnly))
            qFatal("cannot write the certificate");
        certificate.write(Test::testCertificatePem);
    }
    const QString largeFile = folder + QStringLiteral("/large.bin");
    const QString smallFile = folder + QStringLiteral("/small.bin");
    writeFile(largeFile, size);
    writeFile(smallFile, small);

    // The second server: Node's, with its own default settings (flow-control windows, frame sizes).
    std::optional<NodeServer> node;
    // Node takes part only in uploads, so it need not be installed for --only download or --server
    // bench.
    if (only != QLatin1String("download") && onlyServer != QLatin1String("bench"))
        node.emplace(folder);

    std::printf("%d pairs, %lld MiB (memory: %lld MiB, then %lld MiB); ratio = curl's time / ours, CPU = ours / "
                "curl's; uploads in parts of %lld MiB against one `curl -T` of the file\n\n",
                pairs, size / mebibyte, small / mebibyte, size / mebibyte,
                GoogleDriveClient::defaultUploadChunkSize / mebibyte);
    std::printf("%-10s %-9s %-7s %7s %11s %8s %8s %7s %9s %9s %10s %11s %12s\n", "work", "protocol", "server", "speed",
                "(pairs)", "MiB/s", "(curl's)", "CPU", "switches", "(curl's)", "stall ms", "growth MiB", "above idle");
    struct Server {
        const char *name;
        quint16 http1, http2;
    };
    std::vector<Server> servers;
    if (onlyServer != QLatin1String("node"))
        servers.push_back({"bench", ports.http1, ports.http2});
    if (node)
        servers.push_back({"node", node->http1, node->http2});
    std::vector<std::string> summary;
    for (const Server &server : servers) {
        const bool own = std::string(server.name) == "bench";
        for (const bool http2 : {false, true}) {
            if (!onlyProtocol.isEmpty() && onlyProtocol != QLatin1String(http2 ? "2" : "1.1"))
                continue;
            // The client lives for both directions of this protocol, so connections it keeps can
            // serve later transfers, while each curl run is a new process that connects again.
            TransferBench bench(folder, http2 ? server.http2 : server.http1, http2);
            const char *protocol = http2 ? "HTTP/2" : "HTTP/1.1";
            for (const bool upload : {false, true}) {
                // Besides what --only leaves out, downloads are skipped for the Node server.
                if ((upload && only == QLatin1String("download")) || (!upload && only == QLatin1String("upload")) ||
                    (!upload && !own))
                    continue;
                // Takes only size or small, since for uploads the number just picks one of the two
                // files written above.
                auto ours = [&](qint64 bytes) {
                    return upload ? bench.oursUpload(bytes == size ? largeFile : smallFile) : bench.oursDownload(bytes);
                };
                // For uploads, call it with size only: it sends the large file, and the
                // Content-Range header is made from bytes.
                auto curl = [&](qint64 bytes) {
                    return upload ? bench.curlUpload(largeFile, bytes) : bench.curlDownload(bytes);
                };
                ours(small); // warm-up: connections and code paths
                const Memory memory = measureMemory(ours, small, size);
                std::vector<double> speed, cpu, switches, curlSwitches, stall, rate, curlRate;
                for (int pair = 0; pair < pairs; ++pair) {
                    // Each goes first in turn, so that neither always meets the other's leftovers.
                    Run theirs, mine;
                    if (pair % 2 == 0) {
                        theirs = curl(size);
                        mine = ours(size);
                    } else {
                        mine = ours(size);
                        theirs = curl(size);
                    }
                    // Above 1 means faster than curl: 2.0 s for curl and 1.6 s for ours give 1.25.
                    // The CPU ratio below is the other way up, so there less than 1 is better.
                    speed.push_back(theirs.seconds / mine.seconds);
                    rate.push_back(double(size) / mebibyte / mine.seconds);
                    curlRate.push_back(double(size) / mebibyte / theirs.seconds);
                    // The floor keeps a curl run too short for the CPU clock from causing a
                    // division by zero.
                    cpu.push_back(mine.cpuSeconds / std::max(theirs.cpuSeconds, 1e-6));
                    switches.push_back(double(mine.switches));
                    curlSwitches.push_back(double(theirs.switches));
                    stall.push_back(mine.longestStallMs);
                }
                // These are iterators into speed. They can be dereferenced because pairs is at
                // least 1.
                const auto [lowest, highest] = std::minmax_element(speed.begin(), speed.end());
                std::printf("%-10s %-9s %-7s %6.2fx %5.2f-%5.2f %8.0f %8.0f %6.2fx %9.0f %9.0f %10.1f %11.1f %12.1f\n",
                            upload ? "upload" : "download", protocol, server.name, median(speed), *lowest, *highest,
                            median(rate), median(curlRate), median(cpu), median(switches), median(curlSwitches),
                            median(stall), memory.growthMiB, memory.aboveIdleMiB);
                // Shows each row as soon as it is measured, even when the output goes to a pipe or
                // a file.
                std::fflush(stdout);
                char line[500];
                // The sentence turns speed into time: 1.25x curl's speed is 0.80x its time, and
                // that is what verdict() gets. A text longer than the buffer would be cut at 499
                // characters.
                std::snprintf(line, sizeof line,
                              "%s over %s to the %s server: %.2fx curl's speed (pairs %.2f-%.2f; %.0f against %.0f "
                              "MiB/s), so "
                              "Pondwick takes %.2fx curl's time (%s); CPU %.2fx curl's; resident memory %+.1f MiB "
                              "from a %lld MiB to a %lld MiB transfer, %.1f MiB above idle",
                              upload ? "upload" : "download", protocol, server.name, median(speed), *lowest, *highest,
                              median(rate), median(curlRate), 1 / median(speed),
                              Bench::verdict(1 / median(speed), "curl").c_str(), median(cpu), memory.growthMiB,
                              small / mebibyte, size / mebibyte, memory.aboveIdleMiB);
                summary.push_back(line);
            }
        }
    }
    std::printf("\n");
    for (const auto &line : summary)
        std::printf("%s\n", line.c_str());
    // Stops the server started at the top of main(); the Node server ends with its object when
    // main() returns.
    Bench::stopTransferServer();
    return 0;
}
