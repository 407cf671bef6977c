/*
 * Checks how the model finds the folders above a search result, opens links in the browser and
 * works out the scopes to ask for. Apart from the scope test, the tests build a fresh
 * ModelHarness, bring it to a known sign-in state and call the model. Folder lookups stay open
 * until the test resolves or fails them by index, so the test, not timing, decides what is
 * answered before or after a sign-out. Later effects are awaited with eventually; where nothing
 * should happen, the test spins 20 ms and checks that counts stand still. Log lines are compared
 * whole, so an extra or reworded line fails a test.
 */
#include "support/ModelHarness.h"

#include "Model/AccessScopes.h"

#include "Drive/DriveWebSearch.h"
#include "Model/AppLinks.h"
#include "Model/QuickAction.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using HomeView = AppModel::HomeView;
using namespace std::chrono_literals;

namespace {

// A typed empty value for the data tables: a streamed cell must have exactly the type of its
// column, so a bare std::nullopt would not fit a std::optional<QString> column.
const std::optional<QString> none;

// Takes the one result that page() builds for the id and replaces its parent, leaving the other
// fields as page() set them. Rows made with the same parentID stand for files in one folder;
// std::nullopt gives a result with no folder to look up.
SearchResult inFolder(const QString &id, std::optional<QString> parentID)
{
    SearchResult result = page({id}).results.first();
    result.parentID = std::move(parentID);
    return result;
}

// Builds the answer to one folder lookup. The parentID steers the walk: a value makes the model
// look up that folder next, std::nullopt ends the chain. The name doubles as the last part of the
// link, so "Plans" gives an address ending in folders/Plans.
FolderInfo folder(const QString &name, std::optional<QString> parentID, bool link, bool sharedDriveRoot = false)
{
    FolderInfo info;
    info.name = name;
    info.parentID = std::move(parentID);
    // Without a link the address keeps its default, which the log line then leaves out of its
    // links= count.
    if (link)
        info.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/") + name);
    info.isSharedDriveRoot = sharedDriveRoot;
    return info;
}

// Lets one table drive four different model calls; browserRefusal() switches on it.
enum class LinkAction { openFile, openFolder, runQuickAction, continueInBrowser };

} // namespace

// Qt Test runs the private slots in turn, and a slot with the suffix _data fills the table for the
// slot of the same name. The class has no fields, so nothing carries over from one test or table
// row to the next.
class AppModelLinksTest : public QObject {
    Q_OBJECT

private slots:
    void rowsOfOneFolderShareOneLookup();
    void failedLookupIsAskedAgain();
    void folderPathLogLine_data();
    void folderPathLogLine();
    void pathOfASignedOutAccountIsDropped();
    void pathDroppedAtExpiryIsAskedAgain_data();
    void pathDroppedAtExpiryIsAskedAgain();
    void browserRowURL_data();
    void browserRowURL();
    void browserRefusal_data();
    void browserRefusal();
    void scopes_data();
    void scopes();
};

// Twenty rows with the parent "p" must lead to one lookup, one pathsChanged signal and the same
// chain for all of them.
void AppModelLinksTest::rowsOfOneFolderShareOneLookup()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QSignalSpy paths(h.model.get(), &AppModel::pathsChanged);
    LogCapture log("pondwick.search");
    QList<SearchResult> rows;
    for (int i = 0; i < 20; ++i)
        rows.append(inFolder(QString::number(i), QStringLiteral("p")));

    for (const auto &row : rows)
        h.model->loadFolderPath(row);
    // This is already true when the first lookup goes out. That no second one follows is shown by
    // the later check of the count, after the spin.
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    QCOMPARE(h.search->folders.at(0).args, QStringLiteral("p"));
    // While the lookup runs the path is empty, not partly filled.
    QVERIFY(h.model->folderPath(rows.first()).isEmpty());
    // The folder has no parent, so the walk ends after this one level. The answer is wrapped in an
    // optional because a lookup can also succeed without finding a folder.
    h.search->folders.at(0).resolve(std::optional(folder("Projects", std::nullopt, true)));
    QVERIFY(ModelHarness::eventually([&] { return paths.count() == 1; }));

    const QList<FolderInfo> chain{folder("Projects", std::nullopt, true)};
    for (const auto &row : rows)
        QCOMPARE(h.model->folderPath(row), chain);
    // The rows come on screen again: nothing more is asked.
    for (const auto &row : rows)
        h.model->loadFolderPath(row);
    // No signal marks that nothing happened, so queued work gets 20 ms in which a wrong second
    // lookup would show up.
    spin(20ms);
    QCOMPARE(h.search->folders.size(), 1);
    // One line for all twenty rows: levels counts the folders in the chain, links those with a web
    // address.
    QCOMPARE(log.lines(), QStringList{"info folder path finished: levels=1 links=1 start=other"});

    // A result without a parent asks nothing and shows no path.
    h.model->loadFolderPath(inFolder("top", std::nullopt));
    spin(20ms);
    QCOMPARE(h.search->folders.size(), 1);
    QVERIFY(h.model->folderPath(inFolder("top", std::nullopt)).isEmpty());
}

// A failed lookup must not be remembered as an answer. If it were, the row would stay without a
// path for good; instead the next loadFolderPath() for the same row sends a second lookup.
void AppModelLinksTest::failedLookupIsAskedAgain()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    LogCapture log("pondwick.search");
    const SearchResult row = inFolder("a", QStringLiteral("p"));

    h.model->loadFolderPath(row);
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    h.search->folders.at(0).fail(DriveSearchError::offline());
    // Waits for the log, because folderPath() is empty both before and after the failure and so
    // cannot tell when it has been handled.
    QVERIFY(ModelHarness::eventually([&] { return !log.lines().isEmpty(); }));
    QCOMPARE(log.lines(), QStringList{"critical folder path failed: offline"});
    QVERIFY(h.model->folderPath(row).isEmpty());

    // The row shows again once the network is back.
    log.clear();
    h.model->loadFolderPath(row);
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 2; }));
    h.search->folders.at(1).resolve(std::optional(folder("Projects", std::nullopt, false)));
    QVERIFY(ModelHarness::eventually([&] { return !h.model->folderPath(row).isEmpty(); }));
    QCOMPARE(h.model->folderPath(row), QList<FolderInfo>{folder("Projects", std::nullopt, false)});
    QCOMPARE(log.lines(), QStringList{"info folder path finished: levels=1 links=0 start=other"});
}

// Answers are listed in the order of the lookups, from the file's folder upwards, but names are
// expected from the root down. Plans answered before Drive must be shown as Drive, Plans, so the
// rows also check that the chain is turned round.
void AppModelLinksTest::folderPathLogLine_data()
{
    // The folders as the lookups answer them, from the parent folder up.
    QTest::addColumn<QList<std::optional<FolderInfo>>>("answers");
    QTest::addColumn<QStringList>("names"); // root first
    QTest::addColumn<QString>("line");

    // The last answer is marked as the root of a shared drive, which is what turns start=other
    // into start=shared-drive.
    QTest::newRow("under a shared drive")
        << QList<std::optional<FolderInfo>>{folder("Plans", "d", true), folder("Drive", std::nullopt, true, true)}
        << QStringList{"Drive", "Plans"} << "info folder path finished: levels=2 links=2 start=shared-drive";
    // The parents "q" and "root" each cause one more lookup, and the third folder has none, so
    // three answers give levels=3.
    QTest::newRow("under My Drive, no links")
        << QList<std::optional<FolderInfo>>{folder("Plans", "q", false), folder("Work", "root", false),
                                            folder("My Drive", std::nullopt, false)}
        << QStringList{"My Drive", "Work", "Plans"} << "info folder path finished: levels=3 links=0 start=other";
    // An empty answer is a lookup that succeeded, so the log says finished with levels=0 and not
    // failed, as it does for an offline error.
    QTest::newRow("a folder that cannot be seen: an empty chain")
        << QList<std::optional<FolderInfo>>{std::nullopt} << QStringList()
        << "info folder path finished: levels=0 links=0 start=other";
}

void AppModelLinksTest::folderPathLogLine()
{
    QFETCH(QList<std::optional<FolderInfo>>, answers);
    QFETCH(QStringList, names);
    QFETCH(QString, line);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    LogCapture log("pondwick.search");
    const SearchResult row = inFolder("a", QStringLiteral("p"));
    h.model->loadFolderPath(row);
    // A parent is known only once the folder below it has been answered, so the lookups come one
    // after another. Waiting until there are i + 1 of them also keeps at(i) within range.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == i + 1; }));
        h.search->folders.at(i).resolve(answers.at(i));
    }
    // The log line marks the end of the walk even for an empty chain, where folderPath() looks the
    // same as while loading.
    QVERIFY(ModelHarness::eventually([&] { return !log.lines().isEmpty(); }));
    QStringList shown;
    for (const auto &info : h.model->folderPath(row))
        shown.append(info.name);
    QCOMPARE(shown, names);
    QCOMPARE(log.lines(), QStringList{line});
}

// An answer that arrives after signing out must not bring back a path of the old account: no
// second signal, no chain and no line about a finished path.
void AppModelLinksTest::pathOfASignedOutAccountIsDropped()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    h.search->folders.answersAfterStop = true; // the answer was already on its way
    QSignalSpy paths(h.model.get(), &AppModel::pathsChanged);
    LogCapture log("pondwick.search");
    const SearchResult row = inFolder("a", QStringLiteral("p"));
    h.model->loadFolderPath(row);
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));

    h.model->signOut();
    // Read without waiting, so signOut() has to emit pathsChanged before it returns.
    QCOMPARE(paths.count(), 1);
    h.search->folders.at(0).resolve(std::optional(folder("Projects", std::nullopt, true)));
    // First the lookup has to be over, then the spin gives the model time to react to the answer.
    // Checking earlier would pass without testing anything.
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.waiting() == 0; }));
    spin(20ms);
    QCOMPARE(paths.count(), 1);
    QVERIFY(h.model->folderPath(row).isEmpty());
    QCOMPARE(log.lines(), QStringList{"info signed out"});
}

// The two rows part after the new sign-in: an answered folder can be reused, while a failed one
// needs a second lookup.
void AppModelLinksTest::pathDroppedAtExpiryIsAskedAgain_data()
{
    QTest::addColumn<bool>("found"); // the lookup answered, else it failed
    QTest::newRow("answered after the sign-in expired") << true;
    QTest::newRow("failed after the sign-in expired") << false;
}

// Losing the sign-in drops the path but must not leave the row marked as loading or done.
// Otherwise loadFolderPath() would do nothing after the next sign-in and the path would stay
// empty.
void AppModelLinksTest::pathDroppedAtExpiryIsAskedAgain()
{
    QFETCH(bool, found);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    const SearchResult row = inFolder("a", QStringLiteral("p"));
    h.model->loadFolderPath(row);
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));

    // A search finds the sign-in expired while the lookup still runs; its answer is dropped.
    auto *search = h.type("plans");
    QVERIFY(search);
    search->fail(DriveSearchError::authorizationExpired());
    // The lookup is answered only after the model has signed out; answered earlier, its path would
    // count as one of a signed-in account.
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == AppModel::Account::SignedOut; }));
    if (found)
        h.search->folders.at(0).resolve(std::optional(folder("Projects", std::nullopt, true)));
    else
        h.search->folders.at(0).fail(DriveSearchError::authorizationExpired());
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.waiting() == 0; }));
    spin(20ms);
    QVERIFY(h.model->folderPath(row).isEmpty());

    // Connected again, the row comes on screen: its path is asked for and shown.
    h.model->signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == AppModel::Account::SignedIn; }));
    h.model->loadFolderPath(row);
    if (!found) { // an answered folder comes from the cache
        QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 2; }));
        h.search->folders.at(1).resolve(std::optional(folder("Projects", std::nullopt, true)));
    }
    // In the answered case no second answer is supplied, so the path can come only from the folder
    // kept from the first lookup.
    QVERIFY(ModelHarness::eventually([&] { return !h.model->folderPath(row).isEmpty(); }));
    QCOMPARE(h.model->folderPath(row), QList<FolderInfo>{folder("Projects", std::nullopt, true)});
}

// The account is decided first, then the query, then the tab. An empty kind goes with the rows
// that have no link, where nothing may be opened or logged.
void AppModelLinksTest::browserRowURL_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("query");
    QTest::addColumn<FileTypeFilter>("fileType");
    QTest::addColumn<HomeView>("view");
    QTest::addColumn<std::optional<QUrl>>("url");
    QTest::addColumn<QString>("kind");

    const std::optional<QUrl> noLink;
    const std::optional<QUrl> recent = AppLinks::googleDriveRecent();
    // A query alone is not enough: signed out there is no link, even for "plan".
    QTest::newRow("signed out") << false << "plan" << FileTypeFilter::All << HomeView::Start << noLink << "";
    QTest::newRow("start tab") << true << "" << FileTypeFilter::All << HomeView::Start << noLink << "";
    QTest::newRow("continue tab") << true << "" << FileTypeFilter::All << HomeView::ContinueWork << recent
                                  << "recent-page";
    QTest::newRow("upload tab") << true << "" << FileTypeFilter::All << HomeView::Upload << noLink << "";
    // The query is trimmed before it is judged, so three spaces leave the continue tab with its
    // recent page and do not start a search for blanks.
    QTest::newRow("spaces only count as the start view, continue tab")
        << true << "   " << FileTypeFilter::All << HomeView::ContinueWork << recent << "recent-page";
    QTest::newRow("spaces only, start tab") << true << "  " << FileTypeFilter::All << HomeView::Start << noLink << "";
    // " plan " must give the same address as "plan", and the query outranks the continue tab,
    // which alone would give the recent page.
    QTest::newRow("a query: the web search, whatever the tab")
        << true << " plan " << FileTypeFilter::All << HomeView::ContinueWork
        << DriveWebSearch::url("plan", FileTypeFilter::All) << "browser-search";
    QTest::newRow("a query and a file type") << true << "plan" << FileTypeFilter::Pdfs << HomeView::Start
                                             << DriveWebSearch::url("plan", FileTypeFilter::Pdfs) << "browser-search";
}

void AppModelLinksTest::browserRowURL()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, query);
    QFETCH(FileTypeFilter, fileType);
    QFETCH(HomeView, view);
    QFETCH(std::optional<QUrl>, url);
    QFETCH(QString, kind);

    ModelHarness h;
    QVERIFY(h.answerSavedSignIn(signedIn));
    h.model->setHomeView(view);
    h.model->setFileType(fileType);
    h.model->setQuery(query);
    // Starts after the setup, so lines logged by signing in or by the setters do not count.
    LogCapture log("pondwick.search");

    QCOMPARE(h.model->browserRowURL(), url);
    QCOMPARE(h.model->canContinueInBrowser(), url.has_value());
    // Reads the property by its name at run time, as bindings do. A renamed property would give an
    // invalid value, which reads as false, and fail the rows that have a link.
    QCOMPARE(h.model->property("canContinueInBrowser").toBool(), url.has_value());
    h.model->continueInBrowser();
    QCOMPARE(h.opened, url ? QList<QUrl>{*url} : QList<QUrl>());
    QCOMPARE(log.lines(), kind.isEmpty() ? QStringList() : QStringList{"info opened: kind=" + kind});
}

// Every action comes once refused and once opened. The URL and the log line are equal in both;
// just the note differs, and its wording depends on the action.
void AppModelLinksTest::browserRefusal_data()
{
    QTest::addColumn<LinkAction>("action");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<std::optional<QString>>("note");
    QTest::addColumn<QString>("line");

    const QUrl fileURL("https://drive.google.com/file/d/a/view");
    const QUrl folderURL("https://drive.google.com/drive/folders/p");
    // The same index is used in browserRefusal(), so both places have to change together.
    const QUrl actionURL = QuickAction::all().at(2).url;
    const QUrl searchURL = *DriveWebSearch::url("plan", FileTypeFilter::All);
    const std::optional<QString> link("The browser did not open the link.");
    QTest::newRow("file, refused") << LinkAction::openFile << false << fileURL << link << "info opened: kind=file";
    QTest::newRow("file, opened") << LinkAction::openFile << true << fileURL << none << "info opened: kind=file";
    QTest::newRow("folder, refused") << LinkAction::openFolder << false << folderURL
                                     << std::optional<QString>("The browser did not open the folder.")
                                     << "info opened: kind=folder";
    QTest::newRow("folder, opened") << LinkAction::openFolder << true << folderURL << none
                                    << "info opened: kind=folder";
    QTest::newRow("quick action, refused")
        << LinkAction::runQuickAction << false << actionURL << link << "info opened: kind=action";
    QTest::newRow("quick action, opened")
        << LinkAction::runQuickAction << true << actionURL << none << "info opened: kind=action";
    QTest::newRow("browser search, refused")
        << LinkAction::continueInBrowser << false << searchURL
        << std::optional<QString>("The browser did not open Google Drive.") << "info opened: kind=browser-search";
    QTest::newRow("browser search, opened")
        << LinkAction::continueInBrowser << true << searchURL << none << "info opened: kind=browser-search";
}

void AppModelLinksTest::browserRefusal()
{
    QFETCH(LinkAction, action);
    QFETCH(bool, opens);
    QFETCH(QUrl, url);
    QFETCH(std::optional<QString>, note);
    QFETCH(QString, line);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show("plan", page({"a"})));
    // Without this earlier note, the opened rows would also pass if the model never cleared a
    // note. The call itself reaches no browser, as h.opened holds a single URL at the end.
    h.model->open(SearchResult{}, false); // a note each action replaces
    h.browserOpens = opens;
    LogCapture log("pondwick.search");

    switch (action) {
    case LinkAction::openFile:
        h.model->open(h.model->results().first(), true);
        // The row is selected even when the browser refuses; the same goes for the quick action
        // below.
        QCOMPARE(h.model->selection(), std::optional<QString>("a"));
        break;
    case LinkAction::openFolder:
        h.model->openFolder(url);
        break;
    case LinkAction::runQuickAction:
        h.model->run(QuickAction::all().at(2));
        QCOMPARE(h.model->actionSelection(), std::optional<QString>(QuickAction::all().at(2).id));
        break;
    case LinkAction::continueInBrowser:
        h.model->continueInBrowser();
        break;
    }
    QCOMPARE(h.opened, QList<QUrl>{url});
    QCOMPARE(h.model->openNote(), note);
    QCOMPARE(log.lines(), QStringList{line});
}

// A missing grant and an empty one are different cases: the first brings in the metadata scope,
// the second does not. A QSet has no fixed order, so the expected lists are sorted.
void AppModelLinksTest::scopes_data()
{
    QTest::addColumn<QString>("adding");
    QTest::addColumn<std::optional<QSet<QString>>>("granted");
    QTest::addColumn<QStringList>("scopes");

    const QString metadata = GoogleOAuthConfig::metadataReadOnlyScope;
    const QString readOnly = GoogleOAuthConfig::readOnlyScope;
    const QString file = GoogleOAuthConfig::fileScope;
    QTest::newRow("nothing reported: the metadata scope and the new one")
        << readOnly << std::optional<QSet<QString>>() << QStringList{metadata, readOnly};
    // Adding a scope that is already there leaves two entries, not three.
    QTest::newRow("already granted: the grant unchanged")
        << readOnly << std::optional(QSet<QString>{readOnly, metadata}) << QStringList{metadata, readOnly};
    QTest::newRow("the grant and the new scope, sorted")
        << file << std::optional(QSet<QString>{readOnly, metadata}) << QStringList{file, metadata, readOnly};
    QTest::newRow("an empty grant is no grant to widen") << file << std::optional(QSet<QString>{}) << QStringList{file};
}

// Calls a plain function, so no harness or event loop is involved.
void AppModelLinksTest::scopes()
{
    QFETCH(QString, adding);
    QFETCH(std::optional<QSet<QString>>, granted);
    QFETCH(QStringList, scopes);
    QCOMPARE(widenedScopes(adding, granted), scopes);
}

// Provides a main() with a QCoreApplication, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(AppModelLinksTest)
#include "tst_appmodel_links.moc"
