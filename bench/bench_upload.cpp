// A resumable upload of a file several parts long to the fake Drive on 127.0.0.1: throughput, and
// how far the process's peak memory rises (it should stay near a few parts, whatever the file's size).
#include "Drive/GoogleDriveClient.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

qint64 peakResidentBytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

// A file of `size` bytes written in 1 MiB blocks, so that writing it does not raise the peak.
QString writeFile(const QTemporaryDir &dir, qint64 size)
{
    const QString path = dir.filePath(QStringLiteral("upload.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the benchmark file");
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31 % 251);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return path;
}

void uploadInParts(benchmark::State &state)
{
    const qint64 size = state.range(0) * 1024 * 1024;
    const qint64 chunkSize = GoogleDriveClient::defaultUploadChunkSize;
    QTemporaryDir dir;
    const QString path = writeFile(dir, size);
    FakeGoogleServer server(FakeGoogleServer::Scheme::https);
    FakeDrive drive(server);
    // The fake keeps no bytes, so the peak is the client's and the transport's.
    server.setRecordsBodies(false);
    drive.setKeepsUploadedBytes(false);
    GoogleDriveClient client(std::make_shared<QtHTTPTransport>(dir.filePath(QStringLiteral("downloads"))),
                             std::make_shared<FakeTokens>(), drive.baseURL(), drive.uploadBaseURL(), chunkSize,
                             RetryPolicy::never());

    const qint64 peakBefore = peakResidentBytes();
    for (auto _ : state) {
        const UploadedFile file =
            Test::await(client.upload(path, QStringLiteral("upload.bin"), QStringLiteral("application/octet-stream"),
                                      std::nullopt, {}, {}),
                        std::chrono::minutes(5));
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["parts"] = double((size + chunkSize - 1) / chunkSize);
    state.counters["peak_rise_MiB"] = double(peakResidentBytes() - peakBefore) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(uploadInParts)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeGoogleServer::trustCertificate();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
