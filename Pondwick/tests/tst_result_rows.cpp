// The result rows as the views get them: rows that follow the model's pages, each row's finished
// values announced for that row alone when they change (a progress report only moves the icons'
// fraction), and the rows' actions reaching the model by row id.

#include "Window/Panel/AppModelPresenter.h"
#include "Window/Results/ResultListModel.h"
#include "support/ModelHarness.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using Role = ResultListModel::Role;
using RowAction = AppModel::RowAction;

namespace {

SearchResult row(const QString &id, std::optional<QString> parentID)
{
    SearchResult result = page({id}).results.first();
    result.parentID = std::move(parentID);
    result.canDownload = true;
    return result;
}

FolderInfo topFolder(const QString &name)
{
    FolderInfo info;
    info.name = name;
    info.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/") + name);
    return info;
}

// Each dataChanged since the spy began: the rows' ids, then the roles' names.
QStringList announced(const QSignalSpy &spy, const ResultListModel &list)
{
    QStringList lines;
    for (const auto &emission : spy) {
        const auto first = emission.at(0).value<QModelIndex>();
        const auto last = emission.at(1).value<QModelIndex>();
        QStringList words;
        for (int r = first.row(); r <= last.row(); ++r)
            words.append(list.data(list.index(r), Role::RowIDRole).toString());
        for (const int role : emission.at(2).value<QList<int>>())
            words.append(QString::fromLatin1(list.roleNames().value(role)));
        lines.append(words.join(QLatin1Char(' ')));
    }
    return lines;
}

QVariant at(const ResultListModel &list, int row, Role role)
{
    return list.data(list.index(row), role);
}

// The title of a chip of a row; empty when the row has no such chip.
QString chip(const ResultListModel &list, int row, Role role)
{
    const QVariantMap record = at(list, row, role).toMap();
    return record.value("shown").toBool() ? record.value("title").toString() : QString();
}

// The rows named in announced() lines.
QSet<QString> rowsOf(const QStringList &lines)
{
    QSet<QString> rows;
    for (const QString &line : lines)
        rows.insert(line.section(QLatin1Char(' '), 0, 0));
    return rows;
}

const QString downloadRoleNames = QStringLiteral("openChip copyLinkChip downloadChip downloadChipIcon downloadIcon "
                                                 "hoveredDownloadIcon showsDownloadButton downloadAccessibleName "
                                                 "downloadAccessibleValue");

} // namespace

class ResultRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowThePages();
    void rowValuesAnnounceOnlyTheirRows();
    void actionsReachTheModelByRowID();
    void mostRecentFileFollowsItsRow();
};

void ResultRowsTest::rowsFollowThePages()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    AppModelPresenter view(h.model.get());
    ResultListModel &list = *view.results();
    QCOMPARE(list.count(), 2);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy counts(&list, &ResultListModel::countChanged);

    // A new page replaces the rows.
    QVERIFY(h.show("plan", page({"p1", "p2"}, "more")));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(counts.count(), 0); // two rows before, two after

    // The next page adds its new rows below the shown ones.
    h.model->loadMore();
    auto *next = h.searchCall(2);
    QVERIFY(next);
    next->resolve(page({"p2", "p3"}, "again"));
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(list.count(), 3);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(at(list, 2, Role::RowIDRole).toString(), QStringLiteral("p3"));

    // A page with nothing new changes nothing shown.
    h.model->loadMore();
    auto *last = h.searchCall(3);
    QVERIFY(last);
    last->resolve(page({"p3"}));
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 1);
}

void ResultRowsTest::rowValuesAnnounceOnlyTheirRows()
{
    ModelHarness h;
    SearchPage shown;
    shown.results = {row("a", "f1"), row("b", "f2"), row("c", "f1")};
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("plan", shown));
    AppModelPresenter view(h.model.get());
    const ResultListModel &list = *view.results();
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QCOMPARE(chip(list, 1, Role::DownloadChipRole), QStringLiteral("Download"));
    QCOMPARE(at(list, 1, Role::ShowsDownloadButtonRole), QVariant(true));

    // A download changes its own row, and only what shows the download.
    h.model->download(QStringLiteral("b"), false);
    QCOMPARE(announced(changed, list), QStringList{QStringLiteral("b ") + downloadRoleNames});
    QCOMPARE(chip(list, 1, Role::DownloadChipRole), QStringLiteral("Stop"));
    changed.clear();

    // Progress reports change the icons' fraction; the chips' records stay as they were.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    h.auth->scopeReads.at(0).resolve(std::nullopt);
    QVERIFY(ModelHarness::eventually([&] { return h.downloads->downloads.size() == 1; }));
    const QVariant stopChip = at(list, 1, Role::DownloadChipRole);
    changed.clear();
    for (const qint64 received : {100, 200, 300}) {
        h.downloads->downloads.at(0).args.progress(DownloadProgress{received, 1000});
        QVERIFY(ModelHarness::eventually([&] {
            return at(list, 1, Role::DownloadIconRole).toMap().value("fraction") == QVariant(received / 1000.0);
        }));
    }
    QCOMPARE(at(list, 1, Role::DownloadChipRole), stopChip);
    QCOMPARE(at(list, 1, Role::DownloadChipIconRole).toMap().value("fraction"), QVariant(0.3));
    QVERIFY(!announced(changed, list).isEmpty());
    for (const QString &line : announced(changed, list))
        QCOMPARE(line, QStringLiteral("b ") + downloadRoleNames);
    changed.clear();
    h.model->cancelDownload(QStringLiteral("b"));
    QCOMPARE(announced(changed, list), QStringList{QStringLiteral("b ") + downloadRoleNames});
    QCOMPARE(chip(list, 1, Role::DownloadChipRole), QStringLiteral("Download"));
    changed.clear();

    // A folder's path changes every row in that folder, and only their path.
    h.model->loadFolderPath(QStringLiteral("a"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    h.search->folders.at(0).resolve(std::optional(topFolder("Projects")));
    QVERIFY(ModelHarness::eventually([&] { return changed.count() == 2; }));
    QCOMPARE(announced(changed, list), QStringList({"a pathKnown pathItems", "c pathKnown pathItems"}));
    QCOMPARE(at(list, 2, Role::PathKnownRole), QVariant(true));
    const QVariantList items = at(list, 2, Role::PathItemsRole).toList();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toMap().value("text"), QVariant("Projects"));
    QCOMPARE(items.at(0).toMap().value("clickable"), QVariant(true));
    QCOMPARE(at(list, 1, Role::PathKnownRole), QVariant(false));
    changed.clear();

    // Selecting a row marks it and the row that lost the mark, nothing else.
    h.model->setSelection(QStringLiteral("c"));
    QCOMPARE(rowsOf(announced(changed, list)), QSet<QString>({"a", "c"})); // a was the Return target
    QCOMPARE(at(list, 2, Role::IsSelectedRole), QVariant(true));
    QCOMPARE(at(list, 2, Role::TrailingRole), QVariant(int(ResultListModel::Trailing::Chips)));
    QCOMPARE(at(list, 0, Role::TrailingRole), QVariant(int(ResultListModel::Trailing::Idle)));
    QCOMPARE(at(list, 0, Role::HoveredTrailingRole), QVariant(int(ResultListModel::Trailing::Chips)));
    changed.clear();
    h.model->copyLink(QStringLiteral("b"));
    QCOMPARE(rowsOf(announced(changed, list)), QSet<QString>({"b"}));
    QCOMPARE(chip(list, 1, Role::CopyLinkChipRole), QStringLiteral("Copied"));
}

void ResultRowsTest::actionsReachTheModelByRowID()
{
    ModelHarness h;
    SearchPage shown;
    shown.results = {row("a", "f1"), row("b", std::nullopt)};
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("plan", shown));
    AppModelPresenter view(h.model.get());
    ResultListModel &list = *view.results();

    list.copyLink(QStringLiteral("b"));
    QCOMPARE(h.model->copiedLinkID(), std::optional<QString>(QStringLiteral("b")));
    list.download(QStringLiteral("a"));
    QVERIFY(h.model->downloads()->state(QStringLiteral("a")));
    list.open(QStringLiteral("b"));
    QCOMPARE(h.model->selection(), std::optional<QString>(QStringLiteral("b")));
    // A row that is not listed does nothing.
    list.copyLink(QStringLiteral("gone"));
    list.open(QStringLiteral("gone"));
    QCOMPARE(h.model->copiedLinkID(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(h.model->selection(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(list.menuItems(QStringLiteral("gone")), QVariantList());
    QVERIFY(!list.menuItems(QStringLiteral("a")).isEmpty());
}

void ResultRowsTest::mostRecentFileFollowsItsRow()
{
    ModelHarness h;
    SearchPage recent;
    recent.results = {row("r1", "f1"), row("r2", std::nullopt)};
    QVERIFY(h.startSignedIn(recent));
    AppModelPresenter view(h.model.get());
    const ResultListModel &file = *view.recentFile();
    QCOMPARE(file.count(), 1);
    QCOMPARE(at(file, 0, Role::RowIDRole), QVariant("r1"));
    QSignalSpy changed(&file, &QAbstractItemModel::dataChanged);

    // Another row's download leaves it alone; its own changes it.
    h.model->download(QStringLiteral("r2"), false);
    QCOMPARE(changed.count(), 0);
    h.model->download(QStringLiteral("r1"), false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(chip(file, 0, Role::DownloadChipRole), QStringLiteral("Stop"));

    h.model->loadFolderPath(QStringLiteral("r1"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    h.search->folders.at(0).resolve(std::optional(topFolder("Projects")));
    QVERIFY(ModelHarness::eventually([&] { return changed.count() == 2; }));
    QCOMPARE(at(file, 0, Role::PathItemsRole).toList().size(), 1);
    // The start view's row tells when the user last opened the file.
    QVERIFY(at(file, 0, Role::FactsRole).toString().contains(QStringLiteral("Opened")));
}

QTEST_GUILESS_MAIN(ResultRowsTest)
#include "tst_result_rows.moc"
