// Client work per search page of 100 files: decoding the files.list answer and building the rows
// the window reads from it (every role of every row, as the result list gives them to the views),
// against a bare QJsonDocument::fromJson of the same bytes, in alternating batches. Prints
// the medians of each and of their ratios.
//
//   bench_decode [--rounds N]
#include "BenchPages.h"
#include "BenchReport.h"
#include "Drive/DriveAPI.h"
#include "Model/AppModel.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "Window/Results/ResultListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Pondwick;
using Bench::median;

namespace {

template<typename Work> double batch(int count, Work work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(clock.nsecsElapsed()) / count;
}

// Every role of every row, as the rows' delegates read them.
int readRows(const ResultListModel &rows, const QList<SearchResult> &results)
{
    const QList<int> roles = rows.roleNames().keys();
    const QDateTime now = QDateTime::currentDateTime();
    int valid = 0;
    for (const auto &result : results) {
        ResultListModel::RowState state;
        state.result = result;
        state.now = now;
        for (const int role : roles)
            valid += ResultListModel::display(state, role).isValid() ? 1 : 0;
    }
    return valid;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("pondwick.*=false"));
    int rounds = 21;
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--rounds"))
        rounds = std::max(1, arguments[2].toInt());

    const QByteArray data = Bench::searchPageBytes();
    if (DriveAPI::decodePage(data).results.size() != 100)
        qFatal("the page did not decode");
    constexpr int perBatch = 200;
    // The list as the window has it, over a model without services.
    AppSettings settings(std::make_shared<InMemorySettingsStore>());
    AppEnvironment environment;
    environment.settingsStore = std::make_shared<InMemorySettingsStore>();
    AppModel model(std::move(environment), &settings);
    ResultListModel rows(&model);
    std::vector<double> parse, decode, decodeAndRows, decodeRatios, rowsRatios;
    for (int round = 0; round < rounds; ++round) {
        const double bare = batch(perBatch, [&] {
            const QJsonDocument document = QJsonDocument::fromJson(data);
            if (!document.isObject())
                qFatal("not an object");
        });
        const double decoded = batch(perBatch, [&] {
            if (DriveAPI::decodePage(data).results.size() != 100)
                qFatal("wrong page");
        });
        const double shown = batch(perBatch, [&] {
            if (readRows(rows, DriveAPI::decodePage(data).results) == 0)
                qFatal("no rows");
        });
        parse.push_back(bare);
        decode.push_back(decoded);
        decodeAndRows.push_back(shown);
        decodeRatios.push_back(decoded / bare);
        rowsRatios.push_back(shown / bare);
    }
    std::printf("one page of 100 files, %lld bytes, %d rounds of %d; ratio = ours / fromJson's\n", qint64(data.size()),
                rounds, perBatch);
    std::printf("%-32s %8s %7s\n", "work per page", "us", "ratio");
    std::printf("%-32s %8.0f %7s\n", "fromJson alone", median(parse) / 1000, "1.00x");
    std::printf("%-32s %8.0f %6.2fx\n", "decodePage", median(decode) / 1000, median(decodeRatios));
    std::printf("%-32s %8.0f %6.2fx\n", "decodePage + building the rows", median(decodeAndRows) / 1000,
                median(rowsRatios));
    std::printf("\nsearch page: decoding and building the rows takes %.2fx parsing the JSON alone (%s); "
                "decoding alone %.2fx\n",
                median(rowsRatios), Bench::verdict(median(rowsRatios), "parsing the JSON alone").c_str(),
                median(decodeRatios));
    return 0;
}
