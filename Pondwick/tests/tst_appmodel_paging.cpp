/*
 * Checks how the model shows, extends, reloads and retries its list of results. The harness
 * records searches in the order they start and leaves them open until the test resolves or fails
 * them, which lets an answer arrive late, after a newer search or a network change. Signing in
 * starts search 0 for the recent files and a first typed query is search 1, so searchCall(2) is
 * the next one the model sends. The results, status, generation() and log lines then tell whether
 * an answer was used, dropped or asked for again.
 */
#include "Window/Panel/AppModelPresenter.h"
#include "support/ModelHarness.h"

#include "Model/AppLinks.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using Account = AppModel::Account;
using Status = AppModel::SearchStatusKind;
using namespace std::chrono_literals;

namespace {

// Signed in, the recent files loaded once, then a search shown: the cache is filled.
bool showWithCachedRecentFiles(ModelHarness &h, const SearchPage &recent, const QString &query, const SearchPage &shown)
{
    // Uses up search calls 0 (recent files) and 1 (the query), which is why the tests go on with
    // searchCall(2). If signing in fails, the query is not tried.
    return h.startSignedIn(recent) && h.show(query, shown);
}

} // namespace

// The slots build their own harness, as the call indexes count from its creation; sharing one
// would shift every searchCall() number.
class AppModelPagingTest : public QObject {
    Q_OBJECT

private slots:
    void recentFilesShowFromCacheThenReload();
    void recentFilesReloadKeepsTheSelection_data();
    void recentFilesReloadKeepsTheSelection();
    void loadMore_data();
    void loadMore();
    void loadMoreRunsOnceAtATime();
    void expiredPageTokenSearchesAgain();
    void latePageAfterANewSearch_data();
    void latePageAfterANewSearch();
    void retryAfterReconnect_data();
    void retryAfterReconnect();
    void retryOnlyWhenTheNetworkComesBack();
    void noNetworkBackend();
    void browserRowAndMostRecentFile();
};

// Clearing the query goes back to the recent files: the cached page is shown at once and a reload
// runs behind it. A reload that succeeds replaces the page, one that fails changes nothing the
// user sees.
void AppModelPagingTest::recentFilesShowFromCacheThenReload()
{
    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1", "r2"}), "x", page({"x1"})));
    LogCapture lines("pondwick.search");

    h.model->setQuery(QString());
    // Checked without waiting: the cached page has to be in place when setQuery() returns, with
    // the status Loaded and not Searching.
    QCOMPARE(h.model->status().kind, Status::Loaded);
    QCOMPARE(ids(h.model->results()), QStringList({"r1", "r2"}));
    QCOMPARE(h.model->currentRequest(), SearchRequest::recentlyOpened(20));
    QCOMPARE(h.model->mostRecentFile()->id, QStringLiteral("r1"));
    auto *reload = h.searchCall(2);
    QVERIFY(reload);
    QCOMPARE(reload->args, SearchRequest::recentlyOpened(20));
    reload->resolve(page({"r3", "r1"}));
    // Both pages have two rows, so the size alone would not tell them apart; the first id does.
    QVERIFY(
        ModelHarness::eventually([&] { return h.model->results().size() == 2 && h.model->results()[0].id == "r3"; }));
    // Showing the cached page logs nothing; the single line belongs to the finished reload.
    QCOMPARE(lines.lines(), QStringList{"info search finished: mode=name type=all order=recentlyOpened fallback=false "
                                        "unopened=0 page=first results=2 more=false incomplete=false seconds=0.00"});

    // A failed reload leaves the cached page and says nothing.
    QVERIFY(h.show("y", page({"y1"})));
    lines.clear();
    h.model->setQuery(QString());
    // Call 4, after the recent files, "x", the first reload and "y".
    auto *failing = h.searchCall(4);
    QVERIFY(failing);
    // These are the rows of the first reload, so it renewed the cache as well as the list on
    // screen.
    QCOMPARE(ids(h.model->results()), QStringList({"r3", "r1"}));
    failing->fail(DriveSearchError::offline());
    // The error leaves no trace to wait for, so the test waits until no search is open and then
    // gives the model time to react.
    QVERIFY(ModelHarness::eventually([&] { return h.search->searches.waiting() == 0; }));
    spin(20ms);
    QCOMPARE(h.model->status().kind, Status::Loaded);
    QCOMPARE(ids(h.model->results()), QStringList({"r3", "r1"}));
    QVERIFY(lines.lines().isEmpty());
}

// The selection follows the id. When r2 drops out, nothing is selected, although r6 now stands in
// its place.
void AppModelPagingTest::recentFilesReloadKeepsTheSelection_data()
{
    QTest::addColumn<QStringList>("reloaded");
    QTest::addColumn<std::optional<QString>>("selection");
    QTest::newRow("still among the newest") << QStringList{"r5", "r2"} << std::optional<QString>("r2");
    QTest::newRow("dropped out") << QStringList{"r5", "r6"} << std::optional<QString>();
}

void AppModelPagingTest::recentFilesReloadKeepsTheSelection()
{
    QFETCH(QStringList, reloaded);
    QFETCH(std::optional<QString>, selection);
    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1", "r2"}), "x", page({"x1"})));
    h.model->setQuery(QString());
    auto *reload = h.searchCall(2);
    QVERIFY(reload);
    h.model->setSelection(QStringLiteral("r2")); // while the list reloads
    reload->resolve(page(reloaded));
    // The whole list of ids is compared, because both reloads have as many rows as the cached
    // page.
    QVERIFY(ModelHarness::eventually([&] { return ids(h.model->results()) == reloaded; }));
    QCOMPARE(h.model->selection(), selection);
}

// The first page carries the token "t2" in all rows, since loadMore() checks for exactly that
// token in the request.
void AppModelPagingTest::loadMore_data()
{
    QTest::addColumn<SearchPage>("first");
    QTest::addColumn<std::optional<QString>>("selected");
    QTest::addColumn<SearchPage>("next");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<std::optional<QString>>("selection");

    const std::optional<QString> none;
    const std::optional<QString> loadMoreRow = AppModel::loadMoreRowID;
    QTest::newRow("new rows") << page({"a", "b"}, "t2") << none << page({"c", "d"}, "t3")
                              << QStringList{"a", "b", "c", "d"} << true << false << none;
    // New rows are compared with those already shown, not with each other: a, b followed by b, c,
    // c gives a, b, c, c. The page has no token, so there is nothing more to load.
    QTest::newRow("rows already shown are dropped, repeats within the page kept")
        << page({"a", "b"}, "t2") << none << page({"b", "c", "c"}) << QStringList{"a", "b", "c", "c"} << false << false
        << none;
    // The selection goes to the first row that is really added. The page starts with a, which is
    // already shown, so c is selected.
    QTest::newRow("load more row selected moves to the first new row")
        << page({"a", "b"}, "t2") << loadMoreRow << page({"a", "c"}, "t3") << QStringList{"a", "b", "c"} << true
        << false << std::optional<QString>("c");
    // The page adds no row, so there is no new one to select, and the selection goes to the
    // browser search row. The token "t3" still means that more can be loaded.
    QTest::newRow("only known rows: the selection goes to the last row")
        << page({"a", "b"}, "t2") << loadMoreRow << page({"b", "a"}, "t3") << QStringList{"a", "b"} << true << false
        << std::optional<QString>(AppModel::browserSearchRowID);
    QTest::newRow("a row selected stays")
        << page({"a", "b"}, "t2") << std::optional<QString>("b") << page({"c"}) << QStringList{"a", "b", "c"} << false
        << false << std::optional<QString>("b");
    // Once a page was incomplete the whole list is, even if the next page reports false.
    QTest::newRow("an incomplete list stays incomplete")
        << page({"a"}, "t2", true) << none << page({"b"}, "t3", false) << QStringList{"a", "b"} << true << true << none;
}

// Loads one further page and checks the request, the merged rows, the flags and the selection.
void AppModelPagingTest::loadMore()
{
    QFETCH(SearchPage, first);
    QFETCH(std::optional<QString>, selected);
    QFETCH(SearchPage, next);
    QFETCH(QStringList, shown);
    QFETCH(bool, hasMore);
    QFETCH(bool, incomplete);
    QFETCH(std::optional<QString>, selection);

    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1"}), "report", first));
    const auto firstRequest = h.model->currentRequest();
    h.model->setSelection(selected);
    LogCapture lines("pondwick.search");
    QSignalSpy loading(h.model.get(), &AppModel::isLoadingMoreChanged);

    h.model->loadMore();
    // Set before loadMore() returns; this is the state in which a second call is ignored.
    QVERIFY(h.model->isLoadingMore());
    auto *call = h.searchCall(2);
    QVERIFY(call);
    // The next page repeats the first request with nothing but the token added. Any other
    // difference would page through another list.
    SearchRequest expected = *firstRequest;
    expected.pageToken = QStringLiteral("t2");
    QCOMPARE(call->args, expected);
    call->resolve(next);
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));

    QCOMPARE(ids(h.model->results()), shown);
    QCOMPARE(h.model->hasMoreResults(), hasMore);
    QCOMPARE(h.model->incompleteSearch(), incomplete);
    QCOMPARE(h.model->selection(), selection);
    QCOMPARE(h.model->currentRequest(), firstRequest); // a next page does not replace it
    // One change when loading starts and one when it ends.
    QCOMPARE(loading.count(), 2);
    QCOMPARE(lines.lines().size(), 1);
    // The count in the log is the rows received, not those kept: the page b, c, c logs results=3
    // although b is dropped.
    QVERIFY(lines.lines().at(0).contains(QStringLiteral("page=next results=%1 more=%2")
                                             .arg(next.results.size())
                                             .arg(next.nextPageToken ? "true" : "false")));
}

// A second loadMore() while a page is under way must not send the same token again, which would
// fetch the same page twice.
void AppModelPagingTest::loadMoreRunsOnceAtATime()
{
    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1"}), "report", page({"a"}, "t2")));
    h.model->loadMore();
    h.model->loadMore();
    auto *call = h.searchCall(2);
    QVERIFY(call);
    spin(20ms);
    // The recent files, the query and one next page.
    QCOMPARE(h.search->searches.size(), 3);
    call->resolve(page({"b"}, "t3"));
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));
    h.model->loadMore();
    auto *third = h.searchCall(3);
    QVERIFY(third);
    // The token comes from the page loaded last; sending "t2" again would repeat that page.
    QCOMPARE(third->args.pageToken, std::optional<QString>("t3"));
}

// When the token is no longer accepted, the list cannot be continued, so the model starts the same
// search over from its first page and shows no error.
void AppModelPagingTest::expiredPageTokenSearchesAgain()
{
    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1"}), "report", page({"a"}, "t2")));
    // Taken before loadMore(). The rise by exactly one therefore means that the new search counts
    // as a generation and the next page does not.
    const qint64 generation = h.model->generation();
    const auto firstRequest = h.model->currentRequest();
    h.model->loadMore();
    auto *call = h.searchCall(2);
    QVERIFY(call);
    call->fail(DriveSearchError::invalidPageToken());
    auto *again = h.searchCall(3);
    QVERIFY(again);
    QCOMPARE(again->args, firstRequest); // from the first page, at once
    QCOMPARE(h.model->generation(), generation + 1);
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));
    // The repeated search is left unanswered, so the model must still be searching, not failed.
    QCOMPARE(h.model->status().kind, Status::Searching);
}

void AppModelPagingTest::latePageAfterANewSearch_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("late page") << false;
    QTest::newRow("late error") << true;
}

// A next page of the old list ends after a new search has replaced that list. Neither its rows nor
// its error may reach the new one.
void AppModelPagingTest::latePageAfterANewSearch()
{
    QFETCH(bool, fails);
    ModelHarness h;
    QVERIFY(showWithCachedRecentFiles(h, page({"r1"}), "report", page({"a"}, "t2")));
    h.model->loadMore();
    auto *late = h.searchCall(2);
    QVERIFY(late);

    // Starts a new search (call 3) while the next page (call 2) is still open.
    h.model->setFileType(FileTypeFilter::Docs);
    auto *current = h.searchCall(3);
    QVERIFY(current);
    current->resolve(page({"d1"}, "d2"));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    // The old list's request still runs: Load More on the new list waits for it.
    QVERIFY(h.model->isLoadingMore());
    h.model->loadMore();
    spin(20ms);
    // Recent files, query, late page and the new search; the loadMore() above added none.
    QCOMPARE(h.search->searches.size(), 4);

    LogCapture lines("pondwick.search");
    if (fails)
        late->fail(DriveSearchError::server(500));
    else
        late->resolve(page({"b"}, "t3"));
    // The late answer is dropped, yet it still has to end the loading state, or Load More would
    // stay blocked on the new list.
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));
    QCOMPARE(ids(h.model->results()), QStringList{"d1"});
    QCOMPARE(h.model->status().kind, Status::Loaded);
    // The new list has its own token "d2", which a late error must not take away.
    QVERIFY(h.model->hasMoreResults());
    QVERIFY(lines.lines().isEmpty());
}

// The retries column also says whether the network is watched at all after the failure.
void AppModelPagingTest::retryAfterReconnect_data()
{
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<bool>("retries");
    QTest::newRow("rate limit") << DriveSearchError::rateLimited() << true;
    // The wait that comes with the error does not delay the retry after a reconnect.
    QTest::newRow("rate limit with a wait") << DriveSearchError::rateLimited(20) << true;
    QTest::newRow("server") << DriveSearchError::server(502) << true;
    QTest::newRow("offline") << DriveSearchError::offline() << true;
    QTest::newRow("timed out") << DriveSearchError::timedOut() << true;
    // The kind of error decides, not the status number: a bad response with 500 is not retried,
    // while a server error is.
    QTest::newRow("bad response") << DriveSearchError::badResponse(500, "x") << false;
    QTest::newRow("permission") << DriveSearchError::permissionDenied("no") << false;
    QTest::newRow("expired page token") << DriveSearchError::invalidPageToken() << false;
    QTest::newRow("insufficient scope") << DriveSearchError::insufficientScope() << false;
}

// Fails a typed search, lets the network go and come back, and checks whether the same request is
// sent again.
void AppModelPagingTest::retryAfterReconnect()
{
    QFETCH(DriveSearchError, error);
    QFETCH(bool, retries);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    auto *call = h.type("budget");
    QVERIFY(call);
    call->fail(error);
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Failed; }));
    // The network is watched from the first failure that a reconnect retries.
    QCOMPARE(h.network->isStarted(), retries);
    const qint64 generation = h.model->generation();
    LogCapture lines("pondwick.search");

    // Both reports are needed, as the retry hangs on the change from unusable to usable.
    h.network->report(false);
    h.network->report(true);

    if (retries) {
        // Read without waiting, so the retry has to start within report(true).
        QCOMPARE(lines.lines(), QStringList{"info search retried: after=reconnect"});
        QCOMPARE(h.model->generation(), generation + 1);
        auto *again = h.searchCall(2); // at once, without a pause
        QVERIFY(again);
        QCOMPARE(again->args, call->args);
    } else {
        spin(20ms);
        QVERIFY(lines.lines().isEmpty());
        QCOMPARE(h.model->generation(), generation);
        // Without a retry the original error stays on show.
        QCOMPARE(h.model->status().error, error);
    }
    // The recent files and the query make two; a retry is the third.
    QCOMPARE(h.search->searches.size(), retries ? 3 : 2);
}

// A retry needs a change from unusable to usable. Repeated reports of one state must not start
// searches, or a failing one would be sent again with each report.
void AppModelPagingTest::retryOnlyWhenTheNetworkComesBack()
{
    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(true));
    auto *first = h.searchCall(0); // the recent files, nothing cached
    QVERIFY(first);
    first->fail(DriveSearchError::offline());
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Failed; }));
    LogCapture lines("pondwick.search");

    h.network->report(true); // usable from the start: nothing to retry
    h.network->report(true);
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 1);
    QVERIFY(lines.lines().isEmpty());

    // Two reports of a lost network still count as one loss, so a single retry follows.
    h.network->report(false);
    h.network->report(false);
    h.network->report(true);
    auto *again = h.searchCall(1);
    QVERIFY(again);
    QCOMPARE(again->args, SearchRequest::recentlyOpened(20));
    // The network was already usable, so this starts no third search while the retry is still
    // open.
    h.network->report(true);
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 2);
    QCOMPARE(lines.lines(), QStringList{"info search retried: after=reconnect"});
}

// Without a backend to watch the network the model says so in the log and leaves failed searches
// alone. The failure itself is shown as usual.
void AppModelPagingTest::noNetworkBackend()
{
    ModelHarness h({.reachabilityBackend = false});
    QVERIFY(h.startSignedIn());
    QVERIFY(!h.network->isStarted());
    auto *call = h.type("x");
    QVERIFY(call);
    LogCapture lines("pondwick.search");
    call->fail(DriveSearchError::offline());
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Failed; }));
    // Looks for this line among others, since the failure may log lines of its own.
    QVERIFY(lines.lines().contains("info network watch unavailable: failed searches are not retried on reconnect"));
    // Even with both reports sent, the count stays at two: the recent files and "x".
    h.network->report(false);
    h.network->report(true);
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 2);
}

// Follows the browser row, the home state and the most recent file through one session, counting
// signals so that a needless repeat is noticed as well as a missing one.
void AppModelPagingTest::browserRowAndMostRecentFile()
{
    ModelHarness h;
    // The spies are set up before signing in, because that already changes isHome once.
    QSignalSpy browserRow(h.model.get(), &AppModel::showsBrowserSearchRowChanged);
    QSignalSpy mostRecent(h.model.get(), &AppModel::mostRecentFileChanged);
    QSignalSpy home(h.model.get(), &AppModel::isHomeChanged);
    QVERIFY(h.answerSavedSignIn(true));
    QCOMPARE(home.count(), 1);
    auto *recent = h.searchCall(0);
    QVERIFY(recent);
    QVERIFY(!h.model->showsBrowserSearchRow()); // the start tab has no browser link

    recent->resolve(page({"r1", "r2"}));
    QVERIFY(ModelHarness::eventually([&] { return mostRecent.count() == 1; }));
    QCOMPARE(h.model->mostRecentFile()->id, QStringLiteral("r1"));
    // The presenter is created after the file has loaded, so it has to read the current value and
    // cannot rely on a later signal.
    const AppModelPresenter presenter(h.model.get());
    QCOMPARE(presenter.recentFile()->data(presenter.recentFile()->index(0), ResultListModel::TitleRole),
             QVariant("File r1"));
    h.model->setHomeView(AppModel::HomeView::ContinueWork);
    QVERIFY(h.model->showsBrowserSearchRow());
    QCOMPARE(h.model->browserRowURL(), AppLinks::googleDriveRecent());
    QCOMPARE(browserRow.count(), 1);

    // Typing leaves the start view: the rows shown stay while the search runs.
    auto *search = h.type("plan");
    QVERIFY(search);
    QCOMPARE(home.count(), 2);
    // Off the start view there is no most recent file, although the rows of the recent files are
    // still shown.
    QVERIFY(!h.model->mostRecentFile());
    QCOMPARE(h.model->status().kind, Status::Searching);
    QVERIFY(h.model->showsBrowserSearchRow());
    h.model->setQuery("plans"); // another keystroke changes none of them
    QCOMPARE(home.count(), 2);
    // One signal when the recent files loaded and one when typing began.
    QCOMPARE(mostRecent.count(), 2);
    QCOMPARE(browserRow.count(), 1);

    // Both keystrokes have asked for a pause by now. Waking them lets the search for "plans" go
    // out as call 2 without real waiting.
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 2; }));
    h.sleeps->wakeAll();
    auto *plans = h.searchCall(2);
    QVERIFY(plans);
    plans->fail(DriveSearchError::server(500));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Failed; }));
    // The failed search takes the row away, which makes the second signal after the one for the
    // continue tab.
    QVERIFY(!h.model->showsBrowserSearchRow());
    QCOMPARE(browserRow.count(), 2);

    // Cleared while the list shows a search and nothing is cached: no most recent file until the
    // recent files load.
    ModelHarness g;
    QVERIFY(g.answerSavedSignIn(true));
    auto *first = g.searchCall(0);
    QVERIFY(first);
    // The failure leaves the cache without recent files, which is the case wanted here.
    first->fail(DriveSearchError::offline());
    QVERIFY(g.show("plan", page({"p1"})));
    g.model->setQuery(QString());
    QVERIFY(g.model->isHome());
    QCOMPARE(g.model->status().kind, Status::Searching);
    // The old search row stays while the recent files load. The model is home and its list is not
    // empty, yet p1 must not be offered as the most recent file.
    QCOMPARE(ids(g.model->results()), QStringList{"p1"});
    QVERIFY(!g.model->mostRecentFile());
}

// Needs no display, even though the presenter is used: its list model is read directly, without a
// view.
QTEST_GUILESS_MAIN(AppModelPagingTest)
#include "tst_appmodel_paging.moc"
