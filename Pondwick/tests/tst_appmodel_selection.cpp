/*
 * Checks what the keyboard, Return, the menu commands and showing the window do to AppModel's
 * selection. Two arrange functions bring a fresh ModelHarness into a named state, and table rows
 * then say which rows can be walked, what Return opens, copies or requests, and which note and log
 * lines follow. The selection, the quick action selection, the row action and the open note are
 * state that these commands share, so many checks look at what a command clears as well as at what
 * it sets. Searches and pauses stay open until a test answers them, and counts are taken after the
 * setup so that only later requests matter.
 */
#include "Window/Panel/AppModelPresenter.h"
#include "support/ModelHarness.h"

#include "Drive/DriveWebSearch.h"
#include "Model/QuickAction.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using Status = AppModel::SearchStatusKind;
using RowAction = AppModel::RowAction;
using HomeView = AppModel::HomeView;
using namespace std::chrono_literals;

namespace {

// A typed empty value for the tables. Qt Test checks that the type streamed into a row matches its
// column, so a plain std::nullopt would not fit a column of std::optional<QString>.
const std::optional<QString> none;

// The link expected for a row made by the harness. The tests compare it with the addresses opened
// and the texts copied, so it must keep the same form as the links the harness puts into its
// pages.
QUrl fileLink(const QString &id)
{
    return QUrl(QStringLiteral("https://drive.google.com/file/d/") + id + QStringLiteral("/view"));
}

// A result with or without a web link and a download target.
SearchResult file(const QString &id, bool link, bool downloadable)
{
    // Starts from a row of the harness, so the name and the link follow its pattern, and then
    // changes the two properties that decide which row actions exist.
    SearchResult result = page({id}).results.first();
    if (!link)
        result.webViewURL.reset();
    result.canDownload = downloadable;
    return result;
}

// Keeps the captured lines that begin with one of the prefixes, in their order. A test can then
// demand the exact lines about opening and copying without listing the search lines logged around
// them.
QStringList linesStartingWith(const LogCapture &log, const QStringList &prefixes)
{
    QStringList kept;
    for (const auto &line : log.lines()) {
        if (std::ranges::any_of(prefixes, [&](const QString &prefix) { return line.startsWith(prefix); }))
            kept.append(line);
    }
    return kept;
}

// A typed search whose name search finds nothing, answered by the text search with `shown`.
bool showAfterFallback(ModelHarness &h, const QString &query, const SearchPage &shown)
{
    // The count before typing is the index of the name search, so the text search that follows is
    // one higher. After a sign-in with one recent files load, these are searches 1 and 2.
    const auto before = h.search->searches.size();
    auto *byName = h.type(query);
    if (!byName)
        return false;
    byName->resolve(SearchPage{});
    auto *byText = h.searchCall(before + 1);
    if (!byText)
        return false;
    // The shown page may itself be empty, as the no matches states need. An empty text result
    // leads to no further fallback, so the status still reaches Loaded.
    byText->resolve(shown);
    return ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; });
}

// The states in which openSelection is tried. They differ in what is on screen and in what is
// selected, since with nothing selected Return may take the first row, repeat a search or do
// nothing.
enum class Situation {
    startNothingSelected,
    startActionSelected,
    startRecentFileSelected,
    uploadTab,
    continueNothingSelected,
    listNothingSelected,
    listRowSelected,
    listRowCopyLink,
    listRowWithoutLink,
    loadMoreSelected,
    loadMoreFirstRow,
    browserRowLoaded,
    browserRowWhileSearching,
    emptyListNothingSelected,
    failedSearchNothingSelected,
    searchRunningNothingSelected,
};

// Brings the model into the situation; false when it could not.
bool arrange(ModelHarness &h, Situation situation)
{
    // The situations share one start: signed in with the recent files r1 and r2, on the Start tab
    // with nothing selected. A case that returns true without doing anything more relies on this.
    if (!h.startSignedIn(page({"r1", "r2"})))
        return false;
    AppModel &model = *h.model;
    switch (situation) {
    case Situation::startNothingSelected:
        return true;
    case Situation::startActionSelected:
        return model.moveSelection(1) && model.moveSelection(1); // the recent file, then the first action
    case Situation::startRecentFileSelected:
        return model.moveSelection(1);
    case Situation::uploadTab:
        model.setHomeView(HomeView::Upload);
        return true;
    case Situation::continueNothingSelected:
        model.setHomeView(HomeView::ContinueWork);
        return true;
    case Situation::listNothingSelected:
        return h.show("plan", page({"a", "b"}));
    case Situation::listRowSelected:
        return h.show("plan", page({"a", "b"})) && model.moveSelection(1) && model.moveSelection(1);
    case Situation::listRowCopyLink:
        return h.show("plan", page({"a", "b"})) && model.moveSelection(1) && model.moveRowAction(1);
    case Situation::listRowWithoutLink: {
        SearchPage shown;
        // A row with neither link nor download leaves Open as its one action, and opening it has
        // no address to go to. This is how the note about the missing link is reached.
        shown.results = {file("a", false, false)};
        return h.show("plan", shown) && model.moveSelection(1);
    }
    case Situation::loadMoreSelected:
        if (!h.show("plan", page({"a"}, "t2")))
            return false;
        model.setSelection(AppModel::loadMoreRowID);
        return true;
    case Situation::loadMoreFirstRow:
        // Both searches come back empty, but the text search offers another page. The list is not
        // drawn then, so despite the name of the case, Return finds the browser row and not Load
        // More.
        return showAfterFallback(h, "plan", page({}, "t2"));
    case Situation::browserRowLoaded:
        if (!h.show("plan", page({"a"})))
            return false;
        model.setSelection(AppModel::browserSearchRowID);
        return true;
    case Situation::browserRowWhileSearching:
        if (!h.show("plan", page({"a"})))
            return false;
        // The row is selected while the list is loaded, and the query changes afterwards. The
        // selection has to survive that edit, so that Return meets a selected browser row during a
        // running search.
        model.setSelection(AppModel::browserSearchRowID);
        model.setQuery("plans"); // the new search waits for the typing pause
        return model.status().kind == Status::Searching;
    case Situation::emptyListNothingSelected:
        return showAfterFallback(h, "plan", page({}));
    case Situation::failedSearchNothingSelected: {
        auto *call = h.type("plan");
        if (!call)
            return false;
        call->fail(DriveSearchError::server(503));
        // Waits for the status, because the failure reaches the model on a later turn of the event
        // loop. Pressing Return earlier would test a running search.
        return ModelHarness::eventually([&] { return model.status().kind == Status::Failed; });
    }
    case Situation::searchRunningNothingSelected:
        return h.type("plan") != nullptr;
    }
    // Reached only by a value without a case. False makes the test fail in its setup instead of
    // checking a state nobody arranged.
    return false;
}

// The tab and list states of the rows table; each names what the window draws there.
enum class Drawn {
    // The order is free, as the values are used only as names. Each one needs a case in the
    // arrange function below and a row in selectableRowsAreTheDrawnRows_data.
    startTab,
    uploadTab,
    continueList,
    continueListWithMore,
    continueNoRecentFiles,
    continueNoRecentFilesWithMore,
    continueLoading,
    continueFailed,
    searchList,
    searchListWithMore,
    searchNoMatches,
    searchNoMatchesWithMore,
    searchRunningOverList,
    searchRunningEmpty,
    searchFailed,
    searchFailedWithMore,
};

// Unlike the other overload, this one does not sign in up front. Several states depend on what the
// first load of the recent files returned, or on that load being still open or failed, so each
// case makes its own start.
bool arrange(ModelHarness &h, Drawn state)
{
    AppModel &model = *h.model;
    // Signs in with the given recent files and then changes the tab. It returns whether the
    // sign-in worked, so a failed start is not mistaken for an empty list.
    const auto continueOn = [&](const SearchPage &recent) {
        const bool shown = h.startSignedIn(recent);
        model.setHomeView(HomeView::ContinueWork);
        return shown;
    };
    // Takes the result of type or searchCall directly. A null call means the expected search was
    // not sent, and is passed on as a failed setup.
    const auto failed = [&](GatedCall<SearchPage, SearchRequest> *call) {
        if (!call)
            return false;
        call->fail(DriveSearchError::server(503));
        return ModelHarness::eventually([&] { return model.status().kind == Status::Failed; });
    };
    switch (state) {
    case Drawn::startTab:
        return h.startSignedIn();
    case Drawn::uploadTab:
        if (!h.startSignedIn())
            return false;
        model.setHomeView(HomeView::Upload);
        return true;
    case Drawn::continueList:
        return continueOn(page({"r1", "r2"}));
    case Drawn::continueListWithMore:
        return continueOn(page({"r1"}, "t2"));
    case Drawn::continueNoRecentFiles:
        return continueOn(page({}));
    case Drawn::continueNoRecentFilesWithMore:
        return continueOn(page({}, "t2"));
    case Drawn::continueLoading:
        // The saved sign-in is accepted and search 0 has been sent but not answered, so the
        // Continue tab has nothing cached to show while it loads.
        if (!h.answerSavedSignIn(true) || !h.searchCall(0))
            return false;
        model.setHomeView(HomeView::ContinueWork);
        return model.status().kind == Status::Searching;
    case Drawn::continueFailed:
        if (!h.answerSavedSignIn(true) || !failed(h.searchCall(0)))
            return false;
        model.setHomeView(HomeView::ContinueWork);
        return true;
    case Drawn::searchList:
        return h.startSignedIn() && h.show("plan", page({"a", "b"}));
    case Drawn::searchListWithMore:
        return h.startSignedIn() && h.show("plan", page({"a"}, "t2"));
    case Drawn::searchNoMatches:
        return h.startSignedIn() && showAfterFallback(h, "plan", page({}));
    case Drawn::searchNoMatchesWithMore:
        return h.startSignedIn() && showAfterFallback(h, "plan", page({}, "t2"));
    case Drawn::searchRunningOverList:
        if (!h.startSignedIn() || !h.show("plan", page({"a"})))
            return false;
        model.setQuery("plans"); // the new search waits for the typing pause
        return model.status().kind == Status::Searching;
    case Drawn::searchRunningEmpty:
        // Signing in with no recent files matters here. Otherwise their rows would stay on show
        // while the first typed search runs, and the state would not be empty.
        return h.startSignedIn(page({})) && h.type("plan") && model.status().kind == Status::Searching;
    case Drawn::searchFailed:
        return h.startSignedIn() && failed(h.type("plan"));
    case Drawn::searchFailedWithMore: {
        if (!h.startSignedIn() || !h.show("plan", page({"a"}, "t2")))
            return false;
        // The index of the next page's search: 2 after the recent files and "plan". Failing that
        // search leaves the model in the failed state although a first page had loaded.
        const auto before = h.search->searches.size();
        model.loadMore();
        return failed(h.searchCall(before));
    }
    }
    return false;
}

} // namespace

// The tests go from the plain step rule to the model that uses it, and then to the commands and
// window events that read or clear the selection.
class AppModelSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void step_data();
    void step();
    void selectableRowsAreTheDrawnRows_data();
    void selectableRowsAreTheDrawnRows();
    void moveSelection_data();
    void moveSelection();
    void moveHomeViewWrapsAndClears();
    void moveRowAction_data();
    void moveRowAction();
    void openSelection_data();
    void openSelection();
    void menuCommandsFollowTheReturnTarget();
    void overlappingCopiesKeepTheirOwnTime_data();
    void overlappingCopiesKeepTheirOwnTime();
    void panelDidShow_data();
    void panelDidShow();
    void showingTheWindowSearchesAgain_data();
    void showingTheWindowSearchesAgain();
};

// The rows hold the rules for one step through a list of ids. The handled column is what tells the
// caller whether the key was used; an unhandled step leaves the selection as it was.
void AppModelSelectionTest::step_data()
{
    QTest::addColumn<std::optional<QString>>("from");
    QTest::addColumn<int>("by");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<std::optional<QString>>("selection");

    const QStringList rows{"a", "b", "c"};
    // "gone" is in no list. It stands for a selected row that a newer result no longer contains,
    // and counts as no position: down starts at the first row, up is not handled and keeps the old
    // id.
    const std::optional<QString> a("a"), b("b"), c("c"), gone("gone");
    QTest::newRow("no rows, down") << a << 1 << QStringList() << false << a;
    QTest::newRow("no rows, up") << none << -1 << QStringList() << false << none;
    QTest::newRow("down from nothing") << none << 1 << rows << true << a;
    QTest::newRow("up from nothing") << none << -1 << rows << false << none;
    QTest::newRow("no step from nothing") << none << 0 << rows << false << none;
    QTest::newRow("down from a row no longer listed") << gone << 1 << rows << true << a;
    QTest::newRow("up from a row no longer listed") << gone << -1 << rows << false << gone;
    QTest::newRow("down") << a << 1 << rows << true << b;
    QTest::newRow("up") << b << -1 << rows << true << a;
    // Clearing counts as handled, so the key is used up. The next step up then starts from nothing
    // and is not handled.
    QTest::newRow("up from the first row clears") << a << -1 << rows << true << none;
    QTest::newRow("down at the last row stays") << c << 1 << rows << true << c;
    // Index 0 plus 5 would be 5, past the last index 2, so the step ends on c and does not wrap.
    QTest::newRow("a long step down stops at the end") << a << 5 << rows << true << c;
    QTest::newRow("no step on a row keeps it") << b << 0 << rows << true << b;
}

void AppModelSelectionTest::step()
{
    QFETCH(std::optional<QString>, from);
    QFETCH(int, by);
    QFETCH(QStringList, rows);
    QFETCH(bool, handled);
    QFETCH(std::optional<QString>, selection);
    // step works on its arguments alone, so no harness is needed. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    QCOMPARE(AppModel::step(from, by, rows), (AppModel::Step{handled, selection}));
}

// Ties the rows the keyboard can reach to what the window draws, and gives the row Return acts on
// while nothing is selected. The two differ: the Continue tab has rows to walk but no target until
// one is selected.
void AppModelSelectionTest::selectableRowsAreTheDrawnRows_data()
{
    QTest::addColumn<Drawn>("state");
    QTest::addColumn<QStringList>("rows"); // the rows the window draws, in order
    QTest::addColumn<std::optional<QString>>("returnTarget");

    const QString more = AppModel::loadMoreRowID;
    const QString browser = AppModel::browserSearchRowID;
    const std::optional<QString> a("a"), browserRow(browser);
    // Start walks the recent file and the quick actions on its own; Upload draws no rows.
    QTest::newRow("start tab") << Drawn::startTab << QStringList() << none;
    QTest::newRow("upload tab") << Drawn::uploadTab << QStringList() << none;
    QTest::newRow("continue: the list") << Drawn::continueList << QStringList{"r1", "r2", browser} << none;
    QTest::newRow("continue: the list with more")
        << Drawn::continueListWithMore << QStringList{"r1", more, browser} << none;
    // "No recent files" stands alone: neither the browser row nor Load More is drawn.
    QTest::newRow("continue: no recent files") << Drawn::continueNoRecentFiles << QStringList() << none;
    QTest::newRow("continue: no recent files, more pages")
        << Drawn::continueNoRecentFilesWithMore << QStringList() << none;
    QTest::newRow("continue: loading") << Drawn::continueLoading << QStringList() << none;
    QTest::newRow("continue: failed") << Drawn::continueFailed << QStringList() << none;
    QTest::newRow("search: the list") << Drawn::searchList << QStringList{"a", "b", browser} << a;
    QTest::newRow("search: the list with more") << Drawn::searchListWithMore << QStringList{"a", more, browser} << a;
    QTest::newRow("search: no matches") << Drawn::searchNoMatches << QStringList{browser} << browserRow;
    // The Load More row lives only inside the list, never under "No matches".
    QTest::newRow("search: no matches, more pages")
        << Drawn::searchNoMatchesWithMore << QStringList{browser} << browserRow;
    // The old rows can still be walked while the new search runs, but Return has no target, so it
    // does not open a result of the earlier query by default.
    QTest::newRow("search: running over the old list")
        << Drawn::searchRunningOverList << QStringList{"a", browser} << none;
    QTest::newRow("search: running with nothing shown") << Drawn::searchRunningEmpty << QStringList() << none;
    QTest::newRow("search: failed") << Drawn::searchFailed << QStringList() << none;
    // A failed next page empties the walk too, although the first page had loaded the row a. The
    // failed state counts here, not the rows still held.
    QTest::newRow("search: a next page failed") << Drawn::searchFailedWithMore << QStringList() << none;
}

void AppModelSelectionTest::selectableRowsAreTheDrawnRows()
{
    QFETCH(Drawn, state);
    QFETCH(QStringList, rows);
    QFETCH(std::optional<QString>, returnTarget);

    ModelHarness h;
    QVERIFY(arrange(h, state));
    // Both values are read before the first move, because a selected row would itself become the
    // target.
    QCOMPARE(h.model->selectableRows(), rows);
    QCOMPARE(h.model->returnTarget(), returnTarget);
    if (state == Drawn::startTab)
        return; // its own walk, tested below

    // Down walks exactly the drawn rows and stays on the last; with none, the key is not used.
    QStringList walked;
    // One move more than there are rows. For a and the browser row that makes three moves, giving
    // a, browser, browser, which also proves that the last row holds. With no rows, the first move
    // is refused and the walk stays empty.
    for (qsizetype i = 0; i <= rows.size(); ++i) {
        if (!h.model->moveSelection(1))
            break;
        walked.append(h.model->selection().value_or(QStringLiteral("<none>")));
    }
    QStringList expected = rows;
    if (!rows.isEmpty())
        expected.append(rows.last());
    QCOMPARE(walked, expected);
}

// Each row lists the moves, whether each one was handled, and where the walk ends. A file row and
// a quick action are held in separate fields, and in these rows at most one of the two is set at
// the end.
void AppModelSelectionTest::moveSelection_data()
{
    QTest::addColumn<HomeView>("view");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<bool>>("handled");
    QTest::addColumn<std::optional<QString>>("selection");
    QTest::addColumn<std::optional<QString>>("actionSelection");

    const auto &actions = QuickAction::all();
    const std::optional<QString> first(actions.first().id), second(actions.at(1).id), last(actions.last().id);
    const QStringList recent{"r1", "r2"};
    QTest::newRow("start: the recent file first") << HomeView::Start << "" << recent << QList<int>{1}
                                                  << QList<bool>{true} << std::optional<QString>("r1") << none;
    QTest::newRow("start: then the first action")
        << HomeView::Start << "" << recent << QList<int>{1, 1} << QList<bool>{true, true} << none << first;
    QTest::newRow("start: back up to the file")
        << HomeView::Start << "" << recent << QList<int>{1, 1, -1} << QList<bool>{true, true, true}
        << std::optional<QString>("r1") << none;
    QTest::newRow("start: up from the file clears")
        << HomeView::Start << "" << recent << QList<int>{1, -1} << QList<bool>{true, true} << none << none;
    QTest::newRow("start: no recent files, down selects the first action")
        << HomeView::Start << "" << QStringList() << QList<int>{1} << QList<bool>{true} << none << first;
    QTest::newRow("start: up from nothing")
        << HomeView::Start << "" << recent << QList<int>{-1} << QList<bool>{false} << none << none;
    // Without recent files the first move takes the first action, so seven moves get as far as the
    // seventh at most. The row needs seven actions or fewer to end on the last, and fewer than
    // seven to show that it stays there.
    QTest::newRow("start: the last action stays")
        << HomeView::Start << "" << QStringList() << QList<int>{1, 1, 1, 1, 1, 1, 1}
        << QList<bool>{true, true, true, true, true, true, true} << none << last;
    QTest::newRow("start: second action")
        << HomeView::Start << "" << QStringList() << QList<int>{1, 1} << QList<bool>{true, true} << none << second;
    QTest::newRow("upload: nothing to select")
        << HomeView::Upload << "" << recent << QList<int>{1, -1} << QList<bool>{false, false} << none << none;
    QTest::newRow("continue: over the recent files") << HomeView::ContinueWork << "" << recent << QList<int>{1, 1}
                                                     << QList<bool>{true, true} << std::optional<QString>("r2") << none;
    // Four moves over three stops: r1, r2, the browser row, and the browser row again, still
    // handled.
    QTest::newRow("continue: down at the end reaches the browser row")
        << HomeView::ContinueWork << "" << recent << QList<int>{1, 1, 1, 1} << QList<bool>{true, true, true, true}
        << std::optional<QString>(AppModel::browserSearchRowID) << none;
    // The same Upload tab refuses both moves when the query is empty. With results on show the
    // list is walked instead, whatever tab lies behind it.
    QTest::newRow("results: the tab does not matter")
        << HomeView::Upload << "plan" << recent << QList<int>{1, 1} << QList<bool>{true, true}
        << std::optional<QString>("p2") << none;
}

void AppModelSelectionTest::moveSelection()
{
    QFETCH(HomeView, view);
    QFETCH(QString, query);
    QFETCH(QStringList, recent);
    QFETCH(QList<int>, moves);
    QFETCH(QList<bool>, handled);
    QFETCH(std::optional<QString>, selection);
    QFETCH(std::optional<QString>, actionSelection);

    ModelHarness h;
    QVERIFY(h.startSignedIn(page(recent)));
    h.model->setHomeView(view);
    if (!query.isEmpty())
        QVERIFY(h.show(query, page({"p1", "p2"})));
    QList<bool> used;
    for (const int by : moves) {
        // Opening a row without a link leaves a note. It is set again before each move, so every
        // step is checked by itself: a handled move clears the note and an unhandled one keeps it.
        h.model->open(file("x", false, false), false); // a note that every handled move clears
        const bool moved = h.model->moveSelection(by);
        used.append(moved);
        QCOMPARE(h.model->openNote().has_value(), !moved);
    }
    QCOMPARE(used, handled);
    QCOMPARE(h.model->selection(), selection);
    QCOMPARE(h.model->actionSelection(), actionSelection);
}

// Three steps forward return to Start, and a step back from Start lands on Upload. Each change of
// tab must also clear the row, the quick action and the note, so all of that is set up again in
// every round.
void AppModelSelectionTest::moveHomeViewWrapsAndClears()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    h.browserOpens = false; // so that running an action leaves a note
    QList<HomeView> seen;
    for (const int by : {1, 1, 1, -1, -1}) {
        h.model->setSelection(QStringLiteral("r1"));
        h.model->run(QuickAction::all().first());
        // Makes sure there is something to clear. Without this check the comparisons after the
        // move could pass on values that were empty all along.
        QVERIFY(h.model->actionSelection() && h.model->openNote());
        h.model->moveHomeView(by);
        seen.append(h.model->homeView());
        QCOMPARE(h.model->selection(), none);
        QCOMPARE(h.model->actionSelection(), none);
        QCOMPARE(h.model->openNote(), none);
    }
    QCOMPARE(seen, (QList<HomeView>{HomeView::ContinueWork, HomeView::Upload, HomeView::Start, HomeView::Upload,
                                    HomeView::ContinueWork}));
}

// The actions have the order open, copy link, download, and those a row cannot offer are skipped.
// With a single action a move is not handled; with two or more it is handled even when it stays at
// the end.
void AppModelSelectionTest::moveRowAction_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("downloadable");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<bool>>("handled");
    QTest::addColumn<RowAction>("action");

    QTest::newRow("open only: neither way")
        << false << false << QList<int>{1, -1} << QList<bool>{false, false} << RowAction::Open;
    QTest::newRow("open and copy: right stops at copy")
        << true << false << QList<int>{1, 1} << QList<bool>{true, true} << RowAction::CopyLink;
    QTest::newRow("open and copy: left stops at open")
        << true << false << QList<int>{1, -1, -1} << QList<bool>{true, true, true} << RowAction::Open;
    QTest::newRow("all three: right twice reaches download, a third stays")
        << true << true << QList<int>{1, 1, 1} << QList<bool>{true, true, true} << RowAction::Download;
    // One move goes straight from open to download, since a row without a link has no copy action
    // between them.
    QTest::newRow("open and download without a link")
        << false << true << QList<int>{1} << QList<bool>{true} << RowAction::Download;
}

void AppModelSelectionTest::moveRowAction()
{
    QFETCH(bool, link);
    QFETCH(bool, downloadable);
    QFETCH(QList<int>, moves);
    QFETCH(QList<bool>, handled);
    QFETCH(RowAction, action);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    SearchPage shown;
    // The second row offers all three actions, so the return to open checked at the end is a real
    // reset and not caused by a lack of other actions.
    shown.results = {file("a", link, downloadable), file("b", true, true)};
    QVERIFY(h.show("plan", shown));
    QVERIFY(!h.model->moveRowAction(1)); // nothing selected
    QVERIFY(h.model->moveSelection(1));
    QList<bool> used;
    for (const int by : moves)
        used.append(h.model->moveRowAction(by));
    QCOMPARE(used, handled);
    QCOMPARE(h.model->rowAction(), action);

    // Another row starts again from open.
    QVERIFY(h.model->moveSelection(1));
    QCOMPARE(h.model->rowAction(), RowAction::Open);
}

// One row for each situation in which Return is pressed. Empty columns count as much as filled
// ones, since the body compares all of them: a row that opens a file also states that nothing was
// copied, requested or noted.
void AppModelSelectionTest::openSelection_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("requests"); // the searches sent: "page <token>" or "search <query>"
    QTest::addColumn<std::optional<QString>>("selection");
    QTest::addColumn<std::optional<QString>>("note");
    QTest::addColumn<QStringList>("lines");

    const QList<QUrl> nothingOpened;
    const QStringList nothing;
    const QStringList openedFile{"info opened: kind=file"};
    // Built from the same query and file type that the situations search for. It must change
    // together with "plan" in arrange.
    const QUrl webSearch = *DriveWebSearch::url("plan", FileTypeFilter::All);
    const std::optional<QString> a("a");

    QTest::newRow("start tab: the selected quick action")
        << Situation::startActionSelected << QList<QUrl>{QuickAction::all().first().url} << nothing << nothing << none
        << none << QStringList{"info opened: kind=action"};
    QTest::newRow("start tab: nothing selected does nothing")
        << Situation::startNothingSelected << nothingOpened << nothing << nothing << none << none << nothing;
    QTest::newRow("start tab: the selected recent file opens")
        << Situation::startRecentFileSelected << QList<QUrl>{fileLink("r1")} << nothing << nothing
        << std::optional<QString>("r1") << none << openedFile;
    // The file chooser is the upload entry's; here Return must do nothing else.
    QTest::newRow("upload tab: no search, nothing opened")
        << Situation::uploadTab << nothingOpened << nothing << nothing << none << none << nothing;
    QTest::newRow("continue tab: nothing selected does nothing")
        << Situation::continueNothingSelected << nothingOpened << nothing << nothing << none << none << nothing;
    // The file opens but the selection stays empty: Return acts on the first row as a default and
    // does not move the selection there.
    QTest::newRow("list: nothing selected opens the first result without selecting it")
        << Situation::listNothingSelected << QList<QUrl>{fileLink("a")} << nothing << nothing << none << none
        << openedFile;
    QTest::newRow("list: the selected result opens")
        << Situation::listRowSelected << QList<QUrl>{fileLink("b")} << nothing << nothing << std::optional<QString>("b")
        << none << openedFile;
    QTest::newRow("list: the copy action copies")
        << Situation::listRowCopyLink << nothingOpened << QStringList{fileLink("a").toString()} << nothing << a << none
        << QStringList{"info copied: kind=link"};
    QTest::newRow("list: a result without a link")
        << Situation::listRowWithoutLink << nothingOpened << nothing << nothing << a
        << std::optional<QString>("Google Drive gave no link for “File a”, so the app cannot open it.") << nothing;
    // Return on this row sends a request for the page with the token t2 and keeps the row
    // selected. Nothing is opened, so no line is logged about it.
    QTest::newRow("load more row selected")
        << Situation::loadMoreSelected << nothingOpened << nothing << QStringList{"page t2"}
        << std::optional<QString>(AppModel::loadMoreRowID) << none << nothing;
    // "No matches" shows no Load More row, so Return takes the browser row under the message.
    QTest::newRow("empty page with more pages, nothing selected")
        << Situation::loadMoreFirstRow << QList<QUrl>{webSearch} << nothing << nothing << none << none
        << QStringList{"info opened: kind=browser-search"};
    QTest::newRow("browser row on a loaded list") << Situation::browserRowLoaded << QList<QUrl>{webSearch} << nothing
                                                  << nothing << std::optional<QString>(AppModel::browserSearchRowID)
                                                  << none << QStringList{"info opened: kind=browser-search"};
    // Return is ignored while the query is still on its way, although the selected row would open
    // the browser on a loaded list.
    QTest::newRow("browser row while a search runs")
        << Situation::browserRowWhileSearching << nothingOpened << nothing << nothing
        << std::optional<QString>(AppModel::browserSearchRowID) << none << nothing;
    QTest::newRow("no results: the browser row is the first row")
        << Situation::emptyListNothingSelected << QList<QUrl>{webSearch} << nothing << nothing << none << none
        << QStringList{"info opened: kind=browser-search"};
    // The request must appear without the test waking a pause, so the repeat does not go through
    // the typing delay.
    QTest::newRow("failed search: searches again at once")
        << Situation::failedSearchNothingSelected << nothingOpened << nothing << QStringList{"search plan"} << none
        << none << nothing;
    QTest::newRow("search running: nothing")
        << Situation::searchRunningNothingSelected << nothingOpened << nothing << nothing << none << none << nothing;
}

void AppModelSelectionTest::openSelection()
{
    QFETCH(Situation, situation);
    QFETCH(QList<QUrl>, opened);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, requests);
    QFETCH(std::optional<QString>, selection);
    QFETCH(std::optional<QString>, note);
    QFETCH(QStringList, lines);

    ModelHarness h;
    QVERIFY(arrange(h, situation));
    // Counted after the setup, as the searches of arrange would otherwise be taken for results of
    // Return. The log capture starts here for the same reason.
    const auto before = h.search->searches.size();
    LogCapture log("pondwick.search");

    h.model->openSelection();
    spin(20ms); // a search would be sent on the next turns

    QCOMPARE(h.opened, opened);
    QCOMPARE(h.copied, copied);
    // Turns each new request into a short text, so the table can tell a further page from a
    // repeated search. A request with a page token is named by the token, any other by its query.
    QStringList sent;
    for (auto i = before; i < h.search->searches.size(); ++i) {
        const SearchRequest &request = h.search->searches.at(i).args;
        sent.append(request.pageToken ? "page " + *request.pageToken : "search " + request.query);
    }
    QCOMPARE(sent, requests);
    QCOMPARE(h.model->selection(), selection);
    QCOMPARE(h.model->openNote(), note);
    QCOMPARE(linesStartingWith(log, {"info opened", "info copied"}), lines);
}

// The copy and download commands use the same target as Return: the selected row or, with none
// selected in a loaded result list, the first row. The test follows that target from the start
// view through the list to sign-out.
void AppModelSelectionTest::menuCommandsFollowTheReturnTarget()
{
    ModelHarness h;
    QSignalSpy target(h.model.get(), &AppModel::returnTargetChanged);
    QSignalSpy download(h.model.get(), &AppModel::canDownloadSelectionChanged);
    QVERIFY(h.startSignedIn());
    // The start view: Return acts only on a selected row.
    QCOMPARE(h.model->returnTarget(), none);
    QVERIFY(!h.model->canCopySelectionLink());
    h.model->copySelectionLink();
    QVERIFY(h.copied.isEmpty());

    SearchPage shown;
    // The two rows differ in both abilities, so moving from a to b must switch copying off and
    // downloading on.
    shown.results = {file("a", true, false), file("b", false, true)};
    QVERIFY(h.show("plan", shown));
    QCOMPARE(h.model->returnTarget(), std::optional<QString>("a"));
    QCOMPARE(AppModelPresenter(h.model.get()).property("returnTarget").toString(), QStringLiteral("a"));
    QVERIFY(h.model->canCopySelectionLink());
    QVERIFY(!h.model->canDownloadSelection());
    h.model->copySelectionLink();
    QCOMPARE(h.copied, QStringList{fileLink("a").toString()});
    QCOMPARE(h.model->selection(), none); // the command selects nothing

    // The first move selects a, which was already the target by default, and the second reaches b.
    // Only the second changes what the commands act on.
    QVERIFY(h.model->moveSelection(1) && h.model->moveSelection(1));
    QCOMPARE(h.model->returnTarget(), std::optional<QString>("b"));
    QVERIFY(!h.model->canCopySelectionLink());
    QVERIFY(h.model->canDownloadSelection());
    QCOMPARE(h.model->selectionRowActions(), (QList<RowAction>{RowAction::Open, RowAction::Download}));
    // At least two changes: from none to a when the list appears, and from a to b. More are
    // allowed, as the test does not fix how often the model announces steps between them.
    QVERIFY(target.count() >= 2);
    QVERIFY(download.count() >= 1);

    h.model->signOut();
    // Signing out removes the rows, so a target left behind would point to a result that is gone.
    QCOMPARE(h.model->returnTarget(), none);
    QVERIFY(!h.model->canDownloadSelection());
    QVERIFY(h.model->selectionRowActions().isEmpty());
}

void AppModelSelectionTest::overlappingCopiesKeepTheirOwnTime_data()
{
    QTest::addColumn<bool>("firstPauseEndsFirst");
    QTest::newRow("the first pause ends first") << true;
    QTest::newRow("the second pause ends first") << false;
}

// Each copy starts its own 1500 ms pause, after which the copied mark goes away. The two pauses
// are ended by hand in either order, to show that a pause clears only the mark it was started for.
void AppModelSelectionTest::overlappingCopiesKeepTheirOwnTime()
{
    QFETCH(bool, firstPauseEndsFirst);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("plan", page({"a", "b"})));
    const auto pauses = h.sleeps->calls.size();
    const SearchResult a = h.model->results().at(0);
    const SearchResult b = h.model->results().at(1);
    LogCapture log("pondwick.search");

    // Leaves a note first, so that the check below proves that a successful copy clears it.
    h.model->open(file("x", false, false), false);
    h.model->copyLink(a);
    QCOMPARE(h.model->openNote(), none);
    h.model->copyLink(b);
    QCOMPARE(h.copied, (QStringList{fileLink("a").toString(), fileLink("b").toString()}));
    QCOMPARE(h.model->copiedLinkID(), std::optional<QString>("b"));
    // The pauses are registered on a later turn, so the test waits for both before it reads them
    // by index. They follow in the order of the copies: a, then b.
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == pauses + 2; }));
    QCOMPARE(h.sleeps->calls.at(pauses).args, 1500ms);
    QCOMPARE(h.sleeps->calls.at(pauses + 1).args, 1500ms);

    auto &first = h.sleeps->calls.at(pauses);
    auto &second = h.sleeps->calls.at(pauses + 1);
    if (firstPauseEndsFirst) {
        // This is the pause of a, but the mark already belongs to b. If it cleared the mark
        // regardless, b would lose it before its own time was up.
        first.resolve();
        spin(20ms);
        QCOMPARE(h.model->copiedLinkID(), std::optional<QString>("b")); // b keeps its own time
        second.resolve();
    } else {
        second.resolve();
        spin(20ms);
        QCOMPARE(h.model->copiedLinkID(), none);
        // The mark is already gone, so the late end of a's pause has nothing left to clear and
        // must not bring a back.
        first.resolve();
    }
    QVERIFY(ModelHarness::eventually([&] { return h.model->copiedLinkID() == none; }));
    QCOMPARE(log.lines(), (QStringList{"info copied: kind=link", "info copied: kind=link"}));

    // Without a link nothing is copied.
    h.model->copyLink(file("c", false, true));
    // Still the two earlier copies. The missing link gives a note and no mark, so the row does not
    // claim a copy that did not take place.
    QCOMPARE(h.copied.size(), 2);
    QCOMPARE(h.model->openNote(), std::optional<QString>("Google Drive gave no link for “File c”."));
    QCOMPARE(h.model->copiedLinkID(), none);
}

// Tells a window that appears from one that is shown again while on screen. Both ask for the
// focus, but only the first kind resets the tab and the selection; the "setup" steps put back the
// state that a reset would remove.
void AppModelSelectionTest::panelDidShow_data()
{
    // Each step: "show" or "hide"; after the setup the tab is Continue with r1 selected.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("focusRequests");
    QTest::addColumn<int>("cleanUps");
    QTest::addColumn<bool>("resets");

    // The setup also runs once before the steps, so even the first show has a Continue tab and a
    // selected row to reset.
    QTest::newRow("first show") << QStringList{"show"} << 1 << 0 << true;
    QTest::newRow("shown again while on screen") << QStringList{"show", "setup", "show"} << 2 << 0 << false;
    QTest::newRow("after a hide") << QStringList{"show", "hide", "setup", "show"} << 2 << 1 << true;
    // The window is back on screen before the last show, so that one does not reset. Clean-ups are
    // expected only in rows with a hide: one by the end of the row above, two here with its
    // further show.
    QTest::newRow("after a hide, then again while on screen")
        << QStringList{"show", "hide", "show", "setup", "show"} << 3 << 2 << false;
}

void AppModelSelectionTest::panelDidShow()
{
    QFETCH(QStringList, steps);
    QFETCH(int, focusRequests);
    QFETCH(int, cleanUps);
    QFETCH(bool, resets);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QSignalSpy focus(h.model.get(), &AppModel::focusRequestChanged);
    // itemsChanged of the upload queue stands for a clean-up. No upload is added in this test, so
    // a signal can come only from the show and hide calls.
    QSignalSpy uploads(h.model->uploads(), &UploadQueue::itemsChanged);
    const auto setup = [&] {
        h.model->setHomeView(HomeView::ContinueWork);
        h.model->setSelection(QStringLiteral("r1"));
    };
    setup();
    qsizetype searches = h.search->searches.size();
    for (const auto &step : steps) {
        if (step == "setup") {
            spin(20ms); // the searches of the steps before are sent
            setup();
            // The count starts again at each setup. The comparison at the end then covers just the
            // steps after the last setup, which is the show under test.
            searches = h.search->searches.size();
        } else if (step == "hide") {
            h.model->panelDidHide();
        } else {
            h.model->panelDidShow();
        }
    }
    spin(20ms);

    QCOMPARE(h.model->focusRequest(), focusRequests);
    QCOMPARE(focus.count(), focusRequests);
    QCOMPARE(uploads.count(), cleanUps);
    if (resets) {
        QCOMPARE(h.model->homeView(), HomeView::Start);
        QCOMPARE(h.model->selection(), none);
        // The start view shows the cached recent files at once and reloads them.
        QCOMPARE(ids(h.model->results()), (QStringList{"r1", "r2"}));
        // One search more than before the show, and it lists the recent files. The rows are
        // checked first because they must be there from the cache, before this search is answered.
        QCOMPARE(h.search->searches.size(), searches + 1);
        QVERIFY(h.search->searches.last().args.listsRecentlyOpened);
    } else {
        QCOMPARE(h.model->homeView(), HomeView::ContinueWork);
        QCOMPARE(h.model->selection(), std::optional<QString>("r1"));
        QCOMPARE(h.search->searches.size(), searches);
    }
}

// Showing the window again repeats a search in two cases: after a failure that may pass, and when
// name results were sorted by an order that has since changed. Text results do not depend on that
// order, so the last row expects nothing.
void AppModelSelectionTest::showingTheWindowSearchesAgain_data()
{
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<std::optional<DriveSearchError>>("failure");
    QTest::addColumn<bool>("orderChanges");
    QTest::addColumn<bool>("searchesAgain");
    QTest::addColumn<QStringList>("lines");

    // An empty failure means that the search succeeded and its rows are shown.
    const std::optional<DriveSearchError> shown;
    QTest::newRow("a temporary failure runs again")
        << SearchMode::Name << std::optional(DriveSearchError::server(503)) << false << true
        << QStringList{"info search retried: after=reopen"};
    QTest::newRow("a lasting failure stays")
        << SearchMode::Name << std::optional(DriveSearchError::permissionDenied("no")) << false << false
        << QStringList();
    QTest::newRow("name results, the order changed") << SearchMode::Name << shown << true << true << QStringList();
    QTest::newRow("name results, the same order") << SearchMode::Name << shown << false << false << QStringList();
    QTest::newRow("text results, the order changed")
        << SearchMode::IndexedText << shown << true << false << QStringList();
}

void AppModelSelectionTest::showingTheWindowSearchesAgain()
{
    QFETCH(SearchMode, mode);
    QFETCH(std::optional<DriveSearchError>, failure);
    QFETCH(bool, orderChanges);
    QFETCH(bool, searchesAgain);
    QFETCH(QStringList, lines);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    // The window is shown once before the search, so that the hide and show below are a true
    // reopening and not its first appearance.
    h.model->panelDidShow();
    if (mode != SearchMode::Name) {
        h.model->setMode(mode);
        // A change of mode can send a search at once. The spin lets that happen before the query
        // is typed.
        spin(20ms);
    }
    auto *call = h.type("plan");
    QVERIFY(call);
    QCOMPARE(call->args.mode, mode);
    if (failure)
        call->fail(*failure);
    else
        call->resolve(page({"p1"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind != Status::Searching; }));
    h.model->panelDidHide();
    // The order changes while the window is hidden, so the model has to notice the difference at
    // the next show.
    if (orderChanges)
        h.model->settings()->setNameOrder(NameSearchOrder::RecentlyChanged);
    const auto before = h.search->searches.size();
    LogCapture log("pondwick.search");

    h.model->panelDidShow();
    spin(20ms);
    QCOMPARE(h.search->searches.size(), before + (searchesAgain ? 1 : 0));
    if (searchesAgain) {
        QCOMPARE(h.search->searches.last().args.query, QStringLiteral("plan"));
        QCOMPARE(h.search->searches.last().args.nameOrder, h.model->settings()->nameOrder());
    }
    // The repeated search is left unanswered, so no line about a finished search joins the list. A
    // retry after a failure is logged, while a search for a changed order is not.
    QCOMPARE(log.lines(), lines);
}

// Needs no display either, since the model is tested without a window and the opened addresses are
// collected by the harness.
QTEST_GUILESS_MAIN(AppModelSelectionTest)
#include "tst_appmodel_selection.moc"
