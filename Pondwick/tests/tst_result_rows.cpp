// The result rows as the views get them: rows that follow the model's pages, and each row's
// download, actions and folder path announced for that row alone when they change.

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
            words.append(list.data(list.index(r), Role::IdRole).toString());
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

QVariantList values(const QList<RowAction> &actions)
{
    QVariantList list;
    for (const auto action : actions)
        list.append(int(action));
    return list;
}

} // namespace

class ResultRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowThePages();
    void rowValuesAnnounceOnlyTheirRows();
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
    QCOMPARE(at(list, 2, Role::IdRole).toString(), QStringLiteral("p3"));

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
    QCOMPARE(at(list, 1, Role::DownloadStateRole).toMap(), QVariantMap());
    QCOMPARE(at(list, 1, Role::RowActionsRole).toList(),
             values({RowAction::Open, RowAction::CopyLink, RowAction::Download}));

    // A download changes its own row, and only its state and actions.
    h.model->download(QStringLiteral("b"), false);
    const QVariantMap downloading{{"kind", int(DownloadQueue::StateKind::Downloading)}};
    QCOMPARE(announced(changed, list), QStringList{"b downloadState rowActions"});
    QCOMPARE(at(list, 1, Role::DownloadStateRole).toMap(), downloading);
    QCOMPARE(view.downloadState(QStringLiteral("b")), downloading);
    changed.clear();
    h.model->cancelDownload(QStringLiteral("b"));
    QCOMPARE(announced(changed, list), QStringList{"b downloadState rowActions"});
    QCOMPARE(at(list, 1, Role::DownloadStateRole).toMap(), QVariantMap());
    changed.clear();

    // A folder's path changes every row in that folder, and only their path.
    h.model->loadFolderPath(QStringLiteral("a"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    h.search->folders.at(0).resolve(std::optional(topFolder("Projects")));
    QVERIFY(ModelHarness::eventually([&] { return changed.count() == 2; }));
    QCOMPARE(announced(changed, list), QStringList({"a folderPath", "c folderPath"}));
    const QVariantList projects{QVariantMap{{"name", "Projects"},
                                            {"displayName", "Projects"},
                                            {"isSharedDriveRoot", false},
                                            {"webViewURL", *topFolder("Projects").webViewURL}}};
    QCOMPARE(at(list, 2, Role::FolderPathRole).toList(), projects);
    QCOMPARE(view.folderPath(QStringLiteral("c")), projects);
    QCOMPARE(at(list, 1, Role::FolderPathRole).toList(), QVariantList());

    // By id, only what is shown.
    QCOMPARE(view.rowActions(QStringLiteral("a")), values({RowAction::Open, RowAction::CopyLink, RowAction::Download}));
    QCOMPARE(view.rowActions(QStringLiteral("gone")), QVariantList());
    QCOMPARE(view.folderPath(QStringLiteral("gone")), QVariantList());
}

void ResultRowsTest::mostRecentFileFollowsItsRow()
{
    ModelHarness h;
    SearchPage recent;
    recent.results = {row("r1", "f1"), row("r2", std::nullopt)};
    QVERIFY(h.startSignedIn(recent));
    AppModelPresenter view(h.model.get());
    QCOMPARE(view.mostRecentFile().value("id"), QVariant("r1"));
    QSignalSpy changes(&view, &AppModelPresenter::mostRecentFileChanged);

    // Another row's download leaves it alone; its own changes it.
    h.model->download(QStringLiteral("r2"), false);
    QCOMPARE(changes.count(), 0);
    h.model->download(QStringLiteral("r1"), false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(view.mostRecentFile().value("downloadState").toMap().value("kind"),
             QVariant(int(DownloadQueue::StateKind::Downloading)));

    h.model->loadFolderPath(QStringLiteral("r1"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    h.search->folders.at(0).resolve(std::optional(topFolder("Projects")));
    QVERIFY(ModelHarness::eventually([&] { return changes.count() == 2; }));
    QCOMPARE(view.mostRecentFile().value("folderPath").toList().size(), 1);
}

QTEST_GUILESS_MAIN(ResultRowsTest)
#include "tst_result_rows.moc"
