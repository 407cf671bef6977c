// Folder lookups for pages of results spread over folders: the app model asked for the folder path
// of every row of a page at once (as the rows come into view), against a Drive at 127.0.0.1.
// Prints the files.get requests sent against the distinct folders the paths hold, per page; each
// folder needs one request, so the ideal ratio is 1.00.
//
//   bench_folders
#include "BenchPages.h"
#include "BenchReport.h"
#include "Drive/CurlHTTPTransport.h"
#include "Drive/DriveAPI.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "Model/AppModel.h"
#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>

#include <cstdio>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

constexpr int leavesPerMiddle = 5;

QString leafID(int leaf)
{
    return QStringLiteral("leafFolder%1").arg(leaf);
}

QString middleID(int middle)
{
    return QStringLiteral("middleFolder%1").arg(middle);
}

QJsonObject folder(const QString &id, const std::optional<QString> &parent)
{
    QJsonObject object{{"id", id},
                       {"name", QStringLiteral("Folder ") + id},
                       {"mimeType", "application/vnd.google-apps.folder"},
                       {"webViewLink", QStringLiteral("https://drive.google.com/drive/folders/") + id}};
    if (parent)
        object.insert("parents", QJsonArray{*parent});
    return object;
}

// A tree three deep: My Drive, middle folders of five leaf folders each, files in the leaves.
void addFolders(FakeDrive &drive, int leaves)
{
    drive.addFile(folder(QStringLiteral("myDrive"), std::nullopt));
    for (int middle = 0; middle * leavesPerMiddle < leaves; ++middle)
        drive.addFile(folder(middleID(middle), QStringLiteral("myDrive")));
    for (int leaf = 0; leaf < leaves; ++leaf)
        drive.addFile(folder(leafID(leaf), middleID(leaf / leavesPerMiddle)));
}

// The folders on the paths of these leaves: the leaves, their middle folders and My Drive.
QSet<QString> foldersAbove(const QSet<int> &leaves)
{
    QSet<QString> folders{QStringLiteral("myDrive")};
    for (const int leaf : leaves) {
        folders.insert(leafID(leaf));
        folders.insert(middleID(leaf / leavesPerMiddle));
    }
    return folders;
}

qsizetype folderRequests(const FakeGoogleServer &server)
{
    qsizetype count = 0;
    for (const auto &request : server.requests()) {
        if (request.method == "GET" && request.path().startsWith(FakeDrive::filesPath().toUtf8() + '/'))
            ++count;
    }
    return count;
}

// Asks the model for every row's path at once, then runs the event loop until every path is there
// (at most 30 s). False when some path never came.
bool loadPaths(AppModel &model, const QList<SearchResult> &rows)
{
    for (const auto &row : rows)
        model.loadFolderPath(row);
    auto complete = [&] {
        return std::ranges::all_of(rows, [&](const SearchResult &row) { return model.folderPath(row).size() == 3; });
    };
    QEventLoop loop;
    QObject::connect(&model, &AppModel::pathsChanged, &loop, [&] {
        if (complete())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!complete())
        loop.exec();
    return complete();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("pondwick.*=false"));
    FakeGoogleServer server;
    FakeDrive drive(server);
    // Two pages of 100: the first over leaves 0-19, the second over leaves 10-29, half of them new.
    struct Page {
        int first;
        int firstLeaf;
        int leaves;
    };
    const QList<Page> pages{{0, 0, 20}, {100, 10, 20}};
    addFolders(drive, 30);

    AppSettings::Services services;
    services.monitor = std::make_unique<FakeGlobalShortcutMonitor>();
    AppSettings settings(std::make_shared<InMemorySettingsStore>(), std::move(services));
    AppEnvironment environment;
    environment.settingsStore = std::make_shared<InMemorySettingsStore>();
    environment.search = std::make_shared<GoogleDriveClient>(
        std::make_shared<CurlHTTPTransport>(), std::make_shared<FakeTokens>(), drive.baseURL(), drive.uploadBaseURL(),
        GoogleDriveClient::defaultUploadChunkSize, RetryPolicy::never());
    AppModel model(std::move(environment), &settings);

    std::printf("%-28s %8s %9s %7s\n", "page of 100 results", "requests", "folders", "ratio");
    QSet<QString> known;
    qsizetype sentBefore = 0;
    qsizetype allRequests = 0, allFolders = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page page = pages[i];
        const auto parentOf = [&](int file) { return leafID(page.firstLeaf + (file - page.first) % page.leaves); };
        const QByteArray bytes =
            QJsonDocument(Bench::searchPage(page.first, 100, parentOf)).toJson(QJsonDocument::Compact);
        const QList<SearchResult> rows = DriveAPI::decodePage(bytes).results;
        if (!loadPaths(model, rows)) {
            std::fprintf(stderr, "the folder paths did not come\n");
            return 1;
        }
        QSet<int> leaves;
        for (int leaf = page.firstLeaf; leaf < page.firstLeaf + page.leaves; ++leaf)
            leaves.insert(leaf);
        const QSet<QString> folders = foldersAbove(leaves) - known;
        known += foldersAbove(leaves);
        const qsizetype sent = folderRequests(server) - sentBefore;
        sentBefore += sent;
        allRequests += sent;
        allFolders += folders.size();
        std::printf("%-28s %8lld %9lld %6.2fx\n", i == 0 ? "first page" : "next page (half new folders)",
                    static_cast<long long>(sent), static_cast<long long>(folders.size()),
                    double(sent) / double(std::max<qsizetype>(1, folders.size())));
    }
    const double ratio = double(allRequests) / double(std::max<qsizetype>(1, allFolders));
    std::printf("\nfolder lookups: %lld requests for %lld distinct new folders over two pages, %.2fx (%s)\n",
                static_cast<long long>(allRequests), static_cast<long long>(allFolders), ratio,
                Bench::verdict(ratio, "one request per folder", "more").c_str());
    return 0;
}
