/*
 * Tests the upload queue from adding files through sending, failing, stopping, retrying, trashing
 * and clearing them. Apart from the MIME type test and the last one, each test builds a Fixture,
 * which joins a real queue to a fake upload service, an access gate, a file access recorder and a
 * clock that the test sets. An upload passes the gate first and then waits in the fake service
 * until the test resolves or fails it, so the test decides the order of events and can look at the
 * item states in between. Some effects are there as soon as a queue method returns and are
 * compared directly; the others need the event loop and are awaited with a time limit. The last
 * test sends a file through the real Drive client to a fake server instead.
 */
#include "Drive/FileError.h"
#include "Drive/TransportError.h"
#include "DriveFixture.h"
#include "FakeServices.h"
#include "LogCapture.h"
#include "Model/ErrorMessages.h"
#include "Model/UploadQueue.h"
#include "TestSupport.h"
#include "Texts/PlatformTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

using namespace Pondwick;
using namespace Pondwick::Test;
using Kind = UploadQueue::StateKind;
using Destination = UploadQueue::Destination;
using State = UploadQueue::State;
using UploadCall = GatedCall<UploadedFile, FakeUploadService::Upload>;

namespace {

// The fixture's clock begins here and stands still until a test moves it, so end times can be
// compared exactly and the clearing limit can be tested to the millisecond.
const QDateTime start(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC);

// The access hook as the queue sees it: records each request, and waits for the test while held.
struct AccessGate {
    QList<bool> asked; // the `forced` flag of each request
    // While false, a request is recorded in asked and granted without entering calls. A test that
    // waits on calls.size() must therefore set this before the worker asks.
    bool holds = false;
    GatedCalls<void, bool> calls;

    // A static coroutine that takes the gate and the token by value: both are copied into the
    // coroutine's frame, so a request still waiting keeps its gate alive whatever happens to the
    // fixture.
    static QCoro::Task<void> ask(std::shared_ptr<AccessGate> gate, bool forced, std::stop_token token)
    {
        // Recorded before any waiting, so asked also counts requests that are still held or were
        // granted at once.
        gate->asked.append(forced);
        if (gate->holds)
            co_await gate->calls.wait(forced, token);
    }
};

// What the queue did with the files' access, in order: "open <path>" or "close <path>".
class RecordingFileAccess : public FileAccess {
public:
    // Opens and closes share one list so that a test can compare their order as well as their
    // number.
    QStringList events;
    void open(const QString &path) override { events.append(QStringLiteral("open ") + path); }
    void close(const QString &path) override { events.append(QStringLiteral("close ") + path); }
};

// Writes a file in the test's folder; the program stops when it cannot.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    // A short write counts as a failure too, so a test cannot go on with a truncated file and fail
    // later for an unrelated reason.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Builds the whole answer from the id: "a" gives the id a, the name a.txt and a link containing a.
// Two calls with the same id give the same values, which lets a test resolve a call with
// uploaded("a") and later compare the state with State::finished(uploaded("a")).
UploadedFile uploaded(const QString &id)
{
    return UploadedFile{id, id + QStringLiteral(".txt"),
                        QUrl(QStringLiteral("https://drive.google.com/file/d/") + id + QStringLiteral("/view"))};
}

// A queue over the fake upload role, with real files in a private folder.
struct Fixture {
    // The real files live here and are deleted with the folder when the fixture goes, which is
    // after the destructor's body has ended the queue.
    QTemporaryDir dir;
    std::shared_ptr<FakeUploadService> service = std::make_shared<FakeUploadService>();
    std::shared_ptr<AccessGate> access = std::make_shared<AccessGate>();
    std::shared_ptr<RecordingFileAccess> fileAccess = std::make_shared<RecordingFileAccess>();
    // The queue's clock reads this field anew at each call, so assigning to it moves the time for
    // everything that ends afterwards.
    QDateTime now = start;
    std::unique_ptr<UploadQueue> queue;

    // With false the queue gets a null service while the fixture keeps its fake, so the destructor
    // and the helpers work the same in both cases.
    explicit Fixture(bool withService = true)
    {
        // The clock captures this and not a copy of the time; that is what makes a later change of
        // now visible to the queue.
        queue = std::make_unique<UploadQueue>(
            withService ? service : nullptr, [this] { return now; }, fileAccess);
        // The hook holds the gate itself, not the fixture. It is a plain lambda that hands over to
        // the static coroutine, so nothing that runs after a suspension depends on the lambda's
        // own captures.
        queue->ensureAccess = [gate = access](bool forced, std::stop_token token) {
            return AccessGate::ask(gate, forced, std::move(token));
        };
    }
    // The clock lambda points at this very object. A copied fixture would share a queue whose
    // clock reads another fixture, so copying is ruled out.
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    // Ends the queue, then every call still waiting.
    ~Fixture()
    {
        // The queue goes first, so that the calls ended below find no queue that would start the
        // next file.
        queue.reset();
        service->abandon();
        access->calls.abandon();
        // Waiting here runs the event loop so that the abandoned calls can finish. A timeout only
        // gives a warning, because a destructor has no test result to return.
        if (!QTest::qWaitFor([this] { return service->waiting() + access->calls.waiting() == 0; }, 5000))
            qWarning("calls of the fakes are still waiting");
        spin(std::chrono::milliseconds(20));
    }

    QString file(const QString &name, const QByteArray &content = "0123456789") const
    {
        return writeFile(dir, name, content);
    }
    // Returns the path without a trailing slash, the form in which the queue's items are expected
    // to name a folder.
    QString folder(const QString &name) const
    {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }

    // The reference leads into the queue's own list. Fetch the item again after anything that may
    // change the list instead of keeping it, as the tests do.
    const UploadQueue::Item &item(qsizetype row) const { return queue->items().at(row); }
    QList<Kind> kinds() const
    {
        QList<Kind> list;
        for (const auto &item : queue->items())
            list.append(item.state.kind);
        return list;
    }
    // Names in the order of the calls, not of the rows; a file that is retried appears twice.
    QStringList uploadedNames() const
    {
        QStringList names;
        for (qsizetype i = 0; i < service->uploads.size(); ++i)
            names.append(service->uploads.at(i).args.name);
        return names;
    }
    // The upload call at `index`, once it came; null when it did not.
    UploadCall *uploadCall(qsizetype index) const
    {
        // The index counts from zero, so index 0 waits for a first call and index 1 for a second.
        // Null is returned on timeout because QVERIFY can only leave the function it stands in;
        // the test checks the pointer itself and stops there.
        if (!QTest::qWaitFor([&] { return service->uploads.size() > index; }, 5000))
            return nullptr;
        return &service->uploads.at(index);
    }
    // True means that no upload and no access request is waiting for an answer. The queue may
    // still have to handle the last answer, so callers give the event loop a little more time
    // before they compare final states. Trash requests are not counted.
    bool idle() const
    {
        return QTest::qWaitFor([&] { return service->uploads.waiting() == 0 && access->calls.waiting() == 0; }, 5000);
    }
};

enum class Moment { waitingForAccess, uploading };
enum class Late { afterFinished, afterStopped };

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row with a new fixture, so no queue state
// passes from row to row.
class UploadQueueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void addMakesOneItemPerLocalFile_data();
    void addMakesOneItemPerLocalFile();
    void mimeTypes_data();
    void mimeTypes();
    void uploadsRunOneAtATimeInListOrder();
    void retriedItemKeepsItsPlace();
    void folderFailsAtOnceAndKeepsItsAccessUntilCleared();
    void failuresAreWordedAndTheWorkerGoesOn_data();
    void failuresAreWordedAndTheWorkerGoesOn();
    void stop_data();
    void stop();
    void stopAsTheLastAnswerArrives_data();
    void stopAsTheLastAnswerArrives();
    void insufficientScopeAsksForcedAccessOnce_data();
    void insufficientScopeAsksForcedAccessOnce();
    void stoppedUploadNeverComesBackForAccess();
    void remove_data();
    void remove();
    void clearEndedAtTheBoundary();
    void viewsReachItemsByTheirShownID();
    void fileAddedTwiceKeepsItsAccessUntilBothEnd();
    void lateProgressReportIsIgnored_data();
    void lateProgressReportIsIgnored();
    void emptyAddLeavesTheQueueAbleToRunLaterUploads_data();
    void emptyAddLeavesTheQueueAbleToRunLaterUploads();
    void withoutServiceEveryItemFails();
    void uploadsThroughTheDriveClient();
};

// Qt Test calls this slot once, before the first test. The https server itself is used by the last
// test alone.
void UploadQueueTest::initTestCase()
{
    // Drive hands out https upload addresses only.
    FakeGoogleServer::trustCertificate();
}

// ----- Adding

void UploadQueueTest::addMakesOneItemPerLocalFile_data()
{
    // "@" stands for the test's folder.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<Destination>("destination");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<Kind>>("kinds");
    // The number of files in the log line counts the entries handed in, not the items made from
    // them: four entries of which three are skipped still give files=4.
    QTest::addColumn<QString>("logLine");

    const Destination reports = Destination::folder(QStringLiteral("folder-1"), QStringLiteral("Reports"));
    QTest::newRow("paths to My Drive") << QStringList{"@/notes.txt", "@/report.pdf"} << Destination::myDrive()
                                       << QStringList{"notes.txt", "report.pdf"}
                                       << QList<Kind>{Kind::Queued, Kind::Queued}
                                       << "info upload added: files=2 folder=false";
    QTest::newRow("file URLs and a web link into a folder")
        << QStringList{"file://@/notes.txt", "https://example.com/notes.txt", "file://localhost@/report.pdf"} << reports
        << QStringList{"notes.txt", "report.pdf"} << QList<Kind>{Kind::Queued, Kind::Queued}
        << "info upload added: files=3 folder=true";
    // The relative name is skipped although a file called notes.txt exists in the test's folder,
    // and a file URL with a server name counts as remote. One of the four entries remains.
    QTest::newRow("relative, empty and remote entries skipped")
        << QStringList{"notes.txt", "", "file://server/share/notes.txt", "@/notes.txt"} << Destination::myDrive()
        << QStringList{"notes.txt"} << QList<Kind>{Kind::Queued} << "info upload added: files=4 folder=false";
    // The trailing slash must not reach the item: "@/Photos/" has to give the name Photos and a
    // path without the slash. The folder keeps its row, in its place before the file.
    QTest::newRow("a folder fails at once, the other file is queued")
        << QStringList{"@/Photos/", "@/notes.txt"} << Destination::myDrive() << QStringList{"Photos", "notes.txt"}
        << QList<Kind>{Kind::Failed, Kind::Queued} << "info upload added: files=2 folder=false";
    // An empty list is still logged, with a count of zero.
    QTest::newRow("empty list") << QStringList{} << reports << QStringList{} << QList<Kind>{}
                                << "info upload added: files=0 folder=true";
}

void UploadQueueTest::addMakesOneItemPerLocalFile()
{
    QFETCH(QStringList, entries);
    QFETCH(Destination, destination);
    QFETCH(QStringList, names);
    QFETCH(QList<Kind>, kinds);
    QFETCH(QString, logLine);

    Fixture f;
    f.access->holds = true; // nothing goes past the access request
    f.file(QStringLiteral("notes.txt"));
    f.file(QStringLiteral("report.pdf"), "%PDF-1.4\n");
    f.folder(QStringLiteral("Photos"));
    // Changes the fetched copy of the row. Every "@" in an entry is replaced, so the marker must
    // not be used for anything else in a table entry.
    for (auto &entry : entries)
        entry.replace(QLatin1Char('@'), f.dir.path());
    // Made before the add, so that its log line is caught. Tests that are interested in later
    // lines only make the capture after adding.
    LogCapture log("pondwick.upload");
    QSignalSpy inserted(f.queue.get(), &QAbstractItemModel::rowsInserted);

    f.queue->add(entries, destination);

    // Compared without running the event loop in between: the rows, their states and the opened
    // files must be there when add returns.
    QCOMPARE(f.kinds(), kinds);
    QCOMPARE(f.queue->rowCount(), names.size());
    // One signal for each row, not one for the whole batch.
    QCOMPARE(inserted.count(), names.size());
    QStringList opened;
    for (qsizetype row = 0; row < names.size(); ++row) {
        const auto &item = f.item(row);
        QCOMPARE(item.name, names.at(row));
        QCOMPARE(item.file, QDir(f.dir.path()).filePath(names.at(row)));
        QCOMPARE(item.destination, destination);
        QVERIFY(!item.id.isNull());
        QVERIFY(!item.note);
        opened.append(QStringLiteral("open ") + item.file);
        if (item.state.kind == Kind::Failed) {
            QCOMPARE(item.state.message, QStringLiteral("Pondwick uploads files, not folders."));
            QCOMPARE(item.endedAt, std::optional(start));
        } else {
            QVERIFY(!item.endedAt);
        }
    }
    if (names.size() == 2)
        QVERIFY(f.item(0).id != f.item(1).id);
    // Access is opened in row order, for the refused folder as well, and nothing has been closed
    // yet.
    QCOMPARE(f.fileAccess->events, opened);
    QCOMPARE(log.lines(), QStringList{logLine});

    // The worker starts with the first queued file; a refused folder is never sent.
    const qsizetype queued = kinds.count(Kind::Queued);
    // The gate is held, so the worker stops at its first request: two queued files still give one
    // request, and an empty list gives none, as min(2, 1) is 1 and min(0, 1) is 0.
    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == std::min<qsizetype>(queued, 1); }, 5000));
    spin(std::chrono::milliseconds(20));
    // Checked again after a pause. Where zero is expected the wait above ends at once, so without
    // this a request that comes a moment later would go unnoticed.
    QCOMPARE(f.access->calls.size(), std::min<qsizetype>(queued, 1));
    QVERIFY(f.service->uploads.isEmpty());
}

void UploadQueueTest::mimeTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QByteArray>>("content"); // none: no such file
    QTest::addColumn<QString>("mimeType");

    QTest::newRow("by extension") << "report.pdf" << std::optional<QByteArray>("%PDF-1.4\n") << "application/pdf";
    QTest::newRow("text without extension") << "notes" << std::optional<QByteArray>("Read me first.\n") << "text/plain";
    // The length is given because the data contains a zero byte; built from the bare literal, the
    // array would end before that byte and hold five bytes instead of seven.
    QTest::newRow("unknown bytes without extension")
        << "blob" << std::optional<QByteArray>(QByteArray("\x01\x02\x03\xff\xfe\x00\x10", 7))
        << "application/octet-stream";
    // An optional holding an empty array means a file that exists with no content, unlike the
    // empty optional in the last two rows. With neither extension nor content to go by, the
    // general binary type is expected.
    QTest::newRow("empty file without extension")
        << "empty" << std::optional<QByteArray>("") << "application/octet-stream";
    // The same empty content with a known extension: here the name alone decides.
    QTest::newRow("empty file with extension") << "empty.txt" << std::optional<QByteArray>("") << "text/plain";
    QTest::newRow("unreadable file: its extension") << "missing.png" << std::optional<QByteArray>() << "image/png";
    QTest::newRow("unreadable file without extension")
        << "missing" << std::optional<QByteArray>() << "application/octet-stream";
}

void UploadQueueTest::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QByteArray>, content);
    QFETCH(QString, mimeType);

    QTemporaryDir dir;
    // Without content only the path is formed and no file is written, so mimeType has to cope with
    // a path it cannot read.
    const QString path = content ? writeFile(dir, name, *content) : dir.filePath(name);
    QCOMPARE(UploadQueue::mimeType(path), mimeType);
}

// ----- The worker

void UploadQueueTest::uploadsRunOneAtATimeInListOrder()
{
    // The gate is not held here, so access requests are granted at once and the uploads alone set
    // the pace.
    Fixture f;
    LogCapture log("pondwick.upload");
    const Destination reports = Destination::folder(QStringLiteral("folder-1"), QStringLiteral("Reports"));
    // The third name has no extension. Its default content is digits, so its expected type,
    // text/plain, has to come from reading the file.
    f.queue->add({f.file("a.txt"), f.file("b.pdf", "%PDF-1.4\n"), f.file("c")}, reports);

    for (int i = 0; i < 3; ++i) {
        auto *call = f.uploadCall(i);
        QVERIFY(call);
        // Access is asked for again before each file; one approval does not cover the whole list.
        QCOMPARE(f.access->asked.size(), i + 1); // access checked before each upload
        spin(std::chrono::milliseconds(20));
        // The current call is still unanswered after the pause, so a queue that sent files side by
        // side would show a further call here.
        QCOMPARE(f.service->uploads.size(), i + 1); // one at a time
        // Builds the expected picture for this round. For i = 1 it is Finished, Uploading, Queued:
        // rows before the current one are done and rows after it have not begun.
        QList<Kind> kinds(3, Kind::Queued);
        for (int j = 0; j < i; ++j)
            kinds[j] = Kind::Finished;
        kinds[i] = Kind::Uploading;
        QCOMPARE(f.kinds(), kinds);
        QCOMPARE(f.item(i).state, State::uploading(0));
        QCOMPARE(call->args.file, f.item(i).file);
        QCOMPARE(call->args.name, f.item(i).name);
        QCOMPARE(call->args.mimeType, f.item(i).mimeType);
        QCOMPARE(call->args.parentID, std::optional<QString>("folder-1"));

        // 5 of 10 bytes gives the fraction 0.5. The comparison below waits, since a report need
        // not reach the item within the same turn.
        call->args.progress(UploadProgress{5, 10});
        QTRY_COMPARE(f.item(i).state, State::uploading(0.5));
        call->resolve(uploaded(QString::number(i)));
        QTRY_COMPARE(f.item(i).state, State::finished(uploaded(QString::number(i))));
        QCOMPARE(f.item(i).endedAt, std::optional(start));
    }
    QCOMPARE(f.uploadedNames(), (QStringList{"a.txt", "b.pdf", "c"}));
    QCOMPARE(QList<QString>({f.item(0).mimeType, f.item(1).mimeType, f.item(2).mimeType}),
             (QStringList{"text/plain", "application/pdf", "text/plain"}));
    // None of the requests is forced: force is for the case where Drive refuses an upload for
    // missing scope.
    QCOMPARE(f.access->asked, (QList<bool>{false, false, false}));
    // The capture was made before the add, so its line comes first. The line for a finished upload
    // carries no file name.
    QCOMPARE(log.lines(), (QStringList{"info upload added: files=3 folder=true", "info upload finished",
                                       "info upload finished", "info upload finished"}));
    // Every file's access was closed as its item ended.
    QCOMPARE(f.fileAccess->events.filter(QStringLiteral("close ")).size(), 3);
}

void UploadQueueTest::retriedItemKeepsItsPlace()
{
    Fixture f;
    f.queue->add({f.file("a.txt"), f.file("b.txt"), f.file("c.txt")}, Destination::myDrive());
    auto *first = f.uploadCall(0);
    QVERIFY(first);
    // The failure ends only this item; the worker takes b without any action by the test.
    first->fail(DriveSearchError::server(503));
    auto *second = f.uploadCall(1);
    QVERIFY(second);
    QCOMPARE(f.kinds(), (QList<Kind>{Kind::Failed, Kind::Uploading, Kind::Queued}));
    QCOMPARE(f.item(0).endedAt, std::optional(start));

    // Retried while c waits: a stands before c and goes first.
    f.queue->retry(f.item(0).id);
    QCOMPARE(f.kinds(), (QList<Kind>{Kind::Queued, Kind::Uploading, Kind::Queued}));
    QVERIFY(!f.item(0).endedAt);
    // Ending b frees the worker. It now has a in row 0 and c in row 2 to choose from, and the
    // third call must be for a.
    second->resolve(uploaded("b"));
    auto *third = f.uploadCall(2);
    QVERIFY(third);
    QCOMPARE(f.kinds(), (QList<Kind>{Kind::Uploading, Kind::Finished, Kind::Queued}));
    third->resolve(uploaded("a"));
    auto *fourth = f.uploadCall(3);
    QVERIFY(fourth);
    fourth->resolve(uploaded("c"));
    QTRY_COMPARE(f.kinds(), (QList<Kind>{Kind::Finished, Kind::Finished, Kind::Finished}));
    // Four calls for three files: a was sent, failed, and was sent again before c had its first
    // turn.
    QCOMPARE(f.uploadedNames(), (QStringList{"a.txt", "b.txt", "a.txt", "c.txt"}));

    // Only failed items are retried.
    QSignalSpy changes(f.queue.get(), &UploadQueue::itemsChanged);
    // b is finished and the next id belongs to no item. Both requests must pass without a signal
    // and without a fifth upload.
    f.queue->retry(f.item(1).id);
    f.queue->retry(QUuid::createUuid());
    QCOMPARE(changes.count(), 0);
    spin(std::chrono::milliseconds(20));
    QCOMPARE(f.service->uploads.size(), 4);
}

void UploadQueueTest::folderFailsAtOnceAndKeepsItsAccessUntilCleared()
{
    Fixture f;
    const QString folder = f.folder(QStringLiteral("Photos"));
    // The refusal happens inside add: the item is compared straight away, and the checks below
    // show that neither access nor the service was asked.
    f.queue->add({folder}, Destination::myDrive());
    QCOMPARE(f.item(0).state, State::failed("Pondwick uploads files, not folders."));
    QCOMPARE(f.item(0).mimeType, QStringLiteral("inode/directory"));
    spin(std::chrono::milliseconds(20));
    QVERIFY(f.service->uploads.isEmpty());
    QVERIFY(f.access->asked.isEmpty());
    // Although the item has failed there is no close yet. A refused folder keeps its access,
    // unlike a file whose upload fails, until a retry ends or its row is cleared.
    QCOMPARE(f.fileAccess->events, QStringList{"open " + folder});

    // Retried, the service's own check refuses it with the same words.
    f.queue->retry(f.item(0).id);
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    // Status 0 marks an error that carries its own text; the message reaches the item as it is, so
    // both refusals read the same.
    call->fail(DriveSearchError::badResponse(0, "Pondwick uploads files, not folders."));
    QTRY_COMPARE(f.item(0).state, State::failed("Pondwick uploads files, not folders."));
    // The retry opens the folder a second time, and its end gives a single close for both opens.
    QCOMPARE(f.fileAccess->events, (QStringList{"open " + folder, "open " + folder, "close " + folder}));

    // A refused folder that was never retried closes its access when its row is cleared.
    const QString other = f.folder(QStringLiteral("Music"));
    f.queue->add({other}, Destination::myDrive());
    f.fileAccess->events.clear();
    // The limit is one second after both items ended, so both rows go. Only Music is closed here,
    // because Photos was already closed when its retry failed.
    f.queue->clearEnded(start.addSecs(1));
    QVERIFY(f.queue->items().isEmpty());
    QCOMPARE(f.fileAccess->events, QStringList{"close " + other});
}

void UploadQueueTest::failuresAreWordedAndTheWorkerGoesOn_data()
{
    // Selects where the first file fails: at the access gate, before anything is sent, or in the
    // upload call.
    QTest::addColumn<bool>("accessFails"); // else the upload fails
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");

    // Stores the error as an exception pointer, so that one column can hold Drive errors and the
    // file error and each is thrown again with its own type.
    const auto e = [](auto error) { return std::make_exception_ptr(error); };
    QTest::newRow("approval refused in the browser")
        << true << e(DriveSearchError::signInRefused("access_denied"))
        << "Upload access was not approved. Try again to approve it in your browser."
        << "critical upload failed: signInRefused(reason: \"access_denied\")";
    QTest::newRow("no account for the access request")
        << true << e(DriveSearchError::notSignedIn()) << "No Google account is connected."
        << "critical upload failed: notSignedIn";
    // The expected text is taken from userMessage itself, so this row checks that the queue uses
    // that function and not how the text reads.
    QTest::newRow("server error") << false << e(DriveSearchError::server(503))
                                  << userMessage(DriveSearchError::server(503))
                                  << "critical upload failed: server(status: 503)";
    // A 404 for an upload into a chosen folder is worded with the destination's name, Reports, in
    // place of the service's message. The log keeps the original error.
    QTest::newRow("folder gone") << false << e(DriveSearchError::badResponse(404, "File not found: folder-1."))
                                 << "The folder “Reports” is no longer available."
                                 << "critical upload failed: badResponse(status: 404, message: \"File not found: "
                                    "folder-1.\")";
    QTest::newRow("file unreadable") << false << e(DriveSearchError::badResponse(0, "The app could not read the file."))
                                     << "The app could not read the file."
                                     << "critical upload failed: badResponse(status: 0, message: \"The app could not "
                                        "read the file.\")";
    // An error of another type has no Drive wording: its own description is used for the item and
    // for the log.
    QTest::newRow("not a Drive error") << false << e(FileError::fromErrno(EIO, "/data/a.txt"))
                                       << FileError::fromErrno(EIO, "/data/a.txt").localizedDescription()
                                       << "critical upload failed: " +
                                              FileError::fromErrno(EIO, "/data/a.txt").localizedDescription();
}

void UploadQueueTest::failuresAreWordedAndTheWorkerGoesOn()
{
    QFETCH(bool, accessFails);
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, message);
    QFETCH(QString, logLine);

    Fixture f;
    // Held in the access rows only. In the others the gate lets the request through and the test
    // waits for the upload call instead.
    f.access->holds = accessFails;
    const Destination reports = Destination::folder(QStringLiteral("folder-1"), QStringLiteral("Reports"));
    const QString a = f.file("a.txt");
    f.queue->add({a, f.file("b.txt")}, reports);
    // The line about the added files was written during add, so the capture starts with the
    // failure. That is why exactly one line is expected at the end.
    LogCapture log("pondwick.upload");
    if (accessFails) {
        QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 1; }, 5000));
        QCOMPARE(f.item(0).state, State::waitingForAccess());
        f.access->calls.at(0).result.reject(error);
        // b makes a request of its own after a was refused; one refused approval does not fail the
        // files behind it.
        QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 2; }, 5000));
        f.access->calls.at(1).resolve();
    } else {
        auto *call = f.uploadCall(0);
        QVERIFY(call);
        call->result.reject(error);
    }
    // After an access failure a never reached the service, so b is upload 0. Otherwise a was
    // upload 0 and b is upload 1.
    auto *next = f.uploadCall(accessFails ? 0 : 1);
    QVERIFY(next);
    QCOMPARE(next->args.name, QStringLiteral("b.txt"));
    QCOMPARE(f.item(0).state, State::failed(message));
    QCOMPARE(f.item(0).endedAt, std::optional(start));
    QCOMPARE(f.item(1).state, State::uploading(0));
    QCOMPARE(log.lines(), QStringList{logLine});
    QVERIFY(f.fileAccess->events.contains("close " + a));
}

// ----- Stopping

void UploadQueueTest::stop_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::newRow("while waiting for access") << Moment::waitingForAccess;
    QTest::newRow("while uploading") << Moment::uploading;
}

void UploadQueueTest::stop()
{
    QFETCH(Moment, moment);

    Fixture f;
    // Held for both rows, so that each step past the gate is taken by the test: granting a's
    // request is what separates the two moments.
    f.access->holds = true;
    const QString a = f.file("a.txt");
    f.queue->add({a, f.file("b.txt")}, Destination::myDrive());
    LogCapture log("pondwick.upload");
    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 1; }, 5000));
    UploadCall *call = nullptr;
    if (moment == Moment::uploading) {
        f.access->calls.at(0).resolve();
        call = f.uploadCall(0);
        QVERIFY(call);
    }

    // The clock moves before the stop, so the end time must be that of the stop, start + 7 s, and
    // cannot be confused with the time of adding.
    f.now = start.addSecs(7);
    f.queue->cancel(f.item(0).id);
    // Marked at once, whatever the running work does next.
    QCOMPARE(f.item(0).state, State::failed("Stopped."));
    QCOMPARE(f.item(0).endedAt, std::optional(start.addSecs(7)));
    QVERIFY(f.fileAccess->events.contains("close " + a));

    if (moment == Moment::uploading) {
        // The stop must reach the running call through its token, not just change the row.
        QTRY_VERIFY(call->isCancelled());
    } else {
        // The approval still ends; the stopped item is not sent.
        f.access->calls.at(0).resolve();
    }
    // b's request comes only after a's work has ended, by the cancelled upload in one row and by
    // the late approval in the other.
    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 2; }, 5000));
    f.access->calls.at(1).resolve();
    // Stopped at the gate, a made no upload and b is call 0; stopped while uploading, a was call 0
    // and b is call 1.
    auto *next = f.uploadCall(moment == Moment::uploading ? 1 : 0);
    QVERIFY(next);
    QCOMPARE(next->args.name, QStringLiteral("b.txt"));
    QCOMPARE(f.item(0).state, State::failed("Stopped."));
    // A single line in both cases: the approval or the cancellation that follows the stop adds no
    // failure.
    QCOMPARE(log.lines(), QStringList{"info upload stopped"});

    // Stopping an ended item changes nothing.
    QSignalSpy changes(f.queue.get(), &UploadQueue::itemsChanged);
    f.queue->cancel(f.item(0).id);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.item(0).endedAt, std::optional(start.addSecs(7)));
}

void UploadQueueTest::stopAsTheLastAnswerArrives_data()
{
    QTest::addColumn<std::optional<DriveSearchError>>("answer"); // none: the file was created
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("log");

    // The late error must not replace "Stopped." and must not be logged as a failure either, hence
    // the empty log.
    QTest::newRow("a failure after the stop is not shown")
        << std::optional(DriveSearchError::offline()) << State::failed("Stopped.") << QStringList{};
    // The answer wins over the stop here: the file exists in Drive, and an item must be Finished
    // with its file before it can be moved to the trash.
    QTest::newRow("a file created after all is shown")
        << std::optional<DriveSearchError>() << State::finished(uploaded("a")) << QStringList{"info upload finished"};
}

void UploadQueueTest::stopAsTheLastAnswerArrives()
{
    QFETCH(std::optional<DriveSearchError>, answer);
    QFETCH(State, state);
    QFETCH(QStringList, log);

    Fixture f;
    // Lets the fake call take the test's answer although it has been cancelled. This plays the
    // case where the service had already decided when the stop arrived.
    f.service->uploads.answersAfterStop = true;
    f.queue->add({f.file("a.txt")}, Destination::myDrive());
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    LogCapture lines("pondwick.upload");
    f.queue->cancel(f.item(0).id);
    // No event loop runs between the stop and this check, so the cancellation has reached the call
    // before the answer below is given.
    QVERIFY(call->isCancelled());
    if (answer)
        call->fail(*answer);
    else
        call->resolve(uploaded("a"));
    QVERIFY(f.idle());
    spin(std::chrono::milliseconds(20));
    QCOMPARE(f.item(0).state, state);
    QCOMPARE(lines.lines(), log);
}

void UploadQueueTest::insufficientScopeAsksForcedAccessOnce_data()
{
    QTest::addColumn<bool>("secondRefused");
    QTest::newRow("the second upload succeeds") << false;
    QTest::newRow("a second refusal fails the item") << true;
}

void UploadQueueTest::insufficientScopeAsksForcedAccessOnce()
{
    QFETCH(bool, secondRefused);

    Fixture f;
    f.access->holds = true;
    f.queue->add({f.file("a.txt")}, Destination::myDrive());
    LogCapture log("pondwick.upload");
    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 1; }, 5000));
    f.access->calls.at(0).resolve();
    auto *first = f.uploadCall(0);
    QVERIFY(first);
    // Moves the fraction to 0.4 first, so that the return to 0 in the second upload is a real
    // reset.
    first->args.progress(UploadProgress{4, 10});
    QTRY_COMPARE(f.item(0).state, State::uploading(0.4));
    first->fail(DriveSearchError::insufficientScope());

    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 2; }, 5000));
    // The first request is the ordinary one; the refusal for missing scope leads to a second one
    // with force.
    QCOMPARE(f.access->asked, (QList<bool>{false, true}));
    QCOMPARE(f.item(0).state, State::waitingForAccess());
    f.access->calls.at(1).resolve();
    auto *second = f.uploadCall(1);
    QVERIFY(second);
    // The file is sent again from the beginning, and the old fraction must not stay on the row.
    QCOMPARE(f.item(0).state, State::uploading(0));
    if (secondRefused) {
        // The same error a second time ends the item. Asking again here could go on without end,
        // since each approval might be followed by another refusal.
        second->fail(DriveSearchError::insufficientScope());
        QTRY_COMPARE(f.item(0).state,
                     State::failed("Google did not allow the upload. Try again to approve upload access."));
        QCOMPARE(log.lines(), QStringList{"critical upload failed: insufficientScope"});
    } else {
        second->resolve(uploaded("a"));
        QTRY_COMPARE(f.item(0).state, State::finished(uploaded("a")));
        QCOMPARE(log.lines(), QStringList{"info upload finished"});
    }
    QVERIFY(f.idle());
    spin(std::chrono::milliseconds(20));
    // Compared after a pause to show that nothing follows: two requests and two uploads in both
    // rows of the table.
    QCOMPARE(f.access->asked, (QList<bool>{false, true}));
    QCOMPARE(f.service->uploads.size(), 2);
}

void UploadQueueTest::stoppedUploadNeverComesBackForAccess()
{
    Fixture f;
    // As in the stop test above, the cancelled call must still be able to deliver its answer, here
    // the refusal that would normally lead to a forced request.
    f.service->uploads.answersAfterStop = true;
    f.queue->add({f.file("a.txt"), f.file("b.txt")}, Destination::myDrive());
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    LogCapture log("pondwick.upload");
    f.queue->cancel(f.item(0).id);
    // Drive's refusal was already on its way when the user stopped the upload.
    call->fail(DriveSearchError::insufficientScope());

    auto *next = f.uploadCall(1);
    QVERIFY(next);
    QCOMPARE(next->args.name, QStringLiteral("b.txt"));
    // The two requests are the ordinary ones for a and b. A forced request for the stopped item
    // would show up as true.
    QCOMPARE(f.access->asked, (QList<bool>{false, false}));
    QCOMPARE(f.item(0).state, State::failed("Stopped."));
    QCOMPARE(log.lines(), QStringList{"info upload stopped"});
}

// ----- Trash

void UploadQueueTest::remove_data()
{
    QTest::addColumn<std::optional<DriveSearchError>>("failure");
    QTest::addColumn<State>("state");
    QTest::addColumn<std::optional<QString>>("note");
    QTest::addColumn<std::optional<QDateTime>>("endedAt");
    QTest::addColumn<QString>("logLine");

    // The same value that the test resolves the upload with, so a failed removal must bring back
    // the finished state with its file unchanged.
    const UploadedFile file = uploaded("a");
    // A removal counts as a new end, so the time moves to start + 60 s. In the two failing rows
    // the time of the upload stays.
    QTest::newRow("moved to the trash") << std::optional<DriveSearchError>() << State::removed()
                                        << std::optional<QString>() << std::optional(start.addSecs(60))
                                        << "info upload removed";
    // A refused permission has a wording of its own that tells the user what to do; the offline
    // row shows the general form, a prefix followed by the platform's text.
    QTest::newRow("refused") << std::optional(DriveSearchError::permissionDenied("Insufficient permissions."))
                             << State::finished(file)
                             << std::optional<QString>(
                                    "Google Drive did not let the app remove this file. Delete it in Google Drive.")
                             << std::optional(start)
                             << "critical remove failed: permissionDenied(message: \"Insufficient permissions.\")";
    QTest::newRow("offline") << std::optional(DriveSearchError::offline()) << State::finished(file)
                             << std::optional("Remove failed: " + PlatformTexts::offline) << std::optional(start)
                             << "critical remove failed: offline";
}

void UploadQueueTest::remove()
{
    QFETCH(std::optional<DriveSearchError>, failure);
    QFETCH(State, state);
    QFETCH(std::optional<QString>, note);
    QFETCH(std::optional<QDateTime>, endedAt);
    QFETCH(QString, logLine);

    Fixture f;
    f.queue->add({f.file("a.txt"), f.file("b.txt")}, Destination::myDrive());
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    call->resolve(uploaded("a"));
    QTRY_COMPARE(f.item(0).state, State::finished(uploaded("a")));
    // This upload is left unanswered for the rest of the test, so the removal has to work without
    // waiting for the worker to be free.
    auto *running = f.uploadCall(1);
    QVERIFY(running);

    // Only a finished item is removed; alongside a running upload.
    f.queue->remove(f.item(1).id);
    f.queue->remove(f.item(0).id);
    QCOMPARE(f.item(0).state, State::removing(uploaded("a")));
    QCOMPARE(f.item(0).endedAt, std::optional(start));
    QVERIFY(QTest::qWaitFor([&] { return f.service->trashes.size() == 1; }, 5000));
    // The request names the file by the id that Drive gave it, not by its local path or the item's
    // own id.
    QCOMPARE(f.service->trashes.at(0).args, QStringLiteral("a"));
    QCOMPARE(f.item(1).state, State::uploading(0));

    LogCapture log("pondwick.upload");
    f.now = start.addSecs(60);
    if (failure)
        f.service->trashes.at(0).fail(*failure);
    else
        f.service->trashes.at(0).resolve();
    QTRY_COMPARE(f.item(0).state, state);
    QCOMPARE(f.item(0).note, note);
    QCOMPARE(f.item(0).endedAt, endedAt);
    QCOMPARE(log.lines(), QStringList{logLine});

    if (failure) {
        // Trying again clears the note while the request runs.
        f.queue->remove(f.item(0).id);
        QCOMPARE(f.item(0).state, State::removing(uploaded("a")));
        QVERIFY(!f.item(0).note);
    }
    spin(std::chrono::milliseconds(20));
    // After a failure the second attempt has sent its own request, which makes two. That one is
    // left unanswered, and the fixture's destructor ends it.
    QCOMPARE(f.service->trashes.size(), failure ? 2 : 1);
}

// ----- Clearing and file access

void UploadQueueTest::clearEndedAtTheBoundary()
{
    Fixture f;
    f.access->holds = true;
    // Folders serve as ended items because they fail inside add. Their end time is then exactly
    // what the clock shows, with no upload to wait for.
    const QString early = f.folder(QStringLiteral("Early"));
    f.queue->add({early}, Destination::myDrive()); // ended at `start`
    f.now = start.addSecs(30);
    const QString late = f.folder(QStringLiteral("Late"));
    f.queue->add({late}, Destination::myDrive()); // ended 30 s later
    f.queue->add({f.file("waiting.txt"), f.file("queued.txt")}, Destination::myDrive());
    // The gate is held, so the first file stays in WaitingForAccess and the second in Queued: the
    // two active states that clearing must leave alone.
    QVERIFY(QTest::qWaitFor([&] { return f.access->calls.size() == 1; }, 5000));
    QCOMPARE(f.kinds(), (QList<Kind>{Kind::Failed, Kind::Failed, Kind::WaitingForAccess, Kind::Queued}));
    f.fileAccess->events.clear();
    QSignalSpy changes(f.queue.get(), &UploadQueue::itemsChanged);
    QSignalSpy removed(f.queue.get(), &QAbstractItemModel::rowsRemoved);

    // An item that ended exactly at the given time stays.
    f.queue->clearEnded(start);
    QCOMPARE(f.queue->items().size(), 4);
    QCOMPARE(changes.count(), 1); // notified even when nothing went
    QCOMPARE(removed.count(), 0);

    f.queue->clearEnded(start.addMSecs(1));
    QCOMPARE(f.queue->items().size(), 3);
    QCOMPARE(f.item(0).file, late);
    QCOMPARE(f.fileAccess->events, QStringList{"close " + early});

    // Active items always stay, whatever the time.
    f.queue->clearEnded(start.addDays(1));
    QCOMPARE(f.kinds(), (QList<Kind>{Kind::WaitingForAccess, Kind::Queued}));
    QCOMPARE(f.fileAccess->events, (QStringList{"close " + early, "close " + late}));
    // One signal for each removed row, Early and Late, over the three calls.
    QCOMPARE(removed.count(), 2);
}

void UploadQueueTest::viewsReachItemsByTheirShownID()
{
    Fixture f;
    f.access->holds = true;
    QSignalSpy count(f.queue.get(), &UploadQueue::countChanged);
    f.queue->add({f.folder(QStringLiteral("Photos")), f.file("a.txt")}, Destination::myDrive());
    QCOMPARE(f.queue->property("count").toInt(), 2);
    // The count is announced once for each added row, so two entries give two signals.
    QCOMPARE(count.count(), 2);

    // The id role has the one form the model's copiedUploadID has: no braces, and it reads back.
    const QString shown = f.queue->data(f.queue->index(1), UploadQueue::IdRole).toString();
    QCOMPARE(shown, UploadQueue::idText(f.item(1).id));
    QVERIFY(!shown.contains(QLatin1Char('{')));
    QCOMPARE(UploadQueue::id(shown), f.item(1).id);
    QCOMPARE(UploadQueue::id(f.item(1).id.toString()), f.item(1).id); // with braces too
    // Text that is no id gives a null id, so a caller can tell it from a real one.
    QVERIFY(UploadQueue::id(QStringLiteral("a.txt")).isNull());

    // The commands take that form, as QML calls them.
    QVERIFY(QMetaObject::invokeMethod(f.queue.get(), "cancel", Q_ARG(QString, shown)));
    QCOMPARE(f.item(1).state, State::failed("Stopped."));
    QVERIFY(QMetaObject::invokeMethod(f.queue.get(), "retry", Q_ARG(QString, shown)));
    QCOMPARE(f.item(1).state, State::queued());

    // Clearing counts down; clearing nothing says nothing of the count.
    f.queue->clearEnded(start.addDays(1));
    QCOMPARE(f.queue->count(), 1);
    QCOMPARE(count.count(), 3);
    f.queue->clearEnded(start.addDays(1));
    QCOMPARE(count.count(), 3);
}

void UploadQueueTest::fileAddedTwiceKeepsItsAccessUntilBothEnd()
{
    Fixture f;
    const QString a = f.file("a.txt");
    f.queue->add({a}, Destination::myDrive());
    f.queue->add({a}, Destination::folder("folder-1", "Reports"));
    // One open for each item, even though both name the same path.
    QCOMPARE(f.fileAccess->events, (QStringList{"open " + a, "open " + a}));

    auto *first = f.uploadCall(0);
    QVERIFY(first);
    first->resolve(uploaded("a"));
    auto *second = f.uploadCall(1);
    QVERIFY(second);
    QCOMPARE(f.item(0).state, State::finished(uploaded("a")));
    // The second item still reads the file.
    QCOMPARE(f.fileAccess->events, (QStringList{"open " + a, "open " + a}));

    // Stopping it, the last active item for the file, closes the access once.
    f.queue->cancel(f.item(1).id);
    // Two opens are answered by one close, when the last active item for the path ends. The
    // closing follows the path's active items and not the number of opens.
    QCOMPARE(f.fileAccess->events, (QStringList{"open " + a, "open " + a, "close " + a}));
    f.queue->clearEnded(start.addSecs(1));
    QVERIFY(f.queue->items().isEmpty());
    // Both rows are gone and the list still has three entries: clearing must not close a file
    // whose access was already closed.
    QCOMPARE(f.fileAccess->events.size(), 3);
}

void UploadQueueTest::lateProgressReportIsIgnored_data()
{
    QTest::addColumn<Late>("late");
    QTest::newRow("after the upload finished") << Late::afterFinished;
    QTest::newRow("after the upload was stopped") << Late::afterStopped;
}

void UploadQueueTest::lateProgressReportIsIgnored()
{
    QFETCH(Late, late);

    Fixture f;
    f.queue->add({f.file("a.txt")}, Destination::myDrive());
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    // Keeps the handler apart from the call, so the test can still report progress through it once
    // the upload is over.
    const UploadProgressHandlerOf progress = call->args.progress;
    progress(UploadProgress{3, 4});
    QTRY_COMPARE(f.item(0).state, State::uploading(0.75));
    // The total is zero, so the fraction cannot be had by dividing; 9 of 0 has to show as 1.
    progress(UploadProgress{9, 0}); // an unknown total counts as done
    QTRY_COMPARE(f.item(0).state, State::uploading(1));

    State ended = State::finished(uploaded("a"));
    if (late == Late::afterFinished) {
        call->resolve(uploaded("a"));
        QTRY_COMPARE(f.item(0).state, ended);
    } else {
        f.queue->cancel(f.item(0).id);
        ended = State::failed("Stopped.");
        QCOMPARE(f.item(0).state, ended);
    }
    // Starts after the item has ended, so any signal counted here comes from the late report.
    QSignalSpy changes(f.queue.get(), &UploadQueue::itemsChanged);
    // Taken at face value, 1 of 4 would put the row back to uploading at 0.25. The pause below
    // gives the report time to arrive before the state is compared.
    progress(UploadProgress{1, 4});
    spin(std::chrono::milliseconds(30));
    QCOMPARE(f.item(0).state, ended);
    QCOMPARE(changes.count(), 0);
}

void UploadQueueTest::emptyAddLeavesTheQueueAbleToRunLaterUploads_data()
{
    QTest::addColumn<bool>("sameTurn"); // the file comes before the idle worker could end
    QTest::newRow("file added later") << false;
    QTest::newRow("file added in the same turn") << true;
}

void UploadQueueTest::emptyAddLeavesTheQueueAbleToRunLaterUploads()
{
    QFETCH(bool, sameTurn);

    Fixture f;
    LogCapture log("pondwick.upload");
    // Adds nothing to send but may still start the worker. The danger is a queue that believes its
    // worker is running after it has ended, and so leaves the next file waiting.
    f.queue->add({}, Destination::myDrive());
    QVERIFY(f.queue->items().isEmpty());
    // With the pause, the worker has time to end before the file comes. Without it the file is
    // added before the event loop runs again, so the worker must still notice it.
    if (!sameTurn)
        spin(std::chrono::milliseconds(30));
    f.queue->add({f.file("a.txt")}, Destination::myDrive());
    auto *call = f.uploadCall(0);
    QVERIFY(call);
    call->resolve(uploaded("a"));
    QTRY_COMPARE(f.item(0).state, State::finished(uploaded("a")));

    // And once more after the worker ended.
    spin(std::chrono::milliseconds(30));
    // The worker has run out of real work this time, a different way to its end than the empty
    // list; a new file must start it again.
    f.queue->add({f.file("b.txt")}, Destination::myDrive());
    auto *again = f.uploadCall(1);
    QVERIFY(again);
    QCOMPARE(again->args.name, QStringLiteral("b.txt"));
    QCOMPARE(log.lines().first(), QStringLiteral("info upload added: files=0 folder=false"));
}

void UploadQueueTest::withoutServiceEveryItemFails()
{
    // The queue has a null service, as when no client configuration exists, while the rest of the
    // fixture is as usual.
    Fixture f(false);
    LogCapture log("pondwick.upload");
    const QString a = f.file("a.txt");
    f.queue->add({a, f.file("b.txt")}, Destination::myDrive());
    const State failed = State::failed("The app has no Google client configuration.");
    // Awaited rather than compared at once, because the failure need not be set by the time add
    // returns.
    QTRY_COMPARE(f.kinds(), (QList<Kind>{Kind::Failed, Kind::Failed}));
    QCOMPARE(f.item(0).state, failed);
    QCOMPARE(f.item(1).state, failed);
    QCOMPARE(f.item(0).endedAt, std::optional(start));
    // Without a service there is nothing to approve, so the user must not be asked.
    QVERIFY(f.access->asked.isEmpty());
    QVERIFY(f.fileAccess->events.contains("close " + a));
    // Only the add is logged; these failures leave no line of their own.
    QCOMPARE(log.lines(), QStringList{"info upload added: files=2 folder=false"});
}

// ----- Over the real client

void UploadQueueTest::uploadsThroughTheDriveClient()
{
    DriveFixture drive(FakeGoogleServer::Scheme::https);
    QTemporaryDir dir;
    const QByteArray content = "Quarterly figures, first draft.\n";
    const QString path = writeFile(dir, "report.txt", content);
    auto client = std::make_shared<GoogleDriveClient>(drive.client(8));
    // The clock returns a fixed time, and the plain FileAccess takes the place of the recorder,
    // since this test looks at what arrives at the server.
    UploadQueue queue(
        client, [] { return start; }, std::make_shared<FileAccess>());
    QList<double> fractions;
    // Collects the fraction at each change while the item is uploading. The check for an empty
    // list comes first because at(0) needs an item, and other states are left out so that the list
    // holds progress alone.
    QObject::connect(&queue, &UploadQueue::itemsChanged, &queue, [&] {
        if (!queue.items().isEmpty() && queue.items().at(0).state.kind == Kind::Uploading)
            fractions.append(queue.items().at(0).state.fraction);
    });

    queue.add({path}, Destination::folder("folder-1", "Reports"));
    // The item exists once add returns, so at(0) is valid from the first check. The limit is ten
    // seconds because the upload goes over a real local connection.
    QTRY_VERIFY_WITH_TIMEOUT(!queue.items().at(0).state.isActive(), 10000);

    const auto &item = queue.items().at(0);
    QCOMPARE(item.state.kind, Kind::Finished);
    QCOMPARE(drive.drive->uploads().size(), 1);
    const FakeUpload &sent = drive.drive->uploads().at(0);
    // The server must have received the same bytes as were written, along with the type, the name
    // and the parent folder that the queue passed on.
    QCOMPARE(sent.received, content);
    QCOMPARE(sent.mimeType, QByteArray("text/plain"));
    QCOMPARE(sent.metadata.value("name").toString(), QStringLiteral("report.txt"));
    QCOMPARE(sent.metadata.value("parents").toArray().first().toString(), QStringLiteral("folder-1"));
    // Links the row to the file the server made: the id in the finished state has to be the one
    // the server gave out, not one made locally.
    QCOMPARE(item.state.file->id, sent.fileID);
    QVERIFY(!fractions.isEmpty());
    // Equal neighbours are allowed; what must not happen is a fraction that goes back during the
    // upload.
    QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
}

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display. The moc file is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(UploadQueueTest)
#include "tst_upload_queue.moc"
