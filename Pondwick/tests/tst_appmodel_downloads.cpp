/*
 * Exercises downloads in AppModel from the press on a row to the saved file: the save dialog, the
 * check of the grant, the browser approval shared by several rows, progress, failures and the
 * choice of folder. The services are fakes whose calls wait for the test, and the helpers below
 * find a call by its index and answer it. A download without a dialog first reads the granted
 * scopes, then either sends its download call or waits for an approval, which looks up the
 * address, reads the scopes again and opens a sign-in. Scope reads by rows and by approvals share
 * one numbering, so the indexes depend on the order of the steps. Real files are used only below a
 * temporary folder made anew for each row.
 */
#include "support/ModelHarness.h"

#include "Drive/FileError.h"
#include "Model/ErrorMessages.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cerrno>

using namespace Pondwick;
using namespace Pondwick::Test;
using Account = AppModel::Account;
using DownloadState = DownloadQueue::State;
using Kind = DownloadQueue::StateKind;
using Place = AppSettings::DownloadPlace;
using DownloadCall = GatedCall<QString, FakeDownloadService::Download>;
using namespace std::chrono_literals;

namespace {

const std::optional<QString> none;
// Stands for a grant whose scopes are unknown, which is not the same as an empty set: an unknown
// grant lets the download be tried.
const std::optional<QSet<QString>> notReported;
const QSet<QString> metadataOnly{GoogleOAuthConfig::metadataReadOnlyScope};
// These sentences are spelled out rather than taken from the program, so a change of wording has
// to be made here as well.
const QString approvalNote = QStringLiteral("Approve download access in your browser. Google asks one time.");
const QString approvalRefused = QStringLiteral("You did not approve download access, so the app downloaded nothing.");
const QString stillRefused =
    QStringLiteral("Google still refuses download access. Disconnect the account, connect it again, then retry.");

// Builds on the harness's page() so that the row looks like any search result. For the id "a" the
// saved name is "File a.pdf", which the tests below rely on.
SearchResult downloadable(const QString &id, std::optional<qint64> size = std::nullopt)
{
    SearchResult result = page({id}).results.first();
    result.canDownload = true;
    result.size = size;
    return result;
}

// An empty result means that the row has no entry at all, as before a download or after a
// cancelled one. A failed or finished download keeps its entry.
std::optional<DownloadState> stateOf(const ModelHarness &h, const QString &id)
{
    const auto found = h.model->downloads()->states().constFind(id);
    return found == h.model->downloads()->states().cend() ? std::nullopt : std::optional(*found);
}

QStringList linesStartingWith(const LogCapture &log, const QString &prefix)
{
    QStringList kept;
    for (const auto &line : log.lines()) {
        if (line.startsWith(prefix))
            kept.append(line);
    }
    return kept;
}

// Creates the folders on the way and replaces an existing file. Returns an empty string when the
// content could not be written in full, so a caller can check it.
QString write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// A missing file and an empty one both read as empty. The checks therefore compare with content
// that is not empty.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Signed in with the files shown as the results of a search.
bool showFiles(ModelHarness &h, const QList<SearchResult> &files)
{
    SearchPage shown;
    shown.results = files;
    // Stops at the first step that fails, so a false result means that the setup did not get as
    // far as showing the files.
    return h.startSignedIn() && h.show("plan", shown);
}

// The grant check at `index`, answered.
bool answerScopes(ModelHarness &h, qsizetype index, const std::optional<QSet<QString>> &granted)
{
    // Waits until the call with this index exists: index 2 needs three scope reads in the list.
    // The reads of rows and of approvals are counted together.
    if (!ModelHarness::eventually([&] { return h.auth->scopeReads.size() > index; }))
        return false;
    h.auth->scopeReads.at(index).resolve(granted);
    return true;
}

// Returns null when no such call arrives in time, which tells the tests that the download never
// reached the service.
DownloadCall *downloadCall(ModelHarness &h, qsizetype index)
{
    if (!ModelHarness::eventually([&] { return h.downloads->downloads.size() > index; }))
        return nullptr;
    return &h.downloads->downloads.at(index);
}

// A download of the row started and its grant check answered without a reported grant: the
// download call it sends.
DownloadCall *startDownload(ModelHarness &h, const SearchResult &result, qsizetype scopeRead, qsizetype call)
{
    // With false the row starts without being selected, so these tests do not disturb the
    // selection.
    h.model->download(result, false);
    if (!answerScopes(h, scopeRead, notReported))
        return nullptr;
    return downloadCall(h, call);
}

// Compares the whole state, so a download that finished under another path does not count.
bool finishedAt(ModelHarness &h, const QString &id, const QString &path)
{
    return ModelHarness::eventually([&] { return stateOf(h, id) == DownloadState::finished(path); });
}

// Two rows shown and downloading while the grant lacks the read-only scope: both wait for the one
// approval, which is looking up the account's address.
bool twoRowsWaitForApproval(ModelHarness &h, const SearchResult &a, const SearchResult &b)
{
    if (!showFiles(h, {a, b}))
        return false;
    h.model->download(a, false);
    if (!answerScopes(h, 0, metadataOnly))
        return false;
    h.model->download(b, false);
    // Both rows have read their grant, at index 0 and 1, and still only one address lookup exists:
    // the second row joined the first one's request.
    return answerScopes(h, 1, metadataOnly) && ModelHarness::eventually([&] { return h.emailLookups->size() == 1; });
}

// The approval's address lookup and grant read answered with nothing: its browser sign-in.
bool approvalReachesTheBrowser(ModelHarness &h)
{
    h.emailLookups->at(0).resolve(none);
    // Index 2 is the approval's own read, after the two made by the rows. The call that matters
    // next is the browser sign-in.
    return answerScopes(h, 2, notReported) && ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; });
}

enum class RunEnd { finished, failed, cancelled, waitingForAccess };
enum class Waiters { cancelOne, cancelBoth, cancelBeforeTheBrowser, signOut };

} // namespace

class AppModelDownloadsTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void secondPressStopsAndANewRunStarts();
    void saveDialog();
    void noTargetNotes_data();
    void noTargetNotes();
    void progressFraction_data();
    void progressFraction();
    void lateProgressIsIgnored_data();
    void lateProgressIsIgnored();
    void accessIsAskedOnlyWhenTheGrantLacksIt_data();
    void accessIsAskedOnlyWhenTheGrantLacksIt();
    void threeWaitersShareOneSignIn();
    void refusalReachesEachRow_data();
    void refusalReachesEachRow();
    void insufficientScopeIsAskedOnceMore();
    void cancellingWaiters_data();
    void cancellingWaiters();
    void staleRunNeverWaitsForAccess_data();
    void staleRunNeverWaitsForAccess();
    void failureSentences_data();
    void failureSentences();
    void expiredSignInSignsOut_data();
    void expiredSignInSignsOut();
    void saving_data();
    void saving();
    void finishedRowRevealsItsFile();
    void downloadSelection();
    void returnRunsTheDownloadAction();

private:
    // Replacing the pointer in init() deletes the previous folder with everything in it, so no row
    // finds the files of an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // A downloaded temporary file, as the download service leaves it.
    QString temporary(const QByteArray &content = "content")
    {
        // The counter gives each file its own name, download-1.tmp, then download-2.tmp, so two
        // runs in one test never share a file.
        return write(path(QStringLiteral("tmp/download-%1.tmp").arg(++m_temporaries)), content);
    }
    int m_temporaries = 0;
};

void AppModelDownloadsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A press on a running row stops it and the next press begins a run of its own. The fake is told
// to deliver the first run's file anyway, to show that the model tells the two runs apart.
void AppModelDownloadsTest::secondPressStopsAndANewRunStarts()
{
    ModelHarness h({.downloadsFolder = path("Downloads")});
    QDir().mkpath(path("Downloads"));
    h.downloads->downloads.answersAfterStop = true; // the first run's file still arrives
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    LogCapture log("pondwick.search");

    h.model->downloadAction(a);
    QCOMPARE(h.model->selection(), std::optional<QString>("a"));
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    QVERIFY(answerScopes(h, 0, notReported));
    auto *first = downloadCall(h, 0);
    QVERIFY(first);
    // The service gets the target that the search result itself works out, not just its id.
    QCOMPARE(first->args.target, *a.downloadTarget());

    h.model->downloadAction(a); // stops it
    // The entry disappears within the press, before the stopped call has ended.
    QCOMPARE(stateOf(h, "a"), std::nullopt);
    QVERIFY(first->isCancelled());
    QCOMPARE(log.lines(), QStringList{"info download cancelled"});

    h.model->downloadAction(a); // a new run
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    // The new run checks the grant again at index 1 instead of reusing the first run's answer.
    QVERIFY(answerScopes(h, 1, notReported));
    auto *second = downloadCall(h, 1);
    QVERIFY(second);

    // The first run's late file is deleted and changes nothing.
    const QString late = temporary("late");
    // The late file must be deleted, since no row owns it any more, and it must not finish the
    // second run, whose state is still downloading.
    first->resolve(late);
    QVERIFY(ModelHarness::eventually([&] { return !QFile::exists(late); }));
    spin(20ms);
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());

    second->resolve(temporary("new"));
    QVERIFY(finishedAt(h, "a", path("Downloads/File a.pdf")));
    QCOMPARE(read(path("Downloads/File a.pdf")), QByteArray("new"));
    // One file in the folder: had the first run saved its file too, a second name such as "File a
    // 2.pdf" would be listed.
    QCOMPARE(QDir(path("Downloads")).entryList(QDir::Files), QStringList{"File a.pdf"});
}

// With the place set to Ask, the dialog comes before everything else: no state, no grant check and
// no download call exist until it is answered. One dialog is open at a time, and a cancelled one
// leaves no trace.
void AppModelDownloadsTest::saveDialog()
{
    ModelHarness h;
    const SearchResult a = downloadable("a");
    const SearchResult b = downloadable("b");
    QVERIFY(showFiles(h, {a, b}));
    h.settings->setDownloadPlace(Place::Ask);
    auto dialogs = std::make_shared<GatedCalls<std::optional<QString>, QString>>();
    // The lambda holds its own share of the calls, since the model keeps the function and may use
    // it after this scope is left.
    h.model->chooseSaveLocation = [dialogs](QString name, std::stop_token token) {
        return dialogs->wait(std::move(name), std::move(token));
    };

    h.model->download(a, true);
    QVERIFY(ModelHarness::eventually([&] { return dialogs->size() == 1; }));
    QCOMPARE(dialogs->at(0).args, QStringLiteral("File a.pdf"));
    // The row does not count as downloading while the user is still choosing a place.
    QVERIFY(h.model->downloads()->states().isEmpty());

    // While the dialog is open every other download only selects its row.
    h.model->download(b, true);
    QCOMPARE(h.model->selection(), std::optional<QString>("b"));
    spin(20ms);
    QCOMPARE(dialogs->size(), 1);
    QVERIFY(h.model->downloads()->states().isEmpty());

    h.model->open(SearchResult{}, false); // a note the cancelled dialog leaves alone
    const auto note = h.model->openNote();
    // An empty answer is the user closing the dialog without a choice.
    dialogs->at(0).resolve(none);
    QVERIFY(ModelHarness::eventually([&] { return dialogs->waiting() == 0; }));
    spin(20ms);
    QVERIFY(h.model->downloads()->states().isEmpty());
    QCOMPARE(h.model->openNote(), note);
    // Nothing was asked of Google for a download that was given up in the dialog.
    QVERIFY(h.auth->scopeReads.isEmpty());
    QVERIFY(h.downloads->downloads.isEmpty());

    // The dialog is closed: the next download asks again.
    h.model->download(b, false);
    QVERIFY(ModelHarness::eventually([&] { return dialogs->size() == 2; }));
    dialogs->abandon();
}

void AppModelDownloadsTest::noTargetNotes_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<bool>("canDownload");
    QTest::addColumn<QString>("note");

    // The sharing settings allow the download, yet this type has no file to fetch, so the note
    // points to the browser instead.
    QTest::newRow("a Google document") << "application/vnd.google-apps.document" << true
                                       << "This file type has no direct download. Press Return to open it in the "
                                          "browser.";
    QTest::newRow("downloads not allowed")
        << "application/pdf" << false << "The sharing settings of this file do not allow downloads.";
}

void AppModelDownloadsTest::noTargetNotes()
{
    QFETCH(QString, mimeType);
    QFETCH(bool, canDownload);
    QFETCH(QString, note);

    ModelHarness h;
    SearchResult result = downloadable("a");
    result.mimeType = mimeType;
    result.canDownload = canDownload;
    QVERIFY(showFiles(h, {result}));
    h.model->download(result, true);
    // The row is selected even though no download starts, so the note has a visible row to go
    // with.
    QCOMPARE(h.model->selection(), std::optional<QString>("a"));
    QCOMPARE(h.model->openNote(), std::optional(note));
    spin(20ms);
    QVERIFY(h.model->downloads()->states().isEmpty());
    // The refusal comes from the search result alone, without a question to the service.
    QVERIFY(h.auth->scopeReads.isEmpty());
}

// The expected byte count comes first, and the file's size takes over when that count is absent or
// 0. So 250 received with 0 expected and a size of 1000 gives 250 / 1000 = 0.25. Without a usable
// total there is no fraction.
void AppModelDownloadsTest::progressFraction_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<std::optional<double>>("fraction");

    const std::optional<qint64> unknown;
    const std::optional<double> noFraction;
    QTest::newRow("half of the expected bytes")
        << qint64(500) << std::optional<qint64>(1000) << unknown << std::optional(0.5);
    QTest::newRow("nothing expected, no size") << qint64(250) << std::optional<qint64>(0) << unknown << noFraction;
    QTest::newRow("no expected bytes, the file's size")
        << qint64(250) << unknown << std::optional<qint64>(1000) << std::optional(0.25);
    QTest::newRow("nothing expected falls back to the size")
        << qint64(250) << std::optional<qint64>(0) << std::optional<qint64>(1000) << std::optional(0.25);
    // 1500 of 1000 bytes would be 1.5; the fraction is held at 1.0, so a bar cannot run past its
    // end.
    QTest::newRow("more bytes than expected")
        << qint64(1500) << std::optional<qint64>(1000) << unknown << std::optional(1.0);
    QTest::newRow("more bytes than the size")
        << qint64(150) << unknown << std::optional<qint64>(100) << std::optional(1.0);
    // A size of 0 must not be divided by. It gives no fraction, neither 0 nor 1.
    QTest::newRow("an empty file's size") << qint64(0) << unknown << std::optional<qint64>(0) << noFraction;
}

void AppModelDownloadsTest::progressFraction()
{
    QFETCH(qint64, received);
    QFETCH(std::optional<qint64>, expected);
    QFETCH(std::optional<qint64>, size);
    QFETCH(std::optional<double>, fraction);

    ModelHarness h;
    const SearchResult a = downloadable("a", size);
    QVERIFY(showFiles(h, {a}));
    auto *call = startDownload(h, a, 0, 0);
    QVERIFY(call);
    QSignalSpy changes(h.model.get(), &AppModel::downloadsChanged);
    call->args.progress(DownloadProgress{received, expected});
    // The report arrives on a later turn. One notification is expected in every row, also where
    // the fraction stays unknown.
    QVERIFY(ModelHarness::eventually([&] { return changes.count() == 1; }));
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading(fraction));
}

void AppModelDownloadsTest::lateProgressIsIgnored_data()
{
    QTest::addColumn<RunEnd>("end");
    QTest::newRow("finished") << RunEnd::finished;
    QTest::newRow("failed") << RunEnd::failed;
    QTest::newRow("cancelled") << RunEnd::cancelled;
    QTest::newRow("waiting for access") << RunEnd::waitingForAccess;
}

// Ends the run in one of four ways and then sends one more progress report. The report must
// neither bring back an entry nor change the one that is there.
void AppModelDownloadsTest::lateProgressIsIgnored()
{
    QFETCH(RunEnd, end);
    ModelHarness h({.downloadsFolder = path("Downloads")});
    QDir().mkpath(path("Downloads"));
    const SearchResult a = downloadable("a", 1000);
    QVERIFY(showFiles(h, {a}));
    auto *call = startDownload(h, a, 0, 0);
    QVERIFY(call);
    // Copied before the run ends, as a service might still hold it, so it can be called
    // afterwards.
    const DownloadProgressHandler progress = call->args.progress;
    switch (end) {
    case RunEnd::finished:
        call->resolve(temporary());
        QVERIFY(finishedAt(h, "a", path("Downloads/File a.pdf")));
        break;
    case RunEnd::failed:
        call->fail(DriveSearchError::server(500));
        QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "a") && stateOf(h, "a")->kind == Kind::Failed; }));
        break;
    case RunEnd::cancelled:
        h.model->cancelDownload(a);
        break;
    case RunEnd::waitingForAccess:
        // Here the row lives on, but it waits for an approval instead of loading, so a report from
        // the refused call no longer applies.
        call->fail(DriveSearchError::insufficientScope());
        QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "a") == DownloadState::waitingForAccess(); }));
        break;
    }
    const auto before = stateOf(h, "a");
    QSignalSpy changes(h.model.get(), &AppModel::downloadsChanged);
    // 500 of 1000 would turn the state into downloading at 0.5 if the report were accepted.
    progress(DownloadProgress{500, 1000});
    spin(20ms);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(stateOf(h, "a"), before);
}

void AppModelDownloadsTest::accessIsAskedOnlyWhenTheGrantLacksIt_data()
{
    QTest::addColumn<std::optional<QSet<QString>>>("granted");
    QTest::addColumn<bool>("asks");

    // With an unknown grant the download is simply tried, and a refusal from the service decides
    // later whether to ask.
    QTest::newRow("the grant is not reported") << notReported << false;
    QTest::newRow("the grant holds the read-only scope")
        << std::optional(QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope, GoogleOAuthConfig::readOnlyScope})
        << false;
    QTest::newRow("the grant lacks it") << std::optional(metadataOnly) << true;
}

// The grant is compared before anything is downloaded. Only a reported grant without the read-only
// scope leads to the browser.
void AppModelDownloadsTest::accessIsAskedOnlyWhenTheGrantLacksIt()
{
    QFETCH(std::optional<QSet<QString>>, granted);
    QFETCH(bool, asks);

    ModelHarness h;
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    LogCapture log("pondwick.search");
    h.model->download(a, false);
    QVERIFY(answerScopes(h, 0, granted));
    if (asks) {
        // The address lookup is the first sign of an approval request, so it is awaited before the
        // state and the note are compared.
        QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
        QCOMPARE(stateOf(h, "a"), DownloadState::waitingForAccess());
        QCOMPARE(h.model->openNote(), std::optional(approvalNote));
        QCOMPARE(log.lines(), QStringList{"info download access: asked"});
        QVERIFY(h.downloads->downloads.isEmpty());
    } else {
        QVERIFY(downloadCall(h, 0));
        QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
        // No lookup and no sign-in: the user notices nothing of the check when the grant is
        // sufficient.
        QVERIFY(h.emailLookups->isEmpty());
        QVERIFY(h.auth->signIns.isEmpty());
        QVERIFY(log.lines().isEmpty());
    }
}

// Three rows that lack access must lead to one browser window. When it is approved, all three go
// on by themselves.
void AppModelDownloadsTest::threeWaitersShareOneSignIn()
{
    ModelHarness h;
    const QList<SearchResult> files{downloadable("a"), downloadable("b"), downloadable("c")};
    QVERIFY(showFiles(h, files));
    LogCapture log("pondwick.search");
    for (qsizetype i = 0; i < files.size(); ++i) {
        h.model->download(files.at(i), false);
        // Each row makes its own grant check, 0 to 2, before it joins the wait. The shared request
        // then reads the scopes at index 3.
        QVERIFY(answerScopes(h, i, metadataOnly));
        QVERIFY(
            ModelHarness::eventually([&] { return stateOf(h, files.at(i).id) == DownloadState::waitingForAccess(); }));
    }
    // The one request looks the address up, reads the grant and asks the browser.
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    h.emailLookups->at(0).resolve(std::optional<QString>("ann@example.com"));
    QVERIFY(answerScopes(h, 3, metadataOnly));
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    // The metadata scope is requested again along with the new one, so the new grant covers
    // searching as well as downloading.
    QCOMPARE(h.auth->signIns.at(0).args.scopes,
             (QStringList{GoogleOAuthConfig::metadataReadOnlyScope, GoogleOAuthConfig::readOnlyScope}));
    // The address found by the lookup is passed on as the hint, so the browser can suggest the
    // account already in use.
    QCOMPARE(h.auth->signIns.at(0).args.loginHint, std::optional<QString>("ann@example.com"));
    QCOMPARE(h.model->openNote(), std::optional(approvalNote));
    QCOMPARE(log.lines(), QStringList{"info download access: asked"});
    // Earlier steps may have asked for the window, so the check below compares the difference and
    // not the total.
    const int windows = h.windowRequests;

    h.auth->signIns.at(0).resolve();
    QVERIFY(ModelHarness::eventually([&] { return h.downloads->downloads.size() == 3; }));
    for (const auto &file : files)
        QCOMPARE(stateOf(h, file.id), DownloadState::downloading());
    QCOMPARE(h.auth->signIns.size(), 1);
    QCOMPARE(h.emailLookups->size(), 1);
    QCOMPARE(h.model->hasDownloadAccess(), std::optional(true));
    // The note asking for approval is taken away once the approval is there.
    QCOMPARE(h.model->openNote(), none);
    // Each resumed row asks for the window once, hence 3 more. In the log the question appears
    // once and the grant three times.
    QCOMPARE(h.windowRequests, windows + 3);
    QCOMPARE(log.lines(), (QStringList{"info download access: asked", "info download access: granted",
                                       "info download access: granted", "info download access: granted"}));
}

void AppModelDownloadsTest::refusalReachesEachRow_data()
{
    QTest::addColumn<DriveSearchError>("refusal");
    QTest::addColumn<QString>("sentence");

    // A refusal by the user and a scope left unticked read the same to the user. Other refusal
    // codes, such as an admin policy, keep the general sentence for their code.
    QTest::newRow("refused in the browser") << DriveSearchError::signInRefused("access_denied") << approvalRefused;
    QTest::newRow("the scope not granted") << DriveSearchError::scopeNotGranted() << approvalRefused;
    QTest::newRow("an admin policy") << DriveSearchError::signInRefused("admin_policy_enforced")
                                     << userMessage(DriveSearchError::signInRefused("admin_policy_enforced"));
    QTest::newRow("timed out") << DriveSearchError::signInTimedOut()
                               << "The approval did not finish in time. Start the download again.";
}

void AppModelDownloadsTest::refusalReachesEachRow()
{
    QFETCH(DriveSearchError, refusal);
    QFETCH(QString, sentence);

    ModelHarness h;
    const SearchResult a = downloadable("a");
    const SearchResult b = downloadable("b");
    QVERIFY(twoRowsWaitForApproval(h, a, b));
    QVERIFY(approvalReachesTheBrowser(h));
    // The lookup was answered without an address, so the sign-in carries no hint.
    QCOMPARE(h.auth->signIns.at(0).args.loginHint, none);
    LogCapture log("pondwick.search");

    h.auth->signIns.at(0).fail(refusal);
    QVERIFY(ModelHarness::eventually([&] {
        // The size is compared first: with two entries both rows have a state, so the optionals
        // can be read.
        return h.model->downloads()->states().size() == 2 && stateOf(h, "a")->kind == Kind::Failed &&
               stateOf(h, "b")->kind == Kind::Failed;
    }));
    QCOMPARE(stateOf(h, "a"), DownloadState::failed(sentence));
    QCOMPARE(stateOf(h, "b"), DownloadState::failed(sentence));
    QCOMPARE(h.model->openNote(), std::optional(sentence));
    // A list of two equal lines: the shared refusal is logged once for each row.
    QCOMPARE(log.lines(), QStringList(2, "critical download failed: " + refusal.caseName()));
    QVERIFY(h.downloads->downloads.isEmpty());

    // The request ended: a retry asks again.
    h.model->downloadAction(a);
    // Index 3 follows the two checks of the rows and the read of the approval. A second lookup
    // then shows that the failed request was not reused.
    QVERIFY(answerScopes(h, 3, metadataOnly));
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 2; }));
}

// The service may refuse a download although the grant looked fine. The model then asks for
// approval one time, tries again, and treats a second refusal as final, so a grant that never
// suffices cannot open the browser in a loop.
void AppModelDownloadsTest::insufficientScopeIsAskedOnceMore()
{
    ModelHarness h;
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    LogCapture log("pondwick.search");
    auto *first = startDownload(h, a, 0, 0);
    QVERIFY(first);
    first->fail(DriveSearchError::insufficientScope());

    // One more approval, asked although the grant was never reported.
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    QCOMPARE(stateOf(h, "a"), DownloadState::waitingForAccess());
    h.emailLookups->at(0).resolve(none);
    // Index 1 is the read made by the approval. The download's own check was index 0.
    QVERIFY(answerScopes(h, 1, notReported));
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();

    auto *second = downloadCall(h, 1);
    QVERIFY(second);
    second->fail(DriveSearchError::insufficientScope());
    QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "a") == DownloadState::failed(stillRefused); }));
    spin(20ms);
    // Two download calls and one sign-in after the pause: there was no third attempt.
    QCOMPARE(h.downloads->downloads.size(), 2);
    QCOMPARE(h.auth->signIns.size(), 1);
    QCOMPARE(h.model->openNote(), std::optional(stillRefused));
    QCOMPARE(log.lines(), (QStringList{"info download access: asked", "info download access: granted",
                                       "critical download failed: insufficientScope"}));
}

// The approval belongs to all the rows that wait for it. It goes on while one is left and ends
// with the last one, whether the rows were cancelled or the account signed out.
void AppModelDownloadsTest::cancellingWaiters_data()
{
    QTest::addColumn<Waiters>("waiters");
    QTest::addColumn<bool>("approvalEnds");

    QTest::newRow("one of two cancelled: the approval goes on") << Waiters::cancelOne << false;
    QTest::newRow("both cancelled: the approval ends") << Waiters::cancelBoth << true;
    QTest::newRow("both cancelled before the browser was asked") << Waiters::cancelBeforeTheBrowser << true;
    QTest::newRow("signing out") << Waiters::signOut << true;
}

void AppModelDownloadsTest::cancellingWaiters()
{
    QFETCH(Waiters, waiters);
    QFETCH(bool, approvalEnds);

    ModelHarness h;
    const SearchResult a = downloadable("a");
    const SearchResult b = downloadable("b");
    QVERIFY(twoRowsWaitForApproval(h, a, b));
    // The row that cancels early stays at the address lookup, before any sign-in exists.
    if (waiters != Waiters::cancelBeforeTheBrowser)
        QVERIFY(approvalReachesTheBrowser(h));
    LogCapture log("pondwick.search");

    switch (waiters) {
    case Waiters::cancelOne:
        h.model->cancelDownload(a);
        break;
    case Waiters::cancelBoth:
    case Waiters::cancelBeforeTheBrowser:
        h.model->cancelDownload(a);
        h.model->cancelDownload(b);
        break;
    case Waiters::signOut:
        h.model->signOut();
        break;
    }
    spin(20ms);
    QCOMPARE(stateOf(h, "a"), std::nullopt);
    // Cancelling one row must not touch the other, which keeps waiting.
    QCOMPARE(stateOf(h, "b"),
             waiters == Waiters::cancelOne ? std::optional(DownloadState::waitingForAccess()) : std::nullopt);
    if (waiters == Waiters::cancelBeforeTheBrowser) {
        QVERIFY(h.emailLookups->at(0).isCancelled());
        // The lookup is answered after it was stopped. If the answer were used, a third scope read
        // and then a sign-in would follow.
        h.emailLookups->at(0).resolve(none); // an answer on its way changes nothing
        spin(20ms);
        QVERIFY(h.auth->signIns.isEmpty());
        QCOMPARE(h.auth->scopeReads.size(), 2);
    } else {
        // A stopped sign-in may be marked as cancelled or may have ended already, so either one
        // counts as the end.
        QCOMPARE(h.auth->signIns.at(0).isCancelled() || h.auth->signIns.at(0).isSettled(), approvalEnds);
    }
    if (waiters == Waiters::cancelOne) {
        QVERIFY(!h.auth->events.contains("cancelSignIn"));
        h.auth->signIns.at(0).resolve();
        QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "b") == DownloadState::downloading(); }));
        // The first download call belongs to the remaining row, as the cancelled one must not send
        // any.
        QVERIFY(downloadCall(h, 0));
        return;
    }
    // After signing out there is no account that could start another download, so the last part
    // does not apply.
    if (waiters == Waiters::signOut)
        return;
    QCOMPARE(linesStartingWith(log, "info download"),
             (QStringList{"info download cancelled", "info download cancelled"}));

    // The next download asks afresh rather than joining the stopped request.
    h.model->download(a, false);
    // The present count is the index of the read still to come: 2 if the approval never reached
    // the browser, otherwise 3. This works because the check is sent on a later turn of the event
    // loop and not inside download().
    QVERIFY(answerScopes(h, h.auth->scopeReads.size(), metadataOnly));
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 2; }));
    QCOMPARE(stateOf(h, "a"), DownloadState::waitingForAccess());
    // The log was opened after the first approval had been asked for, so the single line belongs
    // to the new request.
    QCOMPARE(linesStartingWith(log, "info download access").size(), 1);
}

void AppModelDownloadsTest::staleRunNeverWaitsForAccess_data()
{
    QTest::addColumn<bool>("restarted");
    QTest::newRow("cancelled") << false;
    QTest::newRow("cancelled and started again") << true;
}

// The grant of a stopped run arrives late and says that access is missing. The old run must not
// open an approval, neither for a row without an entry nor on behalf of a new run of the same row.
void AppModelDownloadsTest::staleRunNeverWaitsForAccess()
{
    QFETCH(bool, restarted);

    ModelHarness h;
    h.auth->scopeReads.answersAfterStop = true; // the grant arrives after the run was stopped
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    LogCapture log("pondwick.search");
    h.model->download(a, false);
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    h.model->cancelDownload(a);
    if (restarted) {
        h.model->download(a, false);
        // Both runs now have an open check, index 0 for the stopped one and index 1 for the new
        // one.
        QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 2; }));
    }

    h.auth->scopeReads.at(0).resolve(std::optional(metadataOnly));
    spin(50ms);
    // The new run still awaits its own check, so its state is downloading and not waiting for
    // access.
    QCOMPARE(stateOf(h, "a"), restarted ? std::optional(DownloadState::downloading()) : std::nullopt);
    QCOMPARE(h.model->openNote(), none);
    QVERIFY(h.emailLookups->isEmpty());
    QVERIFY(h.auth->signIns.isEmpty());
    QCOMPARE(linesStartingWith(log, "info download access"), QStringList());

    if (restarted) {
        // The new run goes its own way.
        h.auth->scopeReads.at(1).resolve(notReported);
        QVERIFY(downloadCall(h, 0));
        QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    }
}

void AppModelDownloadsTest::failureSentences_data()
{
    // Errors of different types travel in one column, so they are stored as exception pointers.
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("line");

    const auto drive = [](const DriveSearchError &error) { return std::make_exception_ptr(error); };
    QTest::newRow("refused with a message") << drive(DriveSearchError::permissionDenied("The owner limits downloads."))
                                            << "Google refused the download: The owner limits downloads."
                                            << "permissionDenied";
    QTest::newRow("refused without a message")
        << drive(DriveSearchError::permissionDenied("")) << "Google refused the download."
        << "permissionDenied";
    // Status 404 has its own sentence, because the usual causes are a deleted file or an approval
    // by another account. Other statuses keep the general message.
    QTest::newRow("not found") << drive(DriveSearchError::badResponse(404, "File not found"))
                               << "Google did not find the file. It may be deleted, or the browser approved another "
                                  "account."
                               << "badResponse";
    QTest::newRow("another bad answer") << drive(DriveSearchError::badResponse(500, "oops"))
                                        << userMessage(DriveSearchError::badResponse(500, "oops")) << "badResponse";
    QTest::newRow("offline") << drive(DriveSearchError::offline()) << userMessage(DriveSearchError::offline())
                             << "offline";
    // A file error reads differently in the two places: the user gets a sentence around the
    // description, while the log line holds the description alone.
    const FileError full(FileError::Code::system, "/tmp/download-1.tmp", ENOSPC);
    QTest::newRow("the temporary file could not be written")
        << std::make_exception_ptr(full)
        << "The app could not save the file to the Downloads folder: " + full.localizedDescription()
        << full.localizedDescription();
}

void AppModelDownloadsTest::failureSentences()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, sentence);
    QFETCH(QString, line);

    ModelHarness h;
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    auto *call = startDownload(h, a, 0, 0);
    QVERIFY(call);
    LogCapture log("pondwick.search");
    // The pointer is handed over directly, so the model receives the error with its original type.
    call->result.reject(error);
    QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "a") == DownloadState::failed(sentence); }));
    QCOMPARE(h.model->openNote(), std::optional(sentence));
    QCOMPARE(log.lines(), QStringList{"critical download failed: " + line});
    // These errors concern one file, so the account stays signed in, unlike with an expired
    // sign-in.
    QCOMPARE(h.model->account(), Account::SignedIn);

    // A failed row tries again.
    h.model->downloadAction(a);
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
}

// Two different errors at two different steps have the same outcome: signed out, with the error
// reported as an expired authorization.
void AppModelDownloadsTest::expiredSignInSignsOut_data()
{
    QTest::addColumn<DriveSearchError>("error");
    QTest::addColumn<bool>("whileChecking"); // else from the download itself
    QTest::newRow("not signed in, from the grant check") << DriveSearchError::notSignedIn() << true;
    QTest::newRow("expired, from the download") << DriveSearchError::authorizationExpired() << false;
}

void AppModelDownloadsTest::expiredSignInSignsOut()
{
    QFETCH(DriveSearchError, error);
    QFETCH(bool, whileChecking);

    ModelHarness h;
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    h.model->download(a, false);
    // Set after the download started, because the start itself may change the note.
    h.model->open(SearchResult{}, false); // a note the failure leaves alone
    const auto note = h.model->openNote();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    if (whileChecking) {
        h.auth->scopeReads.at(0).fail(error);
    } else {
        h.auth->scopeReads.at(0).resolve(notReported);
        auto *call = downloadCall(h, 0);
        QVERIFY(call);
        call->fail(error);
    }
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() == Account::SignedOut; }));
    QCOMPARE(h.model->signInError(), std::optional(DriveSearchError::authorizationExpired()));
    // Signing out clears the downloads, so the row does not remain as a failed one.
    QVERIFY(h.model->downloads()->states().isEmpty());
    QVERIFY(h.model->results().isEmpty());
    QCOMPARE(h.model->openNote(), note);
}

// Each row describes the folders before the download and the path and note expected after it. The
// chosen folder comes first if it exists, then Downloads, which is made when missing; with neither
// the download fails.
void AppModelDownloadsTest::saving_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("chosen");       // the chosen folder; empty: none
    QTest::addColumn<bool>("chosenExists");    // else it was deleted
    QTest::addColumn<bool>("hasDownloads");    // the desktop has a Downloads folder
    QTest::addColumn<QString>("taken");        // a file already there; empty: none
    QTest::addColumn<QString>("dialogAnswer"); // the save dialog's choice; empty: no dialog
    QTest::addColumn<QString>("saved");        // empty: the download fails
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("downloadsMissing"); // named by the desktop but not made yet

    const QString noFolder = "The app could not save the file to the Downloads folder: " +
                             FileError(FileError::Code::system, "File a.pdf", ENOENT).localizedDescription();
    QTest::newRow("the Downloads folder") << Place::DownloadsFolder << "" << false << true << ""
                                          << ""
                                          << "Downloads/File a.pdf"
                                          << "Saved “File a.pdf” to Downloads." << false;
    // The number goes before the extension: with "File a.pdf" taken, the new file becomes "File a
    // 2.pdf" and the note names it so.
    QTest::newRow("a taken name is never replaced")
        << Place::DownloadsFolder << "" << false << true << "Downloads/File a.pdf"
        << ""
        << "Downloads/File a 2.pdf"
        << "Saved “File a 2.pdf” to Downloads." << false;
    QTest::newRow("the chosen folder") << Place::ChosenFolder << "Chosen" << true << true << ""
                                       << ""
                                       << "Chosen/File a.pdf"
                                       << "Saved “File a.pdf” to Chosen." << false;
    QTest::newRow("the chosen folder is missing")
        << Place::ChosenFolder << "Gone" << false << true << ""
        << ""
        << "Downloads/File a.pdf"
        << "The chosen folder is missing, so the app saved “File a.pdf” to Downloads." << false;
    // A folder chosen earlier is ignored while the setting says Downloads, even though it exists.
    QTest::newRow("a chosen folder while the place is Downloads")
        << Place::DownloadsFolder << "Chosen" << true << true << ""
        << ""
        << "Downloads/File a.pdf"
        << "Saved “File a.pdf” to Downloads." << false;
    QTest::newRow("ask without a dialog") << Place::Ask << "" << false << true << ""
                                          << ""
                                          << "Downloads/File a.pdf"
                                          << "Saved “File a.pdf” to Downloads." << false;
    // A path picked in the dialog is the user's own decision, so here the existing file is
    // overwritten and no number is added.
    QTest::newRow("the file chosen in the dialog is replaced") << Place::Ask << "" << false << true << "Picked/old.pdf"
                                                               << "Picked/old.pdf"
                                                               << "Picked/old.pdf"
                                                               << "Saved “old.pdf” to Picked." << false;
    QTest::newRow("no folder at all") << Place::DownloadsFolder << "" << false << false << ""
                                      << ""
                                      << "" << noFolder << false;
    // The note about the missing chosen folder appears only when the file could be saved
    // elsewhere. Here the plain failure is reported.
    QTest::newRow("the chosen folder is missing and there is no Downloads folder")
        << Place::ChosenFolder << "Gone" << false << false << ""
        << ""
        << "" << noFolder << false;
    QTest::newRow("a missing Downloads folder is made") << Place::DownloadsFolder << "" << false << true << ""
                                                        << ""
                                                        << "Downloads/File a.pdf"
                                                        << "Saved “File a.pdf” to Downloads." << true;
    QTest::newRow("the chosen folder and the Downloads folder are both missing")
        << Place::ChosenFolder << "Gone" << false << true << ""
        << ""
        << "Downloads/File a.pdf"
        << "The chosen folder is missing, so the app saved “File a.pdf” to Downloads." << true;
}

void AppModelDownloadsTest::saving()
{
    QFETCH(Place, place);
    QFETCH(QString, chosen);
    QFETCH(bool, chosenExists);
    QFETCH(bool, hasDownloads);
    QFETCH(QString, taken);
    QFETCH(QString, dialogAnswer);
    QFETCH(QString, saved);
    QFETCH(QString, note);
    QFETCH(bool, downloadsMissing);

    if (hasDownloads && !downloadsMissing)
        QVERIFY(QDir().mkpath(path("Downloads")));
    // When the row says that the folder is gone, its path is still passed to the settings below,
    // but nothing is created there.
    if (!chosen.isEmpty() && chosenExists)
        QVERIFY(QDir().mkpath(path(chosen)));
    // The other content, "theirs", makes it possible to tell later whether the existing file was
    // kept or replaced.
    if (!taken.isEmpty())
        QVERIFY(!write(path(taken), "theirs").isEmpty());
    ModelHarness h({.downloadsFolder = hasDownloads ? std::optional(path("Downloads")) : std::nullopt,
                    .chosenFolder = chosen.isEmpty() ? std::nullopt : std::optional(path(chosen))});
    h.settings->setDownloadPlace(place);
    auto dialogs = std::make_shared<GatedCalls<std::optional<QString>, QString>>();
    // Without this function the Ask setting has no dialog to show, and the file goes to the
    // Downloads folder.
    if (!dialogAnswer.isEmpty()) {
        h.model->chooseSaveLocation = [dialogs](QString name, std::stop_token token) {
            return dialogs->wait(std::move(name), std::move(token));
        };
    }
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    LogCapture log("pondwick.search");

    h.model->download(a, false);
    // The dialog has to be answered first: the grant check awaited next is not sent before there
    // is a place to save to.
    if (!dialogAnswer.isEmpty()) {
        QVERIFY(ModelHarness::eventually([&] { return dialogs->size() == 1; }));
        dialogs->at(0).resolve(std::optional(path(dialogAnswer)));
    }
    QVERIFY(answerScopes(h, 0, notReported));
    auto *call = downloadCall(h, 0);
    QVERIFY(call);
    // Four bytes, which is the count expected in the log line below.
    const QString file = temporary("ours");
    call->resolve(file);

    if (saved.isEmpty()) {
        QVERIFY(ModelHarness::eventually([&] { return stateOf(h, "a") == DownloadState::failed(note); }));
        QCOMPARE(h.model->openNote(), std::optional(note));
        // The desktop hears of saved files only, not of a failed download.
        QVERIFY(h.announced.isEmpty());
    } else {
        QVERIFY(finishedAt(h, "a", path(saved)));
        QCOMPARE(read(path(saved)), QByteArray("ours"));
        QCOMPARE(h.model->openNote(), std::optional(note));
        QCOMPARE(h.announced, QStringList{path(saved)});
        QCOMPARE(log.lines(), QStringList{"info download finished: bytes=4 seconds=0.00"});
        // Skipped when the taken file is the one chosen in the dialog, as that one is meant to be
        // replaced.
        if (!taken.isEmpty() && taken != saved)
            QCOMPARE(read(path(taken)), QByteArray("theirs"));
        if (downloadsMissing) { // made as any new folder of the user's
            // The mask can be read only by setting it, so it is put back at once. It applies to
            // the whole process. With a mask of 022 the expected rights are 0777 & ~022 = 0755.
            const mode_t mask = umask(0);
            umask(mask);
            struct stat made {};
            QCOMPARE(stat(QFile::encodeName(path("Downloads")).constData(), &made), 0);
            QVERIFY(S_ISDIR(made.st_mode));
            QCOMPARE(made.st_mode & 07777, 0777 & ~mask);
        }
    }
    // The temporary file is gone in both outcomes: moved or copied to its place, or removed after
    // the failure.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(path("tmp")).entryList(QDir::Files), QStringList());
}

void AppModelDownloadsTest::finishedRowRevealsItsFile()
{
    ModelHarness h({.downloadsFolder = path("Downloads")});
    QDir().mkpath(path("Downloads"));
    const SearchResult a = downloadable("a");
    const SearchResult b = downloadable("b");
    QVERIFY(showFiles(h, {a, b}));
    auto *call = startDownload(h, a, 0, 0);
    QVERIFY(call);
    call->resolve(temporary());
    const QString saved = path("Downloads/File a.pdf");
    QVERIFY(finishedAt(h, "a", saved));
    QVERIFY(h.model->selectionRowActions().isEmpty()); // nothing selected yet

    // Another row is selected first, so that the move of the selection to the finished row can be
    // seen.
    h.model->setSelection(QStringLiteral("b"));
    h.model->downloadAction(a);
    QCOMPARE(h.model->selection(), std::optional<QString>("a"));
    QCOMPARE(h.revealed, QStringList{saved});
    QCOMPARE(h.downloads->downloads.size(), 1); // not downloaded again

    // The user may move or delete the file at any time, so its presence is checked on each press
    // and not remembered.
    QVERIFY(QFile::remove(saved));
    h.model->downloadAction(a);
    QCOMPARE(h.revealed.size(), 1);
    QCOMPARE(h.model->openNote(), std::optional<QString>("The file is no longer in the Downloads folder."));
    // The row stays finished and keeps its path; a missing file does not start a new download.
    QCOMPARE(stateOf(h, "a"), DownloadState::finished(saved));
}

// The command for the current selection differs from a press on the row: it falls back to the
// first row, leaves the selection alone and does nothing to a running download.
void AppModelDownloadsTest::downloadSelection()
{
    ModelHarness h({.downloadsFolder = path("Downloads")});
    QDir().mkpath(path("Downloads"));
    const SearchResult a = downloadable("a");
    const SearchResult b = downloadable("b");
    SearchPage shown;
    shown.results = {a, b};
    // The token for a further page adds the Load More row after the two files, which the last part
    // needs.
    shown.nextPageToken = "t2";
    QVERIFY(h.startSignedIn() && h.show("plan", shown));

    // Nothing selected: the first row, left unselected.
    QVERIFY(h.model->canDownloadSelection());
    h.model->downloadSelection();
    // The first row is downloaded as a fallback only, without becoming the selection.
    QCOMPARE(h.model->selection(), none);
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    // Running: the command does nothing (it never stops a download).
    h.model->downloadSelection();
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    // The first check is still the one at index 0, so the repeated command did not start another
    // run.
    QVERIFY(answerScopes(h, 0, notReported));
    auto *call = downloadCall(h, 0);
    QVERIFY(call);
    call->resolve(temporary());
    QVERIFY(finishedAt(h, "a", path("Downloads/File a.pdf")));

    // Finished: reveals the file without touching the selection.
    h.model->downloadSelection();
    QCOMPARE(h.revealed, QStringList{path("Downloads/File a.pdf")});
    QCOMPARE(h.model->selection(), none);

    // The selected row; then the Load More row, which is no file.
    QVERIFY(h.model->moveSelection(1) && h.model->moveSelection(1));
    h.model->downloadSelection();
    QCOMPARE(h.model->selection(), std::optional<QString>("b"));
    QCOMPARE(stateOf(h, "b"), DownloadState::downloading());
    QVERIFY(h.model->moveSelection(1));
    QCOMPARE(h.model->selection(), std::optional<QString>(AppModel::loadMoreRowID));
    // The Load More row can be selected like a file, so the command has to rule it out itself.
    QVERIFY(!h.model->canDownloadSelection());
    // A copy of all the states, compared after the command to show that no row was touched.
    const auto states = h.model->downloads()->states();
    h.model->downloadSelection();
    QCOMPARE(h.model->downloads()->states(), states);
}

void AppModelDownloadsTest::returnRunsTheDownloadAction()
{
    ModelHarness h;
    const SearchResult a = downloadable("a");
    QVERIFY(showFiles(h, {a}));
    QVERIFY(h.model->moveSelection(1));
    // Two steps to the right reach the Download control of the selected row. Return then acts on
    // that control instead of opening the file.
    QVERIFY(h.model->moveRowAction(1) && h.model->moveRowAction(1));
    QCOMPARE(h.model->rowAction(), AppModel::RowAction::Download);

    h.model->openSelection();
    QCOMPARE(stateOf(h, "a"), DownloadState::downloading());
    // Nothing was opened: the choice of control replaces the usual action of Return.
    QVERIFY(h.opened.isEmpty());
    h.model->openSelection(); // the control's second press stops it
    QCOMPARE(stateOf(h, "a"), std::nullopt);
    // The control stays chosen after the stop, so a further Return would start the download again.
    QCOMPARE(h.model->rowAction(), AppModel::RowAction::Download);
    QVERIFY(h.opened.isEmpty());
}

QTEST_GUILESS_MAIN(AppModelDownloadsTest)
#include "tst_appmodel_downloads.moc"
