/*
 * Drives an AppModel inside a ModelHarness and checks how files enter its upload queue, how upload
 * access is obtained, what a finished row offers, and what sign-out, shutdown and showing the
 * window do to the rows. The harness stands in for sign-in, scope reads, address lookups, uploads,
 * pauses, clock and browser. Its faked calls stay open until a test resolves or fails them, so a
 * test first waits with eventually() until a call is recorded and then answers it by index. The
 * order of those answers is the order in which the model asks: grant, address, browser approval,
 * upload. Where something must not happen, a short spin() gives it time to show up.
 */
#include "support/ModelHarness.h"

#include "Model/AccessScopes.h"

#include "Model/AppLinks.h"
#include "Model/ErrorMessages.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include <stdexcept>

using namespace Pondwick;
using namespace Pondwick::Test;
using Account = AppModel::Account;
using Destination = UploadQueue::Destination;
using Kind = UploadQueue::StateKind;
using State = UploadQueue::State;

namespace {

// The expected texts are spelled out here and compared exactly, so a changed wording in the model
// must be changed here too.
const QString connectNote = QStringLiteral("Connect your Google account to upload files.");
const QString approveNote = QStringLiteral("Approve upload access in your browser. Google asks one time.");
// Doubles as a marker: leaveNote() puts this text in the note line, and a test that still finds it
// afterwards knows that the action left the note alone.
const QString trashRefused = QStringLiteral("The browser did not open Google Drive's trash.");
const QString metadataScope = GoogleOAuthConfig::metadataReadOnlyScope;
const QString fileScope = GoogleOAuthConfig::fileScope;
const QString fullScope = fullDriveScope;

// How the faked read of the granted scopes ends: with a set, with an empty optional, or with an
// error.
enum class Scopes { answered, notReported, unreadable };
// With none, the test expects that no browser sign-in starts at all; the other two say how the
// started one is answered.
enum class Approval { none, approved, refused };

// The name and link derive from the id: "f1" gives "f1.pdf" and a link ending in /d/f1/view.
// Without a link webViewURL stays empty, which makes a finished row that has nothing to open or
// copy.
UploadedFile uploaded(const QString &id, bool withLink = true)
{
    UploadedFile file{id, id + QStringLiteral(".pdf"), std::nullopt};
    if (withLink)
        file.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/") + id + QStringLiteral("/view"));
    return file;
}

// Builds a row that is in no queue, so a test can put it straight into any state. Each call draws
// a new id, which keeps two rows apart when the copied row is compared by id.
UploadQueue::Item item(State state)
{
    UploadQueue::Item made;
    made.id = QUuid::createUuid();
    made.file = QStringLiteral("/home/user/report.pdf");
    made.name = QStringLiteral("report.pdf");
    made.mimeType = QStringLiteral("application/pdf");
    made.state = std::move(state);
    return made;
}

// Reduces the rows to their state kinds, in queue order, so that a comparison does not depend on
// what a state carries, such as progress or a message.
QList<Kind> kinds(const AppModel &model)
{
    QList<Kind> list;
    for (const auto &item : model.uploads()->items())
        list.append(item.state.kind);
    return list;
}

// Stands in for the file dialog. The parameters are taken by value because a coroutine copies
// those into its own frame; references could dangle once the caller returns. The shared counter
// lets the test see whether the dialog was asked for, even when no file was chosen.
QCoro::Task<QStringList> chosen(QStringList files, std::shared_ptr<int> calls, std::stop_token)
{
    ++*calls;
    co_return files;
}

// Puts a note in the note line, to see who keeps or replaces it.
void leaveNote(ModelHarness &h)
{
    // The refused opening is what produces the note. The harness records refused openings as well,
    // so the list is emptied afterwards and later checks count just what the test itself opens.
    h.browserOpens = false;
    h.model->openGoogleDriveTrash();
    h.browserOpens = true;
    h.opened.clear();
}

// Answers the next read of the granted scopes (the queue's access check) with "not reported".
bool letNextUploadGo(ModelHarness &h, qsizetype reads)
{
    // The reads so far are passed in, so the awaited read has exactly that index: after 2 reads it
    // is number 3, at index 2. Failure is returned as false because QVERIFY leaves its function
    // without a value and cannot be used in one that returns bool.
    if (!ModelHarness::eventually([&] { return h.auth->scopeReads.size() == reads + 1; }))
        return false;
    h.auth->scopeReads.at(reads).resolve(std::nullopt);
    return true;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. Every test builds its own harness, so no account,
// queue or note carries over from one to the next.
class AppModelUploadsTest : public QObject {
    Q_OBJECT

private slots:
    void uploadEntry_data();
    void uploadEntry();
    void droppedURIList_data();
    void droppedURIList();
    void dropWhileCheckingIsQueuedOnceTheCheckEnds_data();
    void dropWhileCheckingIsQueuedOnceTheCheckEnds();
    void ensureUploadAccess_data();
    void ensureUploadAccess();
    void withoutClientConfigurationNothingIsAsked();
    void queueAsksTheModelBeforeEachUpload();
    void uploadRowActions_data();
    void uploadRowActions();
    void copiedUploadLinkResets();
    void openGoogleDriveTrash_data();
    void openGoogleDriveTrash();
    void chooseFilesToUpload_data();
    void chooseFilesToUpload();
    void signOutStopsActiveUploadsAndKeepsEndedRows();
    void showingTheWindowClearsEndedRows();
    void signOutDuringTheAccessCheck();
    void modelEndsWhileTheApprovalRuns();
    void approvalEndedByOthers_data();
    void approvalEndedByOthers();
};

// ----- The entry

void AppModelUploadsTest::uploadEntry_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qsizetype>("queued");
    // A row that expects trashRefused says that the earlier note stays; one that expects
    // connectNote says that it is replaced.
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("windowRequests");

    // One plain path and one file URL: both spellings must end up as a row.
    const QStringList two{"/home/user/report.pdf", "file:///home/user/photo.png"};
    QTest::newRow("signed in") << Account::SignedIn << two << qsizetype(2) << trashRefused << 1;
    QTest::newRow("signed out") << Account::SignedOut << two << qsizetype(0) << connectNote << 1;
    QTest::newRow("signing in") << Account::SigningIn << two << qsizetype(0) << connectNote << 1;
    QTest::newRow("no client configuration")
        << Account::MissingConfiguration << two << qsizetype(0) << connectNote << 1;
    // An empty list has no effect in either account state: no request for the window, and no call
    // to connect even when signed out.
    QTest::newRow("nothing, signed in") << Account::SignedIn << QStringList{} << qsizetype(0) << trashRefused << 0;
    QTest::newRow("nothing, signed out") << Account::SignedOut << QStringList{} << qsizetype(0) << trashRefused << 0;
}

// Brings the account into the wanted state, leaves a marker note, uploads, and then compares the
// queue, the note, the window requests and the log.
void AppModelUploadsTest::uploadEntry()
{
    QFETCH(Account, account);
    QFETCH(QStringList, files);
    QFETCH(qsizetype, queued);
    QFETCH(QString, note);
    QFETCH(int, windowRequests);

    // Without a sign-in manager the model stands at MissingConfiguration from the start, so that
    // case needs no further setup.
    ModelHarness h({.signInManager = account != Account::MissingConfiguration});
    if (account == Account::SignedIn) {
        QVERIFY(h.startSignedIn());
    } else if (account != Account::MissingConfiguration) {
        // Answering that nothing is saved leads to SignedOut. Calling signIn() from there and
        // leaving it unanswered holds the account at SigningIn.
        QVERIFY(h.answerSavedSignIn(false));
        if (account == Account::SigningIn)
            h.model->signIn();
    }
    // Guards the setup: without it, a row could pass while testing a different account state from
    // the one it names.
    QCOMPARE(h.model->account(), account);
    leaveNote(h);
    LogCapture log("pondwick.upload");

    const Destination reports = Destination::folder(QStringLiteral("folder-1"), QStringLiteral("Reports"));
    h.model->uploadFiles(files, reports);

    QCOMPARE(h.model->uploads()->items().size(), queued);
    for (const auto &item : h.model->uploads()->items())
        QCOMPARE(item.destination, reports);
    QCOMPARE(h.model->openNote(), std::optional(note));
    QCOMPARE(h.windowRequests, windowRequests);
    // The log gets one line for the whole drop, not one for each file: two files still give one
    // line.
    QCOMPARE(log.lines().size(), queued ? 1 : 0);
}

void AppModelUploadsTest::droppedURIList_data()
{
    QTest::addColumn<QByteArray>("list"); // a drag's text/uri-list; "@" stands for this computer's name
    QTest::addColumn<QStringList>("queued");

    // The names are deliberately out of alphabetical order, so sorting would show. The %20 must
    // arrive as a space in the path.
    QTest::newRow("files in order") << QByteArray("file:///home/user/b%20b.txt\r\nfile:///home/user/a.pdf\r\n")
                                    << QStringList{"/home/user/b b.txt", "/home/user/a.pdf"};
    QTest::newRow("a path without a scheme is no file")
        << QByteArray("/etc/hostname\r\nfile:///home/user/a.pdf\r\n") << QStringList{"/home/user/a.pdf"};
    // A file URL may name a host. Both localhost and this machine's own name count as local, and
    // the host does not become part of the path.
    QTest::newRow("this computer by name") << QByteArray("file://localhost/tmp/notes.txt\r\nfile://@/tmp/x.txt\r\n")
                                           << QStringList{"/tmp/notes.txt", "/tmp/x.txt"};
    // A file on another host, a web address and a comment line each leave nothing in the queue.
    QTest::newRow("another computer, other schemes")
        << QByteArray("file://fileserver.example/share/a.pdf\r\nhttps://example.org/a.pdf\r\n# a comment\r\n")
        << QStringList{};
}

void AppModelUploadsTest::droppedURIList()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, queued);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    QMimeData data;
    // Going through QMimeData uses Qt's own reading of the list, as a real drop would. The host
    // name is filled in at run time because it differs between machines.
    data.setData(QStringLiteral("text/uri-list"), list.replace("@", QSysInfo::machineHostName().toUtf8()));

    h.model->uploadFiles(data.urls());

    QStringList files;
    for (const auto &item : h.model->uploads()->items())
        files.append(item.file);
    QCOMPARE(files, queued);
}

void AppModelUploadsTest::dropWhileCheckingIsQueuedOnceTheCheckEnds_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved sign-in found") << true;
    QTest::newRow("nothing saved") << false;
}

// Two drops arrive before the model knows whether anyone is signed in. Each must wait by itself,
// keep its own destination and be handed on exactly once after the check has ended.
void AppModelUploadsTest::dropWhileCheckingIsQueuedOnceTheCheckEnds()
{
    QFETCH(bool, saved);

    ModelHarness h;
    // The harness has not answered the check for a saved sign-in yet, which holds the account at
    // Checking.
    QCOMPARE(h.model->account(), Account::Checking);
    h.model->uploadFiles({"/home/user/a.pdf"}, Destination::myDrive());
    h.model->uploadFiles({"/home/user/b.pdf"}, Destination::folder("folder-1", "Reports"));

    // Nothing shows while the account is unknown; each drop looks again every 0.1 s.
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 2; }));
    QCOMPARE(h.sleeps->calls.at(0).args, std::chrono::milliseconds(100));
    QCOMPARE(h.sleeps->calls.at(1).args, std::chrono::milliseconds(100));
    // Waking both pauses while the check still runs makes each drop start another one, which
    // brings the count from 2 to 4.
    QCOMPARE(h.sleeps->wakeAll(), 2);
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 4; }));
    // An interrupted pause counts as done.
    h.sleeps->calls.at(3).fail(CancellationError{});
    // Failing the pause at index 3 leads to a fifth pause instead of ending that drop. Open now
    // are the ones at index 2 and 4, which is why wakeAll() returns 2 further down.
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 5; }));
    QVERIFY(h.model->uploads()->items().isEmpty());
    QVERIFY(!h.model->openNote());
    QCOMPARE(h.windowRequests, 0);

    QVERIFY(ModelHarness::eventually([&] { return h.auth->savedSignInChecks.size() == 1; }));
    h.auth->savedSignInChecks.at(0).resolve(saved);
    QVERIFY(ModelHarness::eventually([&] { return h.model->account() != Account::Checking; }));
    // The known account alone moves nothing: a drop notices it when its current pause ends.
    QVERIFY(h.model->uploads()->items().isEmpty());
    QCOMPARE(h.sleeps->wakeAll(), 2);

    QVERIFY(ModelHarness::eventually([&] { return h.windowRequests == 2; }));
    // A drop handed on twice, or one more pause, would need a moment to appear; the counts are
    // checked again after that time.
    spin(std::chrono::milliseconds(30));
    QCOMPARE(h.windowRequests, 2);
    QCOMPARE(h.sleeps->calls.size(), 5); // each drop handed on once, then done
    // With an account, both files are queued in the order of the drops. Without one, the outcome
    // is the same as for a drop while signed out.
    if (saved) {
        const auto &items = h.model->uploads()->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).name, QStringLiteral("a.pdf"));
        QCOMPARE(items.at(0).destination, Destination::myDrive());
        QCOMPARE(items.at(1).name, QStringLiteral("b.pdf"));
        QCOMPARE(items.at(1).destination, Destination::folder("folder-1", "Reports"));
        QVERIFY(!h.model->openNote());
    } else {
        QVERIFY(h.model->uploads()->items().isEmpty());
        QCOMPARE(h.model->openNote(), std::optional(connectNote));
    }
}

// ----- Upload access

void AppModelUploadsTest::ensureUploadAccess_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<Scopes>("scopes");
    QTest::addColumn<QSet<QString>>("granted");
    QTest::addColumn<bool>("addressKnown");             // else looked up
    QTest::addColumn<std::optional<QString>>("lookup"); // the looked-up address
    QTest::addColumn<Approval>("approval");
    // Compared as a list, so the order of the scopes counts as well as their presence.
    QTest::addColumn<QStringList>("askedScopes");
    QTest::addColumn<std::optional<QString>>("loginHint");
    // Has three values: an empty optional means that the model does not know, which is different
    // from a known false.
    QTest::addColumn<std::optional<bool>>("hasUploadAccess");
    QTest::addColumn<QStringList>("log");

    const std::optional<QString> ann("ann@example.com");
    const std::optional<QString> none;
    const QStringList asked{"info upload access: asked"};
    const QStringList granted{"info upload access: asked", "info upload access: granted"};
    // An unknown grant is no reason to bother the user: the call ends without an error and access
    // stays unknown.
    QTest::newRow("grant not reported: goes ahead unasked")
        << false << Scopes::notReported << QSet<QString>{} << false << none << Approval::none << QStringList{} << none
        << std::optional<bool>() << QStringList{};
    QTest::newRow("scopes unreadable: goes ahead unasked")
        << false << Scopes::unreadable << QSet<QString>{} << false << none << Approval::none << QStringList{} << none
        << std::optional<bool>() << QStringList{};
    QTest::newRow("file scope granted") << false << Scopes::answered << QSet<QString>{metadataScope, fileScope} << false
                                        << none << Approval::none << QStringList{} << none << std::optional(true)
                                        << QStringList{};
    // Either scope is enough for uploading; the narrower file scope need not be there as well.
    QTest::newRow("full Drive scope granted")
        << false << Scopes::answered << QSet<QString>{metadataScope, fullScope} << false << none << Approval::none
        << QStringList{} << none << std::optional(true) << QStringList{};
    // The request names the missing file scope together with the scope already held, and the
    // looked-up address becomes the login hint.
    QTest::newRow("metadata only: approved, address looked up")
        << false << Scopes::answered << QSet<QString>{metadataScope} << false << ann << Approval::approved
        << QStringList{fileScope, metadataScope} << ann << std::optional(true) << granted;
    // Forcing skips the conclusion that the grant is sufficient. The full scope was already
    // granted, so it is part of the new request too, and the known address makes a lookup
    // needless.
    QTest::newRow("forced although granted: the grant asked again")
        << true << Scopes::answered << QSet<QString>{metadataScope, fileScope, fullScope} << true << none
        << Approval::approved << QStringList{fullScope, fileScope, metadataScope}
        << std::optional<QString>("known@example.com") << std::optional(true) << granted;
    // When the present grant cannot be read, the request falls back to the file and metadata
    // scopes. An address that cannot be found just leaves out the hint.
    QTest::newRow("forced, scopes unreadable, no address")
        << true << Scopes::unreadable << QSet<QString>{} << false << none << Approval::approved
        << QStringList{fileScope, metadataScope} << none << std::optional(true) << granted;
    // A refusal reaches the caller as an error. Access stays unknown rather than false, and the
    // log ends at "asked".
    QTest::newRow("refused in the browser")
        << false << Scopes::answered << QSet<QString>{metadataScope} << false << ann << Approval::refused
        << QStringList{fileScope, metadataScope} << ann << std::optional<bool>() << asked;
}

// Starts the call and then answers its questions one by one, in the order grant, address,
// approval. Afterwards it compares the outcome, the note, the log and the number of calls made.
void AppModelUploadsTest::ensureUploadAccess()
{
    QFETCH(bool, forced);
    QFETCH(Scopes, scopes);
    QFETCH(QSet<QString>, granted);
    QFETCH(bool, addressKnown);
    QFETCH(std::optional<QString>, lookup);
    QFETCH(Approval, approval);
    QFETCH(QStringList, askedScopes);
    QFETCH(std::optional<QString>, loginHint);
    QFETCH(std::optional<bool>, hasUploadAccess);
    QFETCH(QStringList, log);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    // Loading the account details asks for the address and also reads the scopes. That read is
    // answered with "not reported", so the model learns the address but nothing about upload
    // access.
    if (addressKnown) {
        h.model->loadAccountDetails();
        QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
        h.emailLookups->at(0).resolve(QStringLiteral("known@example.com"));
        QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
        h.auth->scopeReads.at(0).resolve(std::nullopt); // the access flags stay unknown
        QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.waiting() == 0; }));
    }
    // Setup may already have used some calls: with a known address both counts are 1, so the read
    // under test is at index 1 instead of 0.
    const qsizetype reads = h.auth->scopeReads.size();
    const qsizetype lookups = h.emailLookups->size();
    LogCapture lines("pondwick.search");
    QSignalSpy accessChanges(h.model.get(), &AppModel::hasUploadAccessChanged);

    auto task = h.model->ensureUploadAccess(forced, {});
    // The grant is read in forced calls too, because the scopes already held go into the request.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == reads + 1; }));
    if (scopes == Scopes::answered)
        h.auth->scopeReads.at(reads).resolve(granted);
    else if (scopes == Scopes::notReported)
        h.auth->scopeReads.at(reads).resolve(std::nullopt);
    else
        h.auth->scopeReads.at(reads).fail(DriveSearchError::authorizationExpired());

    if (approval != Approval::none) {
        if (!addressKnown) {
            QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == lookups + 1; }));
            h.emailLookups->at(lookups).resolve(lookup);
        }
        QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
        QCOMPARE(h.auth->signIns.at(0).args.scopes, std::optional(askedScopes));
        QCOMPARE(h.auth->signIns.at(0).args.loginHint, loginHint);
        // While the browser waits for the user, the note explains what to do. It must be gone once
        // the call has ended, whether approved or refused.
        QCOMPARE(h.model->openNote(), std::optional(approveNote));
        QCOMPARE(lines.lines(), QStringList{"info upload access: asked"});
        // The window is not requested while the user is still busy in the browser. The single
        // request comes after the approval or refusal.
        QCOMPARE(h.windowRequests, 0);
        if (approval == Approval::approved)
            h.auth->signIns.at(0).resolve();
        else
            h.auth->signIns.at(0).fail(DriveSearchError::signInRefused("access_denied"));
    }

    std::optional<DriveSearchError> error;
    try {
        // await() passes on what the task throws, so a refusal arrives here as an exception. An
        // error of another type is not caught and makes the test fail.
        Test::await(task);
    } catch (const DriveSearchError &failure) {
        error = failure;
    }
    QCOMPARE(error.has_value(), approval == Approval::refused);
    if (error)
        QCOMPARE(*error, DriveSearchError::signInRefused("access_denied"));
    QCOMPARE(h.model->hasUploadAccess(), hasUploadAccess);
    // The signal marks the one change from unknown to known; where access stays unknown there is
    // none.
    QCOMPARE(accessChanges.count(), hasUploadAccess ? 1 : 0);
    QVERIFY(!h.model->openNote());
    QCOMPARE(lines.lines(), log);
    QCOMPARE(h.windowRequests, approval == Approval::none ? 0 : 1);
    QCOMPARE(h.auth->signIns.size(), approval == Approval::none ? 0 : 1);
    QCOMPARE(h.emailLookups->size(), lookups + (approval != Approval::none && !addressKnown ? 1 : 0));

    // Known access is never taken back here.
    if (hasUploadAccess) {
        // The same "not reported" answer that leaves unknown access unknown must not reset known
        // access. The scopes are read again all the same, hence reads + 2, but no second change is
        // signalled.
        auto again = h.model->ensureUploadAccess(false, {});
        QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == reads + 2; }));
        h.auth->scopeReads.at(reads + 1).resolve(std::nullopt);
        Test::await(again);
        QCOMPARE(h.model->hasUploadAccess(), std::optional(true));
        QCOMPARE(accessChanges.count(), 1);
    }
}

void AppModelUploadsTest::withoutClientConfigurationNothingIsAsked()
{
    ModelHarness h({.signInManager = false});
    QCOMPARE(h.model->account(), Account::MissingConfiguration);
    std::optional<DriveSearchError> error;
    try {
        // No faked call is answered here, so the task has to end by itself, with the same error as
        // for a user who is not signed in.
        Test::await(h.model->ensureUploadAccess(false, {}));
    } catch (const DriveSearchError &failure) {
        error = failure;
    }
    QCOMPARE(error, std::optional(DriveSearchError::notSignedIn()));
}

// Follows one row from the drop to the finished upload, through two approvals and two attempts,
// with the queue asking the model before each attempt.
void AppModelUploadsTest::queueAsksTheModelBeforeEachUpload()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    h.model->uploadFiles({"/home/user/report.pdf"}, Destination::myDrive());
    auto *queue = h.model->uploads();

    // First the grant is read; it lacks upload access, so the browser asks.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    // The row already shows that it waits for access while the grant is being read, and nothing
    // has been sent.
    QCOMPARE(queue->items().at(0).state, State::waitingForAccess());
    QVERIFY(h.uploads->uploads.isEmpty());
    h.auth->scopeReads.at(0).resolve(QSet<QString>{metadataScope});
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    h.emailLookups->at(0).resolve(std::nullopt);
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    h.auth->signIns.at(0).resolve();
    QVERIFY(ModelHarness::eventually([&] { return h.uploads->uploads.size() == 1; }));
    // This comes from the approval, since the read before it reported the metadata scope alone.
    QCOMPARE(h.model->hasUploadAccess(), std::optional(true));

    // Google still refuses: one forced request, then one more upload.
    h.uploads->uploads.at(0).fail(DriveSearchError::insufficientScope());
    // Access counts as known by now, yet the refused upload leads to a new read of the grant.
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 2; }));
    // The read now claims that the file scope is there. An unforced call would stop at that; the
    // browser opening once more shows that this one is forced.
    h.auth->scopeReads.at(1).resolve(QSet<QString>{metadataScope, fileScope});
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 2; }));
    h.emailLookups->at(1).resolve(std::nullopt);
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 2; }));
    QCOMPARE(h.auth->signIns.at(1).args.scopes, std::optional(QStringList{fileScope, metadataScope}));
    h.auth->signIns.at(1).resolve();
    // The second attempt belongs to the same row: it is a new call to the upload service, not a
    // new item in the queue.
    QVERIFY(ModelHarness::eventually([&] { return h.uploads->uploads.size() == 2; }));
    h.uploads->uploads.at(1).resolve(uploaded("up1"));
    QVERIFY(ModelHarness::eventually([&] { return queue->items().at(0).state.kind == Kind::Finished; }));
    QCOMPARE(h.windowRequests, 3); // the drop, then each approval

    // The rows' buttons reach the item by its identifier.
    LogCapture lines("pondwick.search");
    const QUuid id = queue->items().at(0).id;
    h.model->openUpload(id);
    h.model->copyUploadLink(id);
    // An id that matches no row has no effect: the list of opened links and the log both stay at
    // one entry.
    h.model->openUpload(QUuid::createUuid());
    QCOMPARE(h.opened, QList<QUrl>{*uploaded("up1").webViewURL});
    QCOMPARE(h.copied, QStringList{uploaded("up1").webViewURL->toString()});
    QCOMPARE(h.model->copiedUploadID(), std::optional(id));
    QCOMPARE(lines.lines(), QStringList{"info opened: kind=upload"});
}

// ----- A finished row's actions

void AppModelUploadsTest::uploadRowActions_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("browserOpens");
    // Covers opening and copying alike: a row either offers both or neither.
    QTest::addColumn<bool>("acts");
    QTest::addColumn<std::optional<QString>>("note");

    const std::optional<QString> unchanged = trashRefused;
    QTest::newRow("finished") << State::finished(uploaded("f1")) << true << true << std::optional<QString>();
    // The attempt still counts as acting: the link is handed to the browser and logged, and the
    // earlier note gives way to the new one.
    QTest::newRow("finished, browser refuses") << State::finished(uploaded("f1")) << false << true
                                               << std::optional<QString>("The browser did not open the link.");
    QTest::newRow("finished without a link") << State::finished(uploaded("f1", false)) << true << false << unchanged;
    QTest::newRow("queued") << State::queued() << true << false << unchanged;
    QTest::newRow("waiting for access") << State::waitingForAccess() << true << false << unchanged;
    QTest::newRow("uploading") << State::uploading(0.5) << true << false << unchanged;
    QTest::newRow("failed") << State::failed("Stopped.") << true << false << unchanged;
    // This state carries a file with a valid link and still offers nothing, so a link alone is not
    // enough; the row must be finished.
    QTest::newRow("removing") << State::removing(uploaded("f1")) << true << false << unchanged;
    QTest::newRow("removed") << State::removed() << true << false << unchanged;
}

// Hands the row to the model directly instead of by id, which lets states be tested that would
// take a long setup to reach in a real queue.
void AppModelUploadsTest::uploadRowActions()
{
    QFETCH(State, state);
    QFETCH(bool, browserOpens);
    QFETCH(bool, acts);
    QFETCH(std::optional<QString>, note);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    leaveNote(h);
    // Set after leaveNote(), which switches browserOpens back to true when it ends.
    h.browserOpens = browserOpens;
    LogCapture lines("pondwick.search");
    QSignalSpy copiedChanges(h.model.get(), &AppModel::copiedUploadIDChanged);
    const auto row = item(state);

    h.model->openUpload(row);
    QCOMPARE(h.opened.size(), acts ? 1 : 0);
    if (acts)
        QCOMPARE(h.opened.at(0), QUrl("https://drive.google.com/file/d/f1/view"));
    QCOMPARE(h.model->openNote(), note);
    QCOMPARE(lines.lines(), acts ? QStringList{"info opened: kind=upload"} : QStringList{});

    // Copying writes no line and leaves the note alone.
    h.model->copyUploadLink(row);
    QCOMPARE(h.copied, acts ? QStringList{"https://drive.google.com/file/d/f1/view"} : QStringList{});
    QCOMPARE(h.model->copiedUploadID(), acts ? std::optional(row.id) : std::nullopt);
    QCOMPARE(copiedChanges.count(), acts ? 1 : 0);
    QCOMPARE(h.model->openNote(), note);
    QCOMPARE(lines.lines().size(), acts ? 1 : 0);
}

// The copied mark belongs to one row and is taken away after 1.5 s. The pauses are numbered in
// order of copying: 0 for the first row, 1 for the second, 2 and 3 for the repeated copies.
void AppModelUploadsTest::copiedUploadLinkResets()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    const auto first = item(State::finished(uploaded("f1")));
    const auto second = item(State::finished(uploaded("f2")));

    h.model->copyUploadLink(first);
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 1; }));
    QCOMPARE(h.sleeps->calls.at(0).args, std::chrono::milliseconds(1500));
    h.model->copyUploadLink(second);
    QCOMPARE(h.model->copiedUploadID(), std::optional(second.id));
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 2; }));

    // The first copy's time ends: the second row keeps its copied state.
    h.sleeps->calls.at(0).resolve();
    // The wrong outcome would be a mark that disappears, so the test allows time for that before
    // it looks.
    spin(std::chrono::milliseconds(30));
    QCOMPARE(h.model->copiedUploadID(), std::optional(second.id));
    h.sleeps->calls.at(1).resolve();
    QVERIFY(ModelHarness::eventually([&] { return !h.model->copiedUploadID(); }));

    // Copying the same row again does not prolong the time; an interrupted pause counts as done.
    h.model->copyUploadLink(first);
    h.model->copyUploadLink(first);
    QVERIFY(ModelHarness::eventually([&] { return h.sleeps->calls.size() == 4; }));
    // Ends the pause of the earlier of the two copies while the one at index 3 is still open. The
    // mark goes anyway, so its time runs from the first click.
    h.sleeps->calls.at(2).fail(CancellationError{});
    QVERIFY(ModelHarness::eventually([&] { return !h.model->copiedUploadID(); }));
    // First row, second row, then the first row twice: the link is copied on each click, even
    // while the row already shows as copied.
    QCOMPARE(h.copied.size(), 4);
}

void AppModelUploadsTest::openGoogleDriveTrash_data()
{
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<std::optional<QString>>("note");
    QTest::newRow("opened") << true << std::optional<QString>();
    QTest::newRow("browser refuses") << false << std::optional(trashRefused);
}

void AppModelUploadsTest::openGoogleDriveTrash()
{
    QFETCH(bool, browserOpens);
    QFETCH(std::optional<QString>, note);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    h.model->uploadFiles({}, Destination::myDrive()); // nothing
    h.browserOpens = false;
    // The refused opening leaves a note with a different text. A successful opening of the trash
    // must clear it and a refused one must replace it, so an untouched note would be noticed in
    // both rows.
    h.model->openUpload(item(State::finished(uploaded("f1")))); // a note to replace
    h.opened.clear();
    h.browserOpens = browserOpens;
    // The capture starts after the preparation, so the line from openUpload() is not in it. The
    // line for the trash is written even if the browser refuses.
    LogCapture lines("pondwick.search");

    h.model->openGoogleDriveTrash();
    QCOMPARE(h.opened, QList<QUrl>{AppLinks::googleDriveTrash()});
    QCOMPARE(h.model->openNote(), note);
    QCOMPARE(lines.lines(), QStringList{"info opened: kind=trash"});
}

void AppModelUploadsTest::chooseFilesToUpload_data()
{
    QTest::addColumn<bool>("hook");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<int>("windowRequests");

    // Without the hook there is nothing to show a dialog with; the call must then pass quietly.
    QTest::newRow("no window yet") << false << QStringList{} << QStringList{} << 0;
    QTest::newRow("cancelled") << true << QStringList{} << QStringList{} << 0;
    QTest::newRow("two files") << true << QStringList{"/home/user/a.pdf", "/home/user/b.txt"}
                               << QStringList{"a.pdf", "b.txt"} << 1;
}

void AppModelUploadsTest::chooseFilesToUpload()
{
    QFETCH(bool, hook);
    QFETCH(QStringList, files);
    QFETCH(QStringList, queued);
    QFETCH(int, windowRequests);

    ModelHarness h;
    QVERIFY(h.startSignedIn());
    const auto calls = std::make_shared<int>(0);
    if (hook) {
        // The lambda only forwards to a separate coroutine. Were it a coroutine itself, its
        // captures would live in the closure and not in the coroutine's frame.
        h.model->chooseFiles = [files, calls](std::stop_token token) { return chosen(files, calls, std::move(token)); };
    }

    h.model->chooseFilesToUpload();
    // Two of the three rows expect that nothing happens, which leaves no event to wait for, so a
    // fixed time is used for all.
    spin(std::chrono::milliseconds(30));
    QCOMPARE(*calls, hook ? 1 : 0);
    QStringList names;
    for (const auto &item : h.model->uploads()->items()) {
        names.append(item.name);
        QCOMPARE(item.destination, Destination::myDrive());
    }
    QCOMPARE(names, queued);
    QCOMPARE(h.windowRequests, windowRequests);
}

// ----- Sign-out

void AppModelUploadsTest::signOutStopsActiveUploadsAndKeepsEndedRows()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    auto *queue = h.model->uploads();
    h.model->uploadFiles(
        {"/home/user/1.pdf", "/home/user/2.pdf", "/home/user/3.pdf", "/home/user/4.pdf", "/home/user/5.pdf"},
        Destination::myDrive());
    // Lets the next file through its access check and returns its open upload call. One index
    // serves for reads and uploads because each file here needs one of each. The file before it
    // must have ended first, and a null result means that the call did not come.
    const auto upload = [&](qsizetype index) -> GatedCall<UploadedFile, FakeUploadService::Upload> * {
        if (!letNextUploadGo(h, index) ||
            !ModelHarness::eventually([&] { return h.uploads->uploads.size() == index + 1; }))
            return nullptr;
        return &h.uploads->uploads.at(index);
    };
    auto *one = upload(0);
    QVERIFY(one);
    one->resolve(uploaded("f1"));
    auto *two = upload(1);
    QVERIFY(two);
    // A server error ends this row alone; the queue goes on with the third file.
    two->fail(DriveSearchError::server(503));
    auto *three = upload(2);
    QVERIFY(three);
    three->resolve(uploaded("f3"));
    auto *four = upload(3);
    QVERIFY(four);
    // Removing a finished row asks for its file to be moved to the trash. That call stays open,
    // which gives a row in Removing while the fourth file uploads and the fifth waits.
    queue->remove(queue->items().at(2).id);
    QVERIFY(ModelHarness::eventually([&] { return h.uploads->trashes.size() == 1; }));
    QCOMPARE(kinds(*h.model),
             (QList<Kind>{Kind::Finished, Kind::Failed, Kind::Removing, Kind::Uploading, Kind::Queued}));

    h.model->signOut();

    const State stopped = State::failed("Stopped.");
    // Checked without waiting: the rows must have changed by the time signOut() returns. The two
    // that had ended keep their result, and the other three become stopped.
    const auto &items = queue->items();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0).state, State::finished(uploaded("f1")));
    QCOMPARE(items.at(1).state, State::failed(userMessage(DriveSearchError::server(503))));
    QCOMPARE(items.at(2).state, stopped);
    QCOMPARE(items.at(3).state, stopped);
    QCOMPARE(items.at(4).state, stopped);
    // The row's new state is not enough; the running transfer itself must be cancelled as well.
    QVERIFY(ModelHarness::eventually([&] { return four->isCancelled() && h.uploads->uploads.waiting() == 0; }));
    spin(std::chrono::milliseconds(30));
    QCOMPARE(h.uploads->uploads.size(), 4); // the stopped queued file is never sent
    // Four reads for five files: the last one did not even reach its access check.
    QCOMPARE(h.auth->scopeReads.size(), 4);

    // The move to the trash was already asked for; its outcome still lands in the row.
    h.uploads->trashes.at(0).resolve();
    // The row was marked as stopped at sign-out, and the late answer still changes it to removed.
    QVERIFY(ModelHarness::eventually([&] { return queue->items().at(2).state == State::removed(); }));
}

void AppModelUploadsTest::signOutDuringTheAccessCheck()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    h.model->uploadFiles({"/home/user/report.pdf"}, Destination::myDrive());
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    LogCapture log("pondwick.upload");

    h.model->signOut();
    // The row stops at once, although the read of the grant is still open.
    QCOMPARE(h.model->uploads()->items().at(0).state, State::failed("Stopped."));
    // The grant read for the old account arrives late: it grants the next account nothing.
    h.auth->scopeReads.at(0).resolve(QSet<QString>{metadataScope, fileScope});
    QVERIFY(ModelHarness::eventually([&] { return log.lines() == QStringList{"info upload stopped"}; }));
    spin(std::chrono::milliseconds(30));
    // True for an empty optional only, so even a known false would fail here: the next account has
    // to start with nothing known.
    QVERIFY(!h.model->hasUploadAccess());
    QVERIFY(h.uploads->uploads.isEmpty());
    QVERIFY(h.auth->signIns.isEmpty());
}

void AppModelUploadsTest::modelEndsWhileTheApprovalRuns()
{
    // Held by pointer so that the model, and then the whole harness, can be destroyed in the
    // middle of the test.
    auto h = std::make_unique<ModelHarness>();
    QVERIFY(h->startSignedIn());
    h->model->uploadFiles({"/home/user/report.pdf"}, Destination::myDrive());
    QVERIFY(ModelHarness::eventually([&] { return h->auth->scopeReads.size() == 1; }));
    h->auth->scopeReads.at(0).resolve(QSet<QString>{metadataScope});
    QVERIFY(ModelHarness::eventually([&] { return h->emailLookups->size() == 1; }));
    h->emailLookups->at(0).resolve(std::nullopt);
    QVERIFY(ModelHarness::eventually([&] { return h->auth->signIns.size() == 1; }));
    // Copied now because the harness is gone when the value is compared. It is 1, for the drop;
    // the approval has not ended and so has not asked for the window.
    const int windowRequests = h->windowRequests;

    // The model and its queue end first; the approval ends afterwards and touches neither.
    h->model.reset();
    // Ending the model has to cancel the open sign-in. The harness still exists at this point,
    // which is why the call can be inspected.
    QVERIFY(h->auth->signIns.at(0).isCancelled());
    h.reset();
    QCOMPARE(windowRequests, 1);
}

void AppModelUploadsTest::approvalEndedByOthers_data()
{
    QTest::addColumn<bool>("sessionEnds"); // else a later sign-in ends this approval
    QTest::addColumn<QString>("message");
    QTest::newRow("a later sign-in ends the approval")
        << false << "The request for access ended before it was approved. Try again.";
    QTest::newRow("an expired search ends the session meanwhile")
        << true << userMessage(DriveSearchError::notSignedIn());
}

// A wait for access that the user never stopped must end its row, which can then be tried again.
void AppModelUploadsTest::approvalEndedByOthers()
{
    QFETCH(bool, sessionEnds);
    QFETCH(QString, message);
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    auto *queue = h.model->uploads();
    h.model->uploadFiles({"/home/user/report.pdf"}, Destination::myDrive());
    QVERIFY(ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }));
    h.auth->scopeReads.at(0).resolve(QSet<QString>{metadataScope});
    QVERIFY(ModelHarness::eventually([&] { return h.emailLookups->size() == 1; }));
    h.emailLookups->at(0).resolve(std::nullopt);
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }));
    QCOMPARE(queue->items().at(0).state, State::waitingForAccess());

    if (sessionEnds) {
        // An expired authorization in an ordinary search signs the model out while the approval is
        // still open in the browser.
        auto *search = h.type("taxes");
        QVERIFY(search);
        search->fail(DriveSearchError::authorizationExpired());
        QVERIFY(ModelHarness::eventually([&] { return h.model->account() == Account::SignedOut; }));
        // The approval succeeds, but for a session that no longer exists. The row must fail with
        // the message for a user who is not signed in instead of starting its upload.
        h.auth->signIns.at(0).resolve();
    } else {
        // The cancellation comes from the sign-in and not from the user, so the row gets a message
        // of its own and not the "Stopped." of a cancelled one.
        h.auth->signIns.at(0).fail(CancellationError{});
    }
    QVERIFY(ModelHarness::eventually([&] { return queue->items().at(0).state.kind == Kind::Failed; }));
    QCOMPARE(queue->items().at(0).state, State::failed(message));
    // A failed row needs its end time, since showing the window clears ended rows by that time.
    QVERIFY(queue->items().at(0).endedAt);
    QVERIFY(h.uploads->uploads.isEmpty());
    if (sessionEnds)
        QVERIFY(!h.model->hasUploadAccess()); // the old account's grant is not the next one's

    queue->retry(queue->items().at(0).id);
    // Checked directly after retry(): the row is active again, and its end time is gone with the
    // failure.
    QVERIFY(queue->items().at(0).state.isActive());
    QVERIFY(!queue->items().at(0).endedAt);
}

// Ended rows are cleared when the window is shown, if they ended before both the last hiding and
// 600 s ago. Moving the faked clock by hand gives each row, hiding and showing an exact time.
void AppModelUploadsTest::showingTheWindowClearsEndedRows()
{
    ModelHarness h;
    QVERIFY(h.startSignedIn());
    const QDateTime start = h.clock->now;
    // Seconds count from the start and not from the last step, so the clock may also go back, as
    // it does from 5000 to 700.
    const auto at = [&](qint64 seconds) { h.clock->now = start.addSecs(seconds); };
    h.model->uploadFiles({"/home/user/a.pdf", "/home/user/b.pdf", "/home/user/c.pdf", "/home/user/d.pdf"},
                         Destination::myDrive());
    // A copy, not a reference: the ids stay at hand while rows disappear from the queue.
    const auto items = h.model->uploads()->items();
    QCOMPARE(items.size(), 4);
    const auto names = [&] {
        QStringList list;
        for (const auto &item : h.model->uploads()->items())
            list.append(item.name);
        return list;
    };
    // Rows end by being stopped, each at its own time; d stays queued.
    at(0);
    h.model->uploads()->cancel(items.at(0).id);
    at(300);
    h.model->uploads()->cancel(items.at(1).id);

    // The first showing after launch removes nothing: the window was never hidden.
    at(5000);
    // At 5000 both a and b ended far more than 600 s ago and still stay, because there is no
    // hiding to measure against.
    h.model->panelDidShow();
    QCOMPARE(names(), QStringList({"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));

    at(700);
    h.model->panelDidHide();
    at(800);
    h.model->uploads()->cancel(items.at(2).id);
    // Shown at 900: rows that ended before the earlier of 900 - 600 s and the hiding at 700 go;
    // b, which ended exactly at that moment, stays.
    at(900);
    // The limit is the earlier of 300 and 700, so 300: a ended at 0 and goes, b at 300 is not
    // before it, c ended at 800, and d has not ended.
    h.model->panelDidShow();
    QCOMPARE(names(), QStringList({"b.pdf", "c.pdf", "d.pdf"}));

    // While shown, a later showing clears again, up to the hiding at 700 at the latest.
    at(3000);
    // The limit is now the earlier of 2400 and 700, so 700: b goes, while c, which ended at 800
    // after the window was hidden, stays for the user to see.
    h.model->panelDidShow();
    QCOMPARE(names(), QStringList({"c.pdf", "d.pdf"}));
    h.model->panelDidHide(); // at 3000
    at(3100);
    // The new hiding at 3000 moves the limit to the earlier of 2500 and 3000, so 2500. However
    // late it gets, d stays because it has no end time.
    h.model->panelDidShow();
    QCOMPARE(names(), QStringList({"d.pdf"})); // c ended at 800, before 3100 - 600 s
}

// Runs the tests on a QCoreApplication, which supplies the event loop without needing a display.
// The include after it must stay, because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(AppModelUploadsTest)
#include "tst_appmodel_uploads.moc"
