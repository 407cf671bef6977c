/*
 * Checks how AppModel turns edits of the query, mode and file type into search requests, and what
 * it does with the answers. Each test drives a ModelHarness that records searches and typing
 * pauses and leaves them open until the test resolves, fails or wakes them, so the test decides
 * the order of events. Searches are counted from zero: after a full sign-in number 0 is the load
 * of the recent files, so the first search a test causes is number 1. Checks that nothing more
 * happens spin the event loop for a moment first, since a wrong extra search would only show up on
 * a later turn.
 */
#include "Window/Panel/AppModelPresenter.h"
#include "support/ModelHarness.h"

#include "Model/ErrorMessages.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace Pondwick;
using namespace Pondwick::Test;
using Account = AppModel::Account;
using Status = AppModel::SearchStatusKind;
using namespace std::chrono_literals;

namespace {

// The edit that a row of changesThatSearchAtOnce makes while a typed search is still waiting. The
// test body maps the value to a setter in a switch, so a new value needs a case there as well as a
// row.
enum class Change { mode, fileType, blankQuery };

// Builds the complete request expected for a typed query, because the tests compare whole requests
// and not single fields. The corpus and the page size of 50 are fixed here, so a change of either
// in the model has to be made here too, or the comparisons fail together.
SearchRequest typed(const QString &query, SearchMode mode = SearchMode::Name,
                    FileTypeFilter fileType = FileTypeFilter::All,
                    NameSearchOrder order = NameSearchOrder::RecentlyOpened)
{
    SearchRequest request;
    request.query = query;
    request.mode = mode;
    request.fileType = fileType;
    request.corpus = Corpus::allDrives();
    request.nameOrder = order;
    request.pageSize = 50;
    return request;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot named before the suffix. QFETCH finds a column by its name and type, so a column and its
// reader must change together.
class AppModelSearchTest : public QObject {
    Q_OBJECT

private slots:
    void quickKeystrokesSendOneSearch();
    void changesThatSearchAtOnce_data();
    void changesThatSearchAtOnce();
    void equalValuesNotifyNothing_data();
    void equalValuesNotifyNothing();
    void staleAnswerIsDropped_data();
    void staleAnswerIsDropped();
    void emptyNameSearchFallsBackToText();
    void modeChosenByHandStays();
    void expiredSignInSignsOut_data();
    void expiredSignInSignsOut();
    void failureKeepsTheRows_data();
    void failureKeepsTheRows();
    void signedOutSearchesNothing();
    void logLine_data();
    void logLine();
};

// Three edits in a row must end in one request, for the last text. The cancelled pauses prove that
// the first two were given up, and the name order set before sign-in must turn up in the request
// that is sent.
void AppModelSearchTest::quickKeystrokesSendOneSearch()
{
    ModelHarness h;
    h.settings->setNameOrder(NameSearchOrder::RecentlyChanged);
    QVERIFY(h.startSignedIn());
    const qint64 generation = h.model->generation();
    QSignalSpy generations(h.model.get(), &AppModel::generationChanged);

    for (const QString &text : {QStringLiteral("q"), QStringLiteral("qu"), QStringLiteral("qua")}) {
        // The test waits until this keystroke has registered its own pause before it types the
        // next one. Without the wait the three edits could run together in one turn, and there
        // might not be three pauses to look at below.
        const auto pauses = h.sleeps->calls.size();
        h.model->setQuery(text);
        QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == pauses + 1; }));
    }
    // The generation rises with the edit itself and not with the request: three keystrokes give
    // three steps, although no typed search has been sent yet.
    QCOMPARE(h.model->generation(), generation + 3);
    QCOMPARE(generations.count(), 3);
    QCOMPARE(h.model->status().kind, Status::Searching);
    QCOMPARE(h.search->searches.size(), 1); // the recent files only
    for (qsizetype i = 0; i < 3; ++i)
        QCOMPARE(h.sleeps->calls.at(i).args, 300ms);
    QVERIFY(h.sleeps->calls.at(0).isCancelled());
    QVERIFY(h.sleeps->calls.at(1).isCancelled());
    QVERIFY(!h.sleeps->calls.at(2).isCancelled());

    // wakeAll returns how many pauses it ended. One means that the two cancelled pauses no longer
    // wait, so they cannot send "q" or "qu" late.
    QCOMPARE(h.sleeps->wakeAll(), 1);
    auto *call = h.searchCall(1);
    QVERIFY(call);
    QCOMPARE(call->args, typed("qua", SearchMode::Name, FileTypeFilter::All, NameSearchOrder::RecentlyChanged));
    call->resolve(page({"a", "b"}, "next", true));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    QCOMPARE(ids(h.model->results()), QStringList({"a", "b"}));
    QVERIFY(h.model->hasMoreResults());
    QVERIFY(h.model->incompleteSearch());
    QVERIFY(!h.model->searchedFileText());
    QCOMPARE(h.model->currentRequest(), call->args);
    // Two searches in total, the recent files and "qua". The spin gives a surplus request time to
    // appear before the count is read.
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 2);
}

void AppModelSearchTest::changesThatSearchAtOnce_data()
{
    // The request column holds what must go out at once. The first two rows carry "plan" although
    // its typing pause has not ended, so the change takes the newest text along; a query of only
    // white space asks for the recent files instead.
    QTest::addColumn<Change>("change");
    QTest::addColumn<SearchRequest>("request");
    QTest::newRow("mode") << Change::mode << typed("plan", SearchMode::IndexedText);
    QTest::newRow("file type") << Change::fileType << typed("plan", SearchMode::Name, FileTypeFilter::Sheets);
    QTest::newRow("only spaces") << Change::blankQuery << SearchRequest::recentlyOpened(20);
}

void AppModelSearchTest::changesThatSearchAtOnce()
{
    QFETCH(Change, change);
    QFETCH(SearchRequest, request);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    // Leaves one typed search waiting for its pause, so that the change below has something to
    // replace.
    h.model->setQuery("plan");
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 1; }));

    switch (change) {
    case Change::mode:
        h.model->setMode(SearchMode::IndexedText);
        break;
    case Change::fileType:
        h.model->setFileType(FileTypeFilter::Sheets);
        break;
    case Change::blankQuery:
        h.model->setQuery(" \t\n ");
        break;
    }
    // Sent without a pause, and the typed search waiting for its pause is given up.
    auto *call = h.searchCall(1);
    QVERIFY(call);
    QCOMPARE(call->args, request);
    // Still one pause, the one from typing: the change itself started none. That pause must also
    // be cancelled, or "plan" would be searched a second time when it ended.
    QCOMPARE(h.sleeps->calls.size(), 1);
    QVERIFY(h.sleeps->calls.at(0).isCancelled());
    if (change == Change::blankQuery) { // the cached recent files show at once
        QCOMPARE(h.model->status().kind, Status::Loaded);
        QCOMPARE(ids(h.model->results()), QStringList({"r1", "r2"}));
        QVERIFY(h.model->isHome());
    }
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 2);
}

// Each value equals what the model holds after the setup, which shows results for "plan" by name,
// with no file type filter, on the Start tab. If a default in the model or the harness changes,
// the matching row must change with it.
void AppModelSearchTest::equalValuesNotifyNothing_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("query") << "query" << QVariant(QStringLiteral("plan"));
    QTest::newRow("mode") << "mode" << QVariant::fromValue(SearchMode::Name);
    QTest::newRow("file type") << "fileType" << QVariant::fromValue(FileTypeFilter::All);
    QTest::newRow("start view tab") << "homeView" << QVariant::fromValue(AppModel::HomeView::Start);
    QTest::newRow("presented") << "panelPresented" << QVariant(true);
}

void AppModelSearchTest::equalValuesNotifyNothing()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("plan", page({"p1"})));
    const qint64 generation = h.model->generation();
    const auto pauses = h.sleeps->calls.size();
    const auto searches = h.search->searches.size();
    // The property is looked up by name, so one test body serves the rows, and the spy is attached
    // to whatever notify signal the property declares.
    const QMetaProperty meta =
        h.model->metaObject()->property(h.model->metaObject()->indexOfProperty(qPrintable(property)));
    QSignalSpy changes(h.model.get(), meta.notifySignal());
    QSignalSpy results(h.model.get(), &AppModel::resultsChanged);
    QSignalSpy status(h.model.get(), &AppModel::statusChanged);

    // setProperty returns true for a declared property whose value converts, even if the setter
    // changes nothing. This line therefore proves that the write reached the property, and the
    // counts below prove that it had no effect.
    QVERIFY(h.model->setProperty(qPrintable(property), value));
    spin(20ms);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(results.count(), 0);
    QCOMPARE(status.count(), 0);
    QCOMPARE(h.model->generation(), generation);
    QCOMPARE(h.sleeps->calls.size(), pauses);
    QCOMPARE(h.search->searches.size(), searches);
}

// The first column tells whether the search service still delivers an answer after it was told to
// stop. With true, the answer reaches the model in spite of the cancellation, so the model itself
// must recognise it as old.
void AppModelSearchTest::staleAnswerIsDropped_data()
{
    QTest::addColumn<bool>("answersAfterStop");
    QTest::addColumn<bool>("fails");
    QTest::newRow("page, stopped service") << false << false;
    QTest::newRow("error, stopped service") << false << true;
    QTest::newRow("page already on its way") << true << false;
    QTest::newRow("error already on its way") << true << true;
}

void AppModelSearchTest::staleAnswerIsDropped()
{
    QFETCH(bool, answersAfterStop);
    QFETCH(bool, fails);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("old", page({"o1"})));
    h.search->searches.answersAfterStop = answersAfterStop;
    auto *stale = h.type("olde");
    QVERIFY(stale);
    // Search 0 is the recent files, 1 is "old", 2 is "olde" and this change sends 3. From here on,
    // the answer to 2 is stale.
    h.model->setFileType(FileTypeFilter::Pdfs); // a newer search
    auto *current = h.searchCall(3);
    QVERIFY(current);
    LogCapture lines("pondwick.search");
    QSignalSpy results(h.model.get(), &AppModel::resultsChanged);
    QSignalSpy status(h.model.get(), &AppModel::statusChanged);

    if (fails)
        stale->fail(DriveSearchError::server(503));
    else
        stale->resolve(page({"stale"}));
    // One waiting call means that the stale one has finished and the current one is still open.
    // Only then does it make sense to check that nothing changed.
    QVERIFY(ModelHarness::eventually([&] { return h.search->searches.waiting() == 1; }));
    spin(20ms);

    // A dropped answer leaves no trace: no signal, no change of status and no log line, not even
    // for an error. The rows of "old" stay until the current search answers.
    QCOMPARE(results.count(), 0);
    QCOMPARE(status.count(), 0);
    QCOMPARE(h.model->status().kind, Status::Searching);
    QCOMPARE(ids(h.model->results()), QStringList{"o1"});
    QVERIFY(lines.lines().isEmpty());

    current->resolve(page({"n1"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    QCOMPARE(ids(h.model->results()), QStringList{"n1"});
}

// Follows one query through the switch to text search and back. A name search without results
// makes the model send the same query as a text search and change its mode by itself; that change
// holds for a new file type but ends with the next edit of the query.
void AppModelSearchTest::emptyNameSearchFallsBackToText()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    LogCapture lines("pondwick.search");
    QSignalSpy modes(h.model.get(), &AppModel::modeChanged);

    auto *byName = h.type("minutes");
    QVERIFY(byName);
    byName->resolve(page({}, "more")); // empty, though Drive offers another page
    auto *byText = h.searchCall(2);
    QVERIFY(byText);
    QCOMPARE(byText->args, typed("minutes", SearchMode::IndexedText));
    QVERIFY(h.model->results() == page({"r1", "r2"}).results); // the empty page is never shown
    byText->resolve(page({"m1", "m2"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));

    QCOMPARE(ids(h.model->results()), QStringList({"m1", "m2"}));
    QVERIFY(h.model->searchedFileText());
    QCOMPARE(h.model->mode(), SearchMode::IndexedText);
    // The mode is announced once, for the switch itself. Switching back on the edit below brings
    // the count to two.
    QCOMPARE(modes.count(), 1);
    QCOMPARE(h.model->currentRequest(), byText->args);
    // Both searches are logged, the empty one too, although its page was not shown. The text
    // search is marked fallback=true, which tells it apart from one the user asked for.
    QCOMPARE(lines.lines().size(), 2);
    QVERIFY(lines.lines().at(0).contains("mode=name type=all order=recentlyOpened fallback=false unopened=0 "
                                         "page=first results=0 more=true"));
    QVERIFY(lines.lines().at(1).contains("mode=indexedText type=all order=google fallback=true unopened=0 "
                                         "page=first results=2 more=false"));
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 3); // the quiet switch of the mode searched nothing

    // A file type keeps the switched mode.
    h.model->setFileType(FileTypeFilter::Docs);
    auto *docs = h.searchCall(3);
    QVERIFY(docs);
    QCOMPARE(docs->args, typed("minutes", SearchMode::IndexedText, FileTypeFilter::Docs));
    docs->resolve(page({"d1"}));
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    // The flag describes the search that gave the rows shown. This one was sent as a text search
    // from the start and did not follow an empty name search, so the flag is off although the mode
    // is still text.
    QVERIFY(!h.model->searchedFileText());

    // The next edit returns to name search, with one search after the pause.
    const auto pauses = h.sleeps->calls.size();
    h.model->setQuery("minutes 2024");
    // The mode changes back at once, within setQuery, while the search itself waits for the typing
    // pause. The count of four searches below checks that the mode change did not send one of its
    // own.
    QCOMPARE(h.model->mode(), SearchMode::Name);
    QCOMPARE(modes.count(), 2);
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == pauses + 1; }));
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 4);
    h.sleeps->wakeAll();
    auto *again = h.searchCall(4);
    QVERIFY(again);
    QCOMPARE(again->args, typed("minutes 2024", SearchMode::Name, FileTypeFilter::Docs));
    spin(20ms);
    QCOMPARE(h.search->searches.size(), 5);
}

// The counterpart to the automatic switch: a text mode set through setMode survives an edit of the
// query, while a mode reached by fallback goes back to name search.
void AppModelSearchTest::modeChosenByHandStays()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("notes", page({"n1"})));
    h.model->setMode(SearchMode::IndexedText);
    auto *byText = h.searchCall(2);
    QVERIFY(byText);
    QCOMPARE(byText->args, typed("notes", SearchMode::IndexedText));
    byText->resolve(page({})); // no further fallback: an empty page shows
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    QVERIFY(h.model->results().isEmpty());
    QVERIFY(!h.model->searchedFileText());

    auto *edited = h.type("notes 2");
    QVERIFY(edited);
    QCOMPARE(edited->args, typed("notes 2", SearchMode::IndexedText));
    QCOMPARE(h.model->mode(), SearchMode::IndexedText);
}

// Crosses three places where a request can fail with the two errors that mean the sign-in is no
// longer valid. The rows differ only in where the error comes from and in the log line; the
// outcome is the same.
void AppModelSearchTest::expiredSignInSignsOut_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<DriveSearchError>("error");
    for (const QString &source : QStringList{"search", "recent files", "next page"}) {
        QTest::addRow("%s, not signed in", qPrintable(source)) << source << DriveSearchError::notSignedIn();
        QTest::addRow("%s, expired", qPrintable(source)) << source << DriveSearchError::authorizationExpired();
    }
}

void AppModelSearchTest::expiredSignInSignsOut()
{
    QFETCH(QString, source);
    QFETCH(DriveSearchError, error);
    ModelHarness h;
    LogCapture lines("pondwick.search");
    GatedCall<SearchPage, SearchRequest> *call = nullptr;
    if (source == "recent files") { // the first load, with nothing cached
        // Only the saved sign-in is answered here, so search 0, the first load of the recent
        // files, is still open and can be made to fail.
        QVERIFY(h.answerSavedSignIn(true));
        call = h.searchCall(0);
    } else {
        QVERIFY(h.startSignedIn());
        if (source == "search") {
            call = h.type("taxes");
        } else {
            QVERIFY(h.show("taxes", page({"t1"}, "t2")));
            h.model->loadMore();
            call = h.searchCall(2);
        }
    }
    QVERIFY(call);
    // Drops what the setup logged, so the exact comparison below sees just the lines caused by the
    // failure.
    lines.clear();
    call->fail(error);
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == Account::SignedOut; }));
    QVERIFY(ModelHarness::eventually([&] { return !h.model->isLoadingMore(); }));

    // The two errors end as one: notSignedIn is also reported to the user as an expired
    // authorization. The log line keeps the name of the error that really came.
    QCOMPARE(h.model->signInError(), DriveSearchError::authorizationExpired());
    QCOMPARE(AppModelPresenter(h.model.get()).signInErrorMessage(),
             userMessage(DriveSearchError::authorizationExpired()));
    QVERIFY(h.model->results().isEmpty());
    QCOMPARE(h.model->status().kind, Status::Idle);
    QVERIFY(!h.model->currentRequest());
    QCOMPARE(lines.lines(), QStringList{"critical search failed: " + error.caseName()});
    // Only the model signs out: the saved sign-in stays for the next start.
    QVERIFY(h.auth->events.isEmpty());
}

// The error column is what the model must report, not always what is thrown. In the last row the
// call throws a std::runtime_error, which must arrive as badResponse with status 0 and the text of
// the exception.
void AppModelSearchTest::failureKeepsTheRows_data()
{
    QTest::addColumn<int>("failure"); // 0 rate limit, 1 server, 2 permission, 3 not a Drive error
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<QString>("line");
    QTest::newRow("rate limit") << 0 << DriveSearchError::rateLimited(30) << "rateLimited(retryAfter: 30)";
    QTest::newRow("server") << 1 << DriveSearchError::server(503) << "server(status: 503)";
    QTest::newRow("permission") << 2 << DriveSearchError::permissionDenied("Shared drive policy")
                                << "permissionDenied(message: \"Shared drive policy\")";
    QTest::newRow("not a Drive error") << 3 << DriveSearchError::badResponse(0, "Out of memory")
                                       << "badResponse(status: 0, message: \"Out of memory\")";
}

void AppModelSearchTest::failureKeepsTheRows()
{
    QFETCH(int, failure);
    QFETCH(DriveSearchError, error);
    QFETCH(QString, line);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("deck", page({"d1", "d2"}, "more")));
    // Remembers the request for "deck". After "decks" fails, the model must still name this one,
    // since it belongs to the rows and to the further page that remain on show.
    const auto shownRequest = h.model->currentRequest();
    auto *call = h.type("decks");
    QVERIFY(call);
    LogCapture lines("pondwick.search");
    if (failure == 3)
        call->fail(std::runtime_error("Out of memory"));
    else
        call->fail(error);
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Failed; }));

    QCOMPARE(h.model->status().error, error);
    QCOMPARE(AppModelPresenter(h.model.get()).statusMessage(), userMessage(error));
    QCOMPARE(ids(h.model->results()), QStringList({"d1", "d2"}));
    QCOMPARE(h.model->currentRequest(), shownRequest);
    QVERIFY(h.model->hasMoreResults());
    QCOMPARE(h.model->account(), Account::SignedIn);
    QCOMPARE(lines.lines(), QStringList{"critical search failed: " + line});
}

// Without a sign-in the three setters may change their values but must start neither a search nor
// a typing pause, so both recorded lists stay empty.
void AppModelSearchTest::signedOutSearchesNothing()
{
    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(false));
    h.model->setQuery("anything");
    h.model->setMode(SearchMode::IndexedText);
    h.model->setFileType(FileTypeFilter::Folders);
    spin(30ms);
    QCOMPARE(h.model->status().kind, Status::Idle);
    QVERIFY(h.model->results().isEmpty());
    QVERIFY(h.search->searches.isEmpty());
    QVERIFY(h.sleeps->calls.isEmpty());
    QVERIFY(!h.model->isHome());
}

// Pins the exact text of the line written after a finished search. One row sets the changed order
// for a text search and still expects order=google, because the name order does not apply there.
void AppModelSearchTest::logLine_data()
{
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<FileTypeFilter>("fileType");
    QTest::addColumn<NameSearchOrder>("order");
    QTest::addColumn<SearchPage>("answer");
    QTest::addColumn<QString>("line");

    QTest::newRow("name, opened order")
        << SearchMode::Name << FileTypeFilter::All << NameSearchOrder::RecentlyOpened
        << page({"a", "b", "c"}, "more", false, {"b"})
        << "info search finished: mode=name type=all order=recentlyOpened fallback=false unopened=1 page=first "
           "results=3 more=true incomplete=false seconds=0.42";
    QTest::newRow("name, changed order, incomplete")
        << SearchMode::Name << FileTypeFilter::Slides << NameSearchOrder::RecentlyChanged
        << page({"a"}, std::nullopt, true, {"a"})
        << "info search finished: mode=name type=slides order=recentlyChanged fallback=false unopened=1 page=first "
           "results=1 more=false incomplete=true seconds=0.42";
    QTest::newRow("text search orders by Google")
        << SearchMode::IndexedText << FileTypeFilter::Pdfs << NameSearchOrder::RecentlyChanged << page({"a", "b"})
        << "info search finished: mode=indexedText type=pdfs order=google fallback=false unopened=0 page=first "
           "results=2 more=false incomplete=false seconds=0.42";
}

void AppModelSearchTest::logLine()
{
    QFETCH(SearchMode, mode);
    QFETCH(FileTypeFilter, fileType);
    QFETCH(NameSearchOrder, order);
    QFETCH(SearchPage, answer);
    QFETCH(QString, line);
    ModelHarness h;
    // The choices are made before sign-in, when a change sends no search. The typed search below
    // is therefore the first one that carries the mode and the file type.
    h.settings->setNameOrder(order);
    h.model->setFileType(fileType);
    h.model->setMode(mode);
    QVERIFY(h.startSignedIn());
    auto *call = h.type("q");
    QVERIFY(call);
    LogCapture lines("pondwick.search");
    // The clock moves between sending and answering, so the logged time is exactly 420 ms, written
    // as seconds=0.42, however long the test really takes.
    h.clock->elapsed += 420ms;
    call->resolve(answer);
    QVERIFY(ModelHarness::eventually([&] { return h.model->status().kind == Status::Loaded; }));
    QCOMPARE(lines.lines(), QStringList{line});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(AppModelSearchTest)
#include "tst_appmodel_search.moc"
