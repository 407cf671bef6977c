// The results area's choices as its views read them: what shows for each status, the texts of the
// list's last rows on the search and on the Continue tab, and the rules of a single row.

#include "Window/Results/ResultsAreaPresenter.h"
#include "Window/Results/ResultsPresenter.h"

#include <QtTest>

using namespace Pondwick;
using Status = AppModel::SearchStatusKind;
using DownloadKind = DownloadQueue::StateKind;

// Checks a presenter's derived properties and two small static rules without building a view. Qt
// Test pairs each slot with the slot of the same name ending in _data: the _data slot fills a
// table, then the test body runs once per row and fetches its values by column name. No state is
// shared between runs, as area() builds a new presenter for each row and the other two tests call
// static functions.
class ResultsAreaPresenterTest : public QObject {
    Q_OBJECT

private slots:
    void area_data();
    void area();
    void returnTargetNeverOnTheSelectedRow_data();
    void returnTargetNeverOnTheSelectedRow();
    void leaveClearsOnlyItsOwnMark_data();
    void leaveClearsOnlyItsOwnMark();
};

// Values are streamed in the order the columns are added, and each type must match its column, so
// a new column needs a value at the same place in every row.
void ResultsAreaPresenterTest::area_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("home");
    QTest::addColumn<bool>("browserRow");
    // "list", "placeholder", or the message's title.
    QTest::addColumn<QString>("shows");
    QTest::addColumn<bool>("browserUnderMessage");
    QTest::addColumn<double>("opacity");

    QTest::newRow("loaded search") << Status::Loaded << 3 << false << true << "list" << false << 1.0;
    // Rows on screen stay during a search: with 3 results the list is shown at half opacity, while
    // with 0 the next case gives way to the placeholder at the same 0.5.
    QTest::newRow("new search over the old rows: dimmed")
        << Status::Searching << 3 << false << true << "list" << false << 0.5;
    QTest::newRow("first page loading") << Status::Searching << 0 << false << false << "placeholder" << false << 0.5;
    QTest::newRow("no matches keeps the browser row")
        << Status::Loaded << 0 << false << true << "No matches" << true << 1.0;
    QTest::newRow("no matches without the browser row")
        << Status::Loaded << 0 << false << false << "No matches" << false << 1.0;
    // Failure outranks old rows: 3 results are still held, yet the message replaces the list.
    QTest::newRow("failed search") << Status::Failed << 3 << false << false << "Search failed" << false << 1.0;
    QTest::newRow("idle search: the list") << Status::Idle << 0 << false << false << "list" << false << 1.0;
    QTest::newRow("recent files") << Status::Loaded << 2 << true << true << "list" << false << 1.0;
    // The browser row is switched on here, but on the start view it does not appear under the
    // message, unlike in the "No matches" case above.
    QTest::newRow("no recent files: no browser row")
        << Status::Loaded << 0 << true << true << "No recent files" << false << 1.0;
    QTest::newRow("recent files failed") << Status::Failed << 0 << true << false << "Recent files did not load" << false
                                         << 1.0;
    // Idle with no rows differs by view: the start view shows the placeholder, the search shows
    // the list. Neither is dimmed.
    QTest::newRow("recent files idle") << Status::Idle << 0 << true << false << "placeholder" << false << 1.0;
}

void ResultsAreaPresenterTest::area()
{
    QFETCH(Status, status);
    QFETCH(int, count);
    QFETCH(bool, home);
    QFETCH(bool, browserRow);
    QFETCH(QString, shows);
    QFETCH(bool, browserUnderMessage);
    QFETCH(double, opacity);

    ResultsAreaPresenter presenter;
    presenter.setStatusValue(int(status));
    presenter.setResultCount(count);
    presenter.setIsHome(home);
    presenter.setShowsBrowserSearchRow(browserRow);
    // Fixed for every row; this value and the 426 below must equal the arguments passed to
    // listHeight() further down.
    presenter.setHasMoreResults(true);
    presenter.setMaxListHeight(426);
    // The spaces and line break around the word check trimming: browserDetail() must quote it as
    // “budget”.
    presenter.setQuery(QStringLiteral("  budget\n"));
    presenter.setFileTypeValue(int(FileTypeFilter::Sheets));
    // Set for every status, so the "No matches" case also proves that a leftover error text does
    // not replace its own detail.
    presenter.setErrorMessage(QStringLiteral("You are offline."));

    QCOMPARE(presenter.showsList(), shows == QLatin1String("list"));
    QCOMPARE(presenter.showsPlaceholder(), shows == QLatin1String("placeholder"));
    // Together with the two checks above, this makes the three states exclusive: exactly one of
    // list, placeholder and message shows.
    QCOMPARE(presenter.showsMessage(), !presenter.showsList() && !presenter.showsPlaceholder());
    QCOMPARE(presenter.messageTitle(), presenter.showsMessage() ? shows : QString());
    QCOMPARE(presenter.showsBrowserRowUnderMessage(), browserUnderMessage);
    QCOMPARE(presenter.listOpacity(), opacity);
    // The expected height comes from the shared static function, so this proves that the presenter
    // passes on its inputs, not that the height itself is right. It holds even while a message
    // hides the list.
    QCOMPARE(presenter.listHeight(), ResultsPresenter::listHeight(count, true, browserRow, 426));
    if (shows == QLatin1String("No matches"))
        QCOMPARE(presenter.messageDetail(), QStringLiteral("No Sheets match. Choose All to search every file type."));
    if (status == Status::Failed)
        QCOMPARE(presenter.messageDetail(), QStringLiteral("You are offline."));

    // The last rows name the recent files on the start view, the search elsewhere.
    QCOMPARE(presenter.loadMoreTitle(),
             home ? QStringLiteral("Load More Recent Files") : QStringLiteral("Load More Results"));
    // These texts are compared for every status, so they may depend on the view but not on whether
    // the list is showing.
    QCOMPARE(presenter.browserTitle(), home ? QStringLiteral("Open Recent Files in Google Drive")
                                            : QStringLiteral("Continue Google Drive Search in Browser"));
    QCOMPARE(presenter.browserDetail(), home ? QStringLiteral("Every file you opened, on Google Drive's Recent page")
                                             : QStringLiteral("“budget”  ·  Sheets"));
}

void ResultsAreaPresenterTest::returnTargetNeverOnTheSelectedRow_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("returnTarget");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("marked");

    QTest::newRow("nothing selected, Return falls on the row") << ""
                                                               << "a"
                                                               << "a" << true;
    QTest::newRow("nothing selected, another row") << ""
                                                   << "a"
                                                   << "b" << false;
    // Selection wins: row a is the return target too, but it must not carry both marks.
    QTest::newRow("the selected row is no return target") << "a"
                                                          << "a"
                                                          << "a" << false;
    QTest::newRow("another row selected") << "b"
                                          << "b"
                                          << "a" << false;
    QTest::newRow("no return target") << ""
                                      << ""
                                      << "a" << false;
    // The browser row has no result behind it, yet its reserved id goes through the same
    // comparison as a file's id.
    QTest::newRow("the browser row") << ""
                                     << "pondwick:continue-in-browser"
                                     << "pondwick:continue-in-browser" << true;
}

void ResultsAreaPresenterTest::returnTargetNeverOnTheSelectedRow()
{
    QFETCH(QString, selection);
    QFETCH(QString, returnTarget);
    QFETCH(QString, row);
    QFETCH(bool, marked);
    QCOMPARE(ResultsAreaPresenter::isReturnTarget(selection, returnTarget, row), marked);
}

void ResultsAreaPresenterTest::leaveClearsOnlyItsOwnMark_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("after");

    QTest::newRow("the row's own mark") << "a"
                                        << "a"
                                        << "";
    // When the pointer moves from a to b, b's enter can arrive before a's leave. The mark is then
    // already b, and clearing it without comparing ids would leave b unmarked under the pointer.
    QTest::newRow("a late leave of a after b's enter") << "b"
                                                       << "a"
                                                       << "b";
    QTest::newRow("no mark") << ""
                             << "a"
                             << "";
}

void ResultsAreaPresenterTest::leaveClearsOnlyItsOwnMark()
{
    QFETCH(QString, mark);
    QFETCH(QString, leaving);
    QFETCH(QString, after);
    // The function returns the mark to keep and changes nothing itself, so the caller has to store
    // the result.
    QCOMPARE(ResultsAreaPresenter::dropFolderAfterLeave(mark, leaving), after);
    // Whichever mark remains, the row just left must not be a drop target: with b kept, asking
    // about a gives false.
    QCOMPARE(ResultsAreaPresenter::isDropTarget(after, leaving), false);
}

// The guiless main creates a QCoreApplication, so these tests run without a display; a test that
// needs windows or fonts would need another main.
QTEST_GUILESS_MAIN(ResultsAreaPresenterTest)
#include "tst_results_area_presenter.moc"
