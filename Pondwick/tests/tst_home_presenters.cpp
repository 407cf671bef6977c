// The rules of the start screen and the chip rows, without a display: the chips each row has and
// their look, what each tab shows, the Start tab's top entry, and where a chip takes clicks.

#include "Window/Kit/CapsuleHitArea.h"
#include "Window/Results/ChipList.h"
#include "Window/Start/HomeViewPresenter.h"
#include "support/ChangedRows.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;

using Chip = ChipList::Chip;
using HomeView = AppModel::HomeView;
using Status = AppModel::SearchStatusKind;
using TopEntry = HomeViewPresenter::TopEntry;

// The Start tab's most recent file: none, or one in a folder or without one.
enum class Recent { none, inFolder, withoutFolder };
// The macro specialises a Qt template, so it has to stand outside any namespace and after the type
// it names.
Q_DECLARE_METATYPE(Recent)
Q_DECLARE_METATYPE(QList<Chip>)

namespace {

// A list of the rows given.
class GivenRows : public ResultListModel {
public:
    // The cast gives the null pointer a type, so that the constructor taking a QObject parent is
    // chosen. Without a parent, the list belongs to whoever creates it.
    explicit GivenRows(const QList<RowState> &rows) : ResultListModel(static_cast<QObject *>(nullptr))
    {
        setRows(rows);
    }
};

} // namespace

// Each test makes its own list or presenter, so nothing carries over from one row to the next.
class HomePresentersTest : public QObject {
    Q_OBJECT

private slots:
    void chipRows_data();
    void chipRows();
    void chipLook_data();
    void chipLook();
    void tabContent_data();
    void tabContent();
    void topEntry_data();
    void topEntry();
    void capsuleHitArea_data();
    void capsuleHitArea();
};

void HomePresentersTest::chipRows_data()
{
    QTest::addColumn<QList<Chip>>("chips");
    QTest::addColumn<QList<Chip>>("expected");

    // A chip carries its enum value as an int beside its title, and the two names may differ:
    // ContinueWork is shown as "Continue".
    QTest::newRow("home: the tabs in order") << ChipList::homeChips()
                                             << QList<Chip>{{int(HomeView::Start), "Start"},
                                                            {int(HomeView::ContinueWork), "Continue"},
                                                            {int(HomeView::Upload), "Upload"}};
    // The order is relied on further down: chipLook expects PDFs at row 4.
    QTest::newRow("filter: every file type in order")
        << ChipList::filterChips()
        << QList<Chip>{{int(FileTypeFilter::All), "All"},       {int(FileTypeFilter::Docs), "Docs"},
                       {int(FileTypeFilter::Sheets), "Sheets"}, {int(FileTypeFilter::Slides), "Slides"},
                       {int(FileTypeFilter::Pdfs), "PDFs"},     {int(FileTypeFilter::Folders), "Folders"}};
}

void HomePresentersTest::chipRows()
{
    QFETCH(QList<Chip>, chips);
    QFETCH(QList<Chip>, expected);
    // Whole lists are compared, so an extra, missing or moved chip fails the test.
    QCOMPARE(chips, expected);
}

void HomePresentersTest::chipLook_data()
{
    QTest::addColumn<ChipList::Kind>("kind");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("now");
    // The rows that change, in order.
    QTest::addColumn<QList<int>>("changed");

    // The old and the new chip change, and "Continue" at row 1 between them must not be reported.
    QTest::newRow("tabs: Start to Upload")
        << ChipList::Kind::HomeTabs << int(HomeView::Start) << int(HomeView::Upload) << QList<int>{0, 2};
    QTest::newRow("types: All to PDFs")
        << ChipList::Kind::FileTypes << int(FileTypeFilter::All) << int(FileTypeFilter::Pdfs) << QList<int>{0, 4};
    // Choosing the chosen chip again must report no row as changed, or views would update for
    // nothing.
    QTest::newRow("types: the same again") << ChipList::Kind::FileTypes << int(FileTypeFilter::Docs)
                                           << int(FileTypeFilter::Docs) << QList<int>{};
}

void HomePresentersTest::chipLook()
{
    QFETCH(ChipList::Kind, kind);
    QFETCH(int, before);
    QFETCH(int, now);
    QFETCH(QList<int>, changed);

    ChipList list;
    // The kind comes first, since it decides which chips the current value is looked up among.
    list.setKind(kind);
    list.setCurrent(before);
    QCOMPARE(list.rowCount(), ChipList::chips(kind).size());
    // Made after the starting chip is set, so that just the second setCurrent counts towards the
    // changed rows.
    const Test::ChangedRows rows(&list);
    list.setCurrent(now);
    QCOMPARE(rows.rows(), changed);

    // Exactly the chip of the value now is chosen, brighter than the others.
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        // The chip is found by its value, not its row, so this check also holds when nothing
        // changed: the chip chosen before must still be marked.
        const bool chosen = index.data(ChipList::ValueRole).toInt() == now;
        QCOMPARE(index.data(ChipList::IsSelectedRole).toBool(), chosen);
        QCOMPARE(index.data(ChipList::TextOpacityRole).toDouble(), chosen ? 1.0 : 0.85);
        QCOMPARE(index.data(ChipList::FillOpacityRole).toDouble(), chosen ? 0.3 : 0.12);
        QCOMPARE(index.data(ChipList::TitleRole).toString(), ChipList::chips(kind).at(row).title);
    }
}

void HomePresentersTest::tabContent_data()
{
    QTest::addColumn<HomeView>("view");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("continueWork");
    QTest::addColumn<bool>("upload");

    // Exactly one of the three contents shows for a tab; the row would catch two shown at once as
    // well as none.
    QTest::newRow("Start") << HomeView::Start << true << false << false;
    QTest::newRow("Continue") << HomeView::ContinueWork << false << true << false;
    QTest::newRow("Upload") << HomeView::Upload << false << false << true;
}

void HomePresentersTest::tabContent()
{
    QFETCH(HomeView, view);
    QFETCH(bool, start);
    QFETCH(bool, continueWork);
    QFETCH(bool, upload);

    HomeViewPresenter presenter;
    // The presenter takes the tab as a plain int, so the enum is cast here, and likewise the
    // status in topEntry.
    presenter.setHomeViewValue(int(view));
    QCOMPARE(presenter.showsStart(), start);
    QCOMPARE(presenter.showsContinue(), continueWork);
    QCOMPARE(presenter.showsUpload(), upload);
}

void HomePresentersTest::topEntry_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<Recent>("recent");
    QTest::addColumn<TopEntry>("entry");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("divider");

    const Recent inFolder = Recent::inFolder;
    const Recent noFolder = Recent::withoutFolder;
    // The folder makes the entry 16 higher: 76 with one, 60 without.
    QTest::newRow("a recent file in a folder") << Status::Loaded << inFolder << TopEntry::RecentFile << 76.0 << true;
    QTest::newRow("a recent file without a folder")
        << Status::Loaded << noFolder << TopEntry::RecentFile << 60.0 << true;
    // The cached page shows while it reloads.
    QTest::newRow("reloading over a recent file")
        << Status::Searching << inFolder << TopEntry::RecentFile << 76.0 << true;
    // The placeholder is as high as an entry with a folder, so the rows below stay in place when
    // such a file replaces it.
    QTest::newRow("the first load") << Status::Searching << Recent::none << TopEntry::Placeholder << 76.0 << true;
    // Without a file, a finished, failed or unstarted load leaves no gap: the height is 0 and the
    // divider goes too. Of the statuses tested, just Searching holds the space open.
    QTest::newRow("no recent files") << Status::Loaded << Recent::none << TopEntry::None << 0.0 << false;
    QTest::newRow("the load failed") << Status::Failed << Recent::none << TopEntry::None << 0.0 << false;
    QTest::newRow("nothing loaded yet") << Status::Idle << Recent::none << TopEntry::None << 0.0 << false;
}

void HomePresentersTest::topEntry()
{
    QFETCH(Status, status);
    QFETCH(Recent, recent);
    QFETCH(TopEntry, entry);
    QFETCH(double, height);
    QFETCH(bool, divider);

    HomeViewPresenter presenter;
    presenter.setStatusValue(int(status));
    QList<ResultListModel::RowState> rows;
    // For Recent::none the list stays empty, so the presenter gets a model without rows, not a
    // null pointer.
    if (recent != Recent::none) {
        ResultListModel::RowState row;
        row.result.id = QStringLiteral("r1");
        // The parent ID alone makes the difference between a file in a folder and one without;
        // otherwise the two rows are the same.
        if (recent == Recent::inFolder)
            row.result.parentID = QStringLiteral("f1");
        rows.append(row);
    }
    GivenRows file(rows);
    presenter.setRecentFile(&file);
    QCOMPARE(presenter.topEntry(), entry);
    QCOMPARE(presenter.topEntryHeight(), height);
    QCOMPARE(presenter.showsDivider(), divider);
}

void HomePresentersTest::capsuleHitArea_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    // The ends are half circles with a radius of half the shorter side, here 16, around (16, 16)
    // and (64, 16).
    const QSizeF chip(80, 32);
    QTest::newRow("middle") << chip << QPointF(40, 16) << true;
    QTest::newRow("straight top edge") << chip << QPointF(40, 0.5) << true;
    QTest::newRow("round end, on its centre line") << chip << QPointF(0.5, 16) << true;
    // 10 left of and 10 above the centre (16, 16) is a distance of about 14.1, within the radius
    // of 16.
    QTest::newRow("round end, inside the curve") << chip << QPointF(6, 6) << true;
    // 15 and 15 from the centre give about 21.2, beyond 16, although the point lies inside the
    // rectangle.
    QTest::newRow("top left corner") << chip << QPointF(1, 1) << false;
    QTest::newRow("bottom right corner") << chip << QPointF(79, 31) << false;
    QTest::newRow("outside") << chip << QPointF(81, 16) << false;
    // The shorter side is now the width, so the radius is 10 and the upper centre is (10, 10). The
    // point is about 12.7 away.
    QTest::newRow("tall: the round end is on top") << QSizeF(20, 60) << QPointF(1, 1) << false;
    // The point is at distance 0 from the centre and the radius is 0 too, so a bare "not farther
    // than the radius" would let it in. An empty area takes no clicks.
    QTest::newRow("empty") << QSizeF(0, 0) << QPointF(0, 0) << false;

    // A round button is the capsule of a square: its inscribed circle.
    const QSizeF button(32, 32);
    // With equal sides both end centres fall together at (16, 16) and no straight part is left.
    QTest::newRow("round: centre") << button << QPointF(16, 16) << true;
    QTest::newRow("round: near the top, inside the circle") << button << QPointF(16, 2) << true;
    QTest::newRow("round: on the diagonal, inside the circle") << button << QPointF(6, 6) << true;
    QTest::newRow("round: top left corner") << button << QPointF(2, 2) << false;
    // 13 and 13 from the centre give about 18.4, outside the circle of radius 16.
    QTest::newRow("round: top right corner") << button << QPointF(29, 3) << false;
    QTest::newRow("round: bottom right corner") << button << QPointF(30, 30) << false;
}

void HomePresentersTest::capsuleHitArea()
{
    QFETCH(QSizeF, size);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    QCOMPARE(CapsuleHitArea::inCapsule(size, point), inside);
}

// Runs with a core application alone, as the models and presenters are used here without any
// window.
QTEST_GUILESS_MAIN(HomePresentersTest)
#include "tst_home_presenters.moc"
