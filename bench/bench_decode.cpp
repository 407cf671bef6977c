// Decoding one files.list page of 100 files against a bare QJsonDocument::fromJson of the same
// bytes, in alternating batches. Prints the median of decodePage's time / fromJson's.
//
//   bench_decode [--rounds N]
#include "Drive/DriveAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Pondwick;

namespace {

// A page as Drive answers a search: every field the search asks for, with the mix of files a
// search finds (folders, shortcuts, shared drives, files without some dates).
QByteArray page()
{
    QJsonArray files;
    for (int i = 0; i < 100; ++i) {
        const QString id = QStringLiteral("1a2B3c4D5e6F7g8H9i0JkLmNoPqRsT%1").arg(i, 3, 10, QLatin1Char('0'));
        QJsonObject file{
            {"id", id},
            {"name", QStringLiteral("Quarterly report %1 – final (revised).pdf").arg(i)},
            {"mimeType", i % 7 == 0 ? "application/vnd.google-apps.folder" : "application/pdf"},
            {"modifiedTime", QStringLiteral("2024-0%1-1%2T1%3:2%4:3%5.%6Z")
                                 .arg(1 + i % 9)
                                 .arg(i % 10)
                                 .arg(i % 10)
                                 .arg(i % 10)
                                 .arg(i % 10)
                                 .arg(100 + i)},
            {"createdTime", "2023-11-02T08:15:00.000Z"},
            {"webViewLink", QStringLiteral("https://drive.google.com/file/d/%1/view?usp=drivesdk").arg(id)},
            {"parents", QJsonArray{QStringLiteral("0AbCdEfGhIjKlMnOpQrStUvWxYz%1").arg(i % 5)}},
            {"owners", QJsonArray{QJsonObject{{"displayName", "Ada Lovelace"}, {"me", i % 3 == 0}}}},
            {"size", QString::number(1024 * 1024 + i * 4096)},
            {"capabilities", QJsonObject{{"canDownload", i % 11 != 0}}},
        };
        if (i % 2 == 0)
            file.insert("viewedByMeTime", "2024-03-05T10:00:00.5+01:00");
        if (i % 10 == 0)
            file.insert("resourceKey", "0-AbCdEfGhIjKl");
        if (i % 13 == 0)
            file.insert("shortcutDetails", QJsonObject{{"targetId", "targetFile"}, {"targetMimeType", "text/plain"}});
        files.append(file);
    }
    return QJsonDocument(QJsonObject{{"files", files},
                                     {"nextPageToken", "~!!~AI9FV7QzZ0a1b2c3d4e5f6g7h8i9j0"},
                                     {"incompleteSearch", false}})
        .toJson(QJsonDocument::Compact);
}

template<typename Work> double batch(int count, Work work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(clock.nsecsElapsed()) / count;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 21;
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--rounds"))
        rounds = std::max(1, arguments[2].toInt());

    const QByteArray data = page();
    if (DriveAPI::decodePage(data).results.size() != 100)
        qFatal("the page did not decode");
    constexpr int perBatch = 200;
    std::vector<double> ratios, parse, decode;
    for (int round = 0; round < rounds; ++round) {
        const double bare = batch(perBatch, [&] {
            const QJsonDocument document = QJsonDocument::fromJson(data);
            if (!document.isObject())
                qFatal("not an object");
        });
        const double ours = batch(perBatch, [&] {
            if (DriveAPI::decodePage(data).results.size() != 100)
                qFatal("wrong page");
        });
        ratios.push_back(ours / bare);
        parse.push_back(bare);
        decode.push_back(ours);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("one page of 100 files, %lld bytes, %d rounds of %d\n", qint64(data.size()), rounds, perBatch);
    std::printf("fromJson %.0f us, decodePage %.0f us; decodePage / fromJson: %.2fx\n", median(parse) / 1000,
                median(decode) / 1000, median(ratios));
    return 0;
}
