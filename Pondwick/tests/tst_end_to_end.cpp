// The whole program, as a user meets it, on the private X display, D-Bus session and keyring of
// ./dev test: one scenario in steps that run in order and build on each other, each checked on what
// the fake Google server received and on the files on disk, with a screenshot of the window after
// each. Input is real X input (XTest) wherever the view that takes it exists; a step whose view is
// not there yet does the same through the call that view makes, and ends as skipped, naming it.
// Views are found by object name: "signedOutView" (where Return signs in), "searchField",
// "filterChip:PDFs", "resultRow", "loadMoreRow", "homeChip:Upload", "uploadButton", the upload rows'
// buttons and the settings window's controls.

#include "support/RunningApp.h"
#include "support/SmallDrive.h"
#include "support/X11TestClient.h"

#include "Drive/TemporaryDownloads.h"
#include "Platform/KeychainCredentialStore.h"
#include "Platform/X11Connection.h"
#include "Platform/XdgAutostartLoginItem.h"
#include "TestBrowser.h"
#include "TestSupport.h"
#include "Window/Panel/PanelPlacement.h"
#include "Window/SettingsWindow/SettingsWindow.h"
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <thread>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// Every wait is bounded; these are generous for a loaded machine under the sanitizers.
constexpr int patience = 30000; // ms

// A fresh home with its own XDG folders for the whole run, made before the application exists.
struct FreshHome {
    QTemporaryDir folder;

    FreshHome()
    {
        const QString home = folder.path();
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
        QDir(home).mkpath(QStringLiteral("Downloads"));
    }
    QString path(const QString &relative) const { return folder.filePath(relative); }
};

// The file dialog on screen, if any.
QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that differ from file to file, so that a mix-up shows.
QByteArray bytes(qsizetype size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed) % 251);
    return data;
}

} // namespace

// The desktop's side of opening links: the sign-in pages go to a browser that follows Google's
// redirect back to the program; every other link is only recorded. Nothing outside the test runs.
class DesktopStandIn : public QObject {
    Q_OBJECT

public:
    explicit DesktopStandIn(QUrl signInPage) : m_signInPage(std::move(signInPage)) {}

    TestBrowser browser;
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url)
    {
        opened.append(url);
        if (url.matches(m_signInPage, QUrl::RemoveQuery | QUrl::RemoveFragment)) {
            auto following = browser.opener()(url);
            Q_UNUSED(following)
        }
    }

private:
    QUrl m_signInPage;
};

class EndToEndTest : public QObject {
    Q_OBJECT

public:
    explicit EndToEndTest(const FreshHome &home) : m_home(home) {}

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void firstStartIsSignedOut();
    void returnSignsInThroughTheBrowser();
    void shortcutHidesAndShowsTheWindow();
    void typingSearchesByName();
    void typeFilterNarrowsTheSearch();
    void loadMoreFetchesTheNextPage();
    void ctrlReturnDownloadsIntoDownloads();
    void copyLinkPutsTheWebLinkOnTheClipboard();
    void uploadsThroughTheFileDialog();
    void dropOnFolderRowUploadsThere();
    void settingsTakeEffect();
    void serverErrorThenRecovery();
    void networkDropMidDownloadLeavesNoFile();
    void expiredSignInDuringSearch();
    void restartFindsTheSavedSignIn();
    void disconnectForgetsAndRevokes();

private:
    // ----- Input: real X input on the view when it exists, else the view's own call on the model.
    // A step that used the model for any of its input ends as skipped, naming the views it needs.
    // The view of that object name; none, noted, while it does not exist.
    QQuickItem *view(const QString &objectName)
    {
        QQuickItem *found = m_app->item(objectName);
        if (!found)
            needs(objectName);
        return found;
    }
    // Input this step gives through the model until its real-input path is written.
    void needs(const QString &what)
    {
        if (!m_missingViews.contains(what))
            m_missingViews.append(what);
    }
    bool skipsForMissingViews()
    {
        if (m_missingViews.isEmpty())
            return false;
        m_skipReason = "needs " + m_missingViews.join(QStringLiteral(", ")).toUtf8() +
                       " (input went through the model's calls; every check ran)";
        return true;
    }
    void tapShortcut() { m_x->tap({"LCTL", "LALT", "AC05"}); }
    // Ctrl+, (the menus' key for Settings…) in the search window; true once the settings window has
    // the focus.
    bool openSettings()
    {
        if (!m_app->isShown())
            tapShortcut();
        if (!QTest::qWaitFor([&] { return m_app->panel().isActive(); }, patience))
            return false;
        m_x->tap({"LCTL", "AB08"});
        return QTest::qWaitFor(
            [&] {
                const SettingsWindowController *settings = m_app->delegate().settingsWindow();
                return settings && settings->window()->isActive();
            },
            patience);
    }
    // A visible control of the settings window, by object name, or a visible one showing `text` (the
    // entries of an open picker live in the window's overlay, outside the panes).
    QQuickItem *settingsControl(const QString &objectName, const QString &text = QString()) const
    {
        const SettingsWindowController *settings = m_app->delegate().settingsWindow();
        if (!settings)
            return nullptr;
        return RunningApp::find(settings->window()->contentItem(), [&](const QQuickItem &item) {
            const bool named = !objectName.isEmpty() && item.objectName() == objectName;
            const bool showing = !text.isEmpty() && item.property("text").toString() == text;
            return (named || showing) && item.isVisible() && item.width() > 0;
        });
    }
    // Clicks a settings control once it is there; false when it never showed.
    bool clickSettingsControl(const QString &objectName, const QString &text = QString())
    {
        if (!QTest::qWaitFor([&] { return settingsControl(objectName, text) != nullptr; }, patience))
            return false;
        // A picker's entries slide in, and a pane's rows may be made anew as its details arrive.
        QTest::qWait(250);
        QQuickItem *control = settingsControl(objectName, text);
        if (!control)
            return false;
        m_x->click(RunningApp::centerOnScreen(*control));
        return true;
    }
    // A button of an upload row (its action: "remove", "open", …); none while the row has none.
    QQuickItem *uploadControl(int row, const QString &action)
    {
        QQuickItem *list = m_app->item(QStringLiteral("uploadList"));
        QQuickItem *item = nullptr;
        if (!list ||
            !QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row)) || !item)
            return nullptr;
        QQuickItem *control = RunningApp::find(item, QStringLiteral("uploadControl:") + action);
        return control && control->isVisible() ? control : nullptr;
    }
    // Drags files onto a spot of the screen with the real pointer and drops them there. Nothing else
    // on the display offers a drag, so the drag is this process's own; the pointer is moved and the
    // button released by X input meanwhile, as a user's hand would. False when nothing took it.
    bool dragFiles(const QList<QUrl> &files, QPoint target)
    {
        const QPoint start = m_app->panel().geometry().bottomLeft() + QPoint(-40, 40);
        m_x->movePointer(start);
        m_x->pressButton();
        auto *data = new QMimeData;
        data->setUrls(files);
        QDrag drag(this);
        drag.setMimeData(data);
        // X input from a thread of its own: the drag runs its own event loop until the button goes up.
        std::thread hand([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (int step = 1; step <= 10; ++step) {
                m_x->movePointer(start + (target - start) * step / 10);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            m_x->releaseButton();
        });
        const Qt::DropAction action = drag.exec(Qt::CopyAction);
        hand.join();
        return action == Qt::CopyAction;
    }
    // Types into the search field, or sets the query as the field does.
    void search(const QString &text);
    void selectResult(const QString &id);

    // ----- Checks
    std::optional<QString> savedRefreshToken()
    {
        return Test::await(KeychainCredentialStore::forApplication().loadRefreshToken());
    }
    QString downloads(const QString &name) const { return m_home.path(QStringLiteral("Downloads/") + name); }
    QStringList downloadedFiles() const
    {
        return QDir(m_home.path(QStringLiteral("Downloads"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList resultIDs() const
    {
        QStringList ids;
        for (const auto &result : m_app->model().results())
            ids.append(result.id);
        return ids;
    }
    bool hasSearched(const QString &word) const
    {
        const auto lists = m_drive->lists();
        return std::ranges::any_of(lists, [&](const RecordedRequest &request) {
            return request.query().queryItemValue("q", QUrl::FullyDecoded).contains("name contains '" + word + "'");
        });
    }
    void shoot(const QString &name) { QVERIFY(m_app->screenshot(QStringLiteral(PONDWICK_SHOTS_DIR), ++m_shot, name)); }
    void shootSettings(const QString &name)
    {
        QVERIFY(RunningApp::screenshot(*m_app->delegate().settingsWindow()->window(),
                                       QStringLiteral(PONDWICK_SHOTS_DIR), ++m_shot, name));
    }
    void waitForLoaded()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_app->model().statusKind() == AppModel::SearchStatusKind::Loaded, patience);
    }

    // Local files the user uploads, and what Drive kept of each.
    QString localFile(const QString &name, const QByteArray &content) const
    {
        const QString path = m_home.path(QStringLiteral("Documents/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return path;
    }
    QStringList uploadedNames() const
    {
        QStringList names;
        for (const auto &upload : m_drive->drive.uploads())
            names.append(upload.metadata.value("name").toString());
        return names;
    }
    // Answers the upload's file dialog once it shows: picks `names` (the file name line's text) in
    // `folder`, or cancels when there are none. False when no dialog showed.
    bool answerFileDialog(const QString &folder, const QString &names)
    {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }, patience))
            return false;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (dialog->windowTitle() != QStringLiteral("Upload to Google Drive") || !name)
            return false;
        dialog->setDirectory(folder);
        name->setText(names);
        QMetaObject::invokeMethod(dialog, names.isEmpty() ? &QDialog::reject : &QDialog::accept, Qt::QueuedConnection);
        return true;
    }
    bool uploadsEnded() const
    {
        const auto &items = m_app->model().uploads()->items();
        return std::ranges::none_of(items, [](const UploadQueue::Item &item) { return item.state.isActive(); });
    }

    const FreshHome &m_home;
    std::unique_ptr<SmallDrive> m_drive;
    std::unique_ptr<DesktopStandIn> m_desktop;
    std::unique_ptr<RunningApp> m_app;
    std::unique_ptr<X11TestClient> m_x;
    QStringList m_missingViews;
    QByteArray m_skipReason;
    int m_shot = 0;
    // Set by a failed step: the steps after it would only fail for its sake.
    bool m_broken = false;
    QByteArray m_minutes = bytes(150 * 1024, 'm');
    QByteArray m_draft = bytes(90 * 1024, 'd');
    QByteArray m_photo = bytes(120 * 1024, 'p');
    QByteArray m_planA = bytes(300 * 1024, 'a');
    QByteArray m_planB = bytes(200 * 1024, 'b');
    QByteArray m_backup = bytes(3 * 1024 * 1024, 'z');
    bool m_dropsNetwork = false;
};

void EndToEndTest::initTestCase()
{
    if (!onPrivateDisplay() || !applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
    if (!qEnvironmentVariableIsSet("PONDWICK_PRIVATE_KEYRING"))
        QSKIP("needs the private keyring that ./dev test starts");
    FakeGoogleServer::trustCertificate();
    // Search after search, the window's views lay out in one pass.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));

    m_drive = std::make_unique<SmallDrive>();
    SmallDrive &drive = *m_drive;
    QVERIFY(drive.server.isListening());
    drive.drive.setEmail(QStringLiteral("ann@example.com"));
    drive.addFolder(QStringLiteral("f-root"), QStringLiteral("My Drive"));
    drive.addFolder(QStringLiteral("f-projects"), QStringLiteral("Projects"), QStringLiteral("f-root"));
    drive.addFolder(QStringLiteral("f-finance"), QStringLiteral("Finance"), QStringLiteral("f-projects"));
    drive.addFile(QStringLiteral("notes"), QStringLiteral("Invoice notes.txt"), QStringLiteral("text/plain"),
                  QStringLiteral("f-finance"), "Paid in May.\n", true);
    for (int i = 1; i <= 52; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
        drive.addFile(QStringLiteral("invoice-") + number, QStringLiteral("Invoice %1.pdf").arg(number),
                      QStringLiteral("application/pdf"), QStringLiteral("f-finance"),
                      "%PDF invoice " + number.toUtf8());
    }
    // Two files of one name in two folders.
    drive.addFile(QStringLiteral("plan-a"), QStringLiteral("Plan.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-projects"), m_planA, true);
    drive.addFile(QStringLiteral("plan-b"), QStringLiteral("Plan.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-finance"), m_planB);
    drive.addFile(QStringLiteral("budget"), QStringLiteral("Budget 2024.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-finance"), "%PDF budget");
    drive.addFile(QStringLiteral("report"), QStringLiteral("Quarterly report.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-projects"), "%PDF report");
    drive.addFile(QStringLiteral("backup"), QStringLiteral("Backup.zip"), QStringLiteral("application/zip"),
                  QStringLiteral("f-projects"), m_backup);
    // The backup's bytes come in slices, and the connection can drop halfway through them.
    drive.server.route("GET", FakeDrive::filePath(QStringLiteral("backup")), [this](const RecordedRequest &request) {
        if (request.query().queryItemValue("alt") != QLatin1String("media"))
            return FakeResponse::json(200, QJsonDocument(*m_drive->drive.file(QStringLiteral("backup"))).toJson());
        auto answer =
            FakeResponse::text(200, m_backup, "application/zip").inSlices(256 * 1024, std::chrono::milliseconds(5));
        return m_dropsNetwork ? answer.cutAfter(m_backup.size() / 2) : answer;
    });

    // The program finds its client configuration where make-client-config puts it.
    const QString configuration = m_home.path(QStringLiteral(".local/share/Pondwick/GoogleClient.plist"));
    QVERIFY(QDir().mkpath(QFileInfo(configuration).absolutePath()));
    QFile file(configuration);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(drive.clientConfiguration());
    file.close();

    m_desktop = std::make_unique<DesktopStandIn>(drive.oauth.config().authorizationEndpoint);
    for (const QString &scheme : {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")})
        QDesktopServices::setUrlHandler(scheme, m_desktop.get(), "open");

    // This run's screenshots only.
    QDir shots(QStringLiteral(PONDWICK_SHOTS_DIR));
    for (const QString &old : shots.entryList({QStringLiteral("end-to-end-*.png")}, QDir::Files))
        QVERIFY(shots.remove(old));

    m_x = std::make_unique<X11TestClient>();
    QVERIFY(m_x->isReady());
    m_x->movePointer(QPoint(400, 300));
    m_app = std::make_unique<RunningApp>(drive.servers());
}

void EndToEndTest::cleanup()
{
    if (QTest::currentTestFailed())
        m_broken = true;
    m_missingViews.clear();
}

void EndToEndTest::cleanupTestCase()
{
    m_app.reset();
    if (m_x)
        m_x->release({"LCTL", "LALT", "AC05"});
    m_x.reset();
    for (const QString &scheme : {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")})
        QDesktopServices::unsetUrlHandler(scheme);
    m_desktop.reset();
    m_drive.reset();
}

// Each step starts only when the ones before it passed.
#define STEP_START()                                                                                                   \
    do {                                                                                                               \
        if (m_broken)                                                                                                  \
            QSKIP("an earlier step failed");                                                                           \
    } while (false)
#define STEP_END()                                                                                                     \
    do {                                                                                                               \
        if (skipsForMissingViews())                                                                                    \
            QSKIP(m_skipReason.constData());                                                                           \
    } while (false)

void EndToEndTest::search(const QString &text)
{
    // (The search field, once the root view has it, is named "searchField".)
    if (QQuickItem *field = view(QStringLiteral("searchField"))) {
        m_x->click(RunningApp::centerOnScreen(*field));
        m_x->tap({"LCTL", "AC01"}); // select what is there, so that typing replaces it
        QVERIFY(m_x->type(text));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->model().query(), text, patience);
    } else {
        m_app->model().setQuery(text);
    }
}

void EndToEndTest::selectResult(const QString &id)
{
    AppModel &model = m_app->model();
    if (view(QStringLiteral("searchField"))) {
        // Down from the field through the rows, as the user does; the list is short here.
        for (int step = 0; step < resultIDs().size() + 1 && model.selection() != std::optional(id); ++step) {
            m_x->tap({"DOWN"});
            QTest::qWait(50);
        }
        QCOMPARE(model.selection(), std::optional(id));
    } else {
        model.setSelection(id);
    }
}

void EndToEndTest::firstStartIsSignedOut()
{
    STEP_START();
    QCOMPARE(savedRefreshToken(), std::nullopt);
    QVERIFY(m_app->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->panel().isActive(), patience);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().account(), AppModel::Account::SignedOut, patience);
    // Nothing went to Google before the user asked to sign in.
    QVERIFY(m_drive->server.requests().isEmpty());
    shoot(QStringLiteral("signed-out"));
    STEP_END();
}

void EndToEndTest::returnSignsInThroughTheBrowser()
{
    STEP_START();
    // (The signed-out view, once the root view has it, is named "signedOutView"; Return signs in.)
    if (view(QStringLiteral("signedOutView")))
        m_x->tap({"RTRN"});
    else
        m_app->model().signIn();

    // The browser got Google's consent page for this client, and its redirect came back to the program.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().account(), AppModel::Account::SignedIn, patience);
    const FakeOAuth &oauth = m_drive->oauth;
    QCOMPARE(oauth.authorizationRequests().size(), 1);
    QCOMPARE(m_desktop->opened.size(), 1);
    QCOMPARE(m_desktop->browser.landings().size(), 1);
    QCOMPARE(m_desktop->browser.landings().constFirst().status, 200);
    QCOMPARE(oauth.tokenRequests().size(), 1);
    QCOMPARE(FakeOAuth::form(oauth.tokenRequests().constFirst()).queryItemValue("grant_type"),
             QStringLiteral("authorization_code"));
    // The keyring holds the refresh token Google issued.
    QCOMPARE(oauth.issuedRefreshTokens().size(), 1);
    QCOMPARE(savedRefreshToken(), std::optional(oauth.issuedRefreshTokens().constFirst()));
    // The start view lists the recently opened files.
    QTRY_VERIFY_WITH_TIMEOUT(resultIDs().contains(QStringLiteral("plan-a")), patience);
    QVERIFY(m_app->isShown());
    shoot(QStringLiteral("signed-in"));
    STEP_END();
}

void EndToEndTest::shortcutHidesAndShowsTheWindow()
{
    STEP_START();
    tapShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->isShown(), patience);
    tapShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->panel().isActive(), patience);
    QTRY_COMPARE_WITH_TIMEOUT(m_x->focusedWindow(), xcb_window_t(m_app->panel().winId()), patience);
    shoot(QStringLiteral("shown-again"));
    STEP_END();
}

void EndToEndTest::typingSearchesByName()
{
    STEP_START();
    search(QStringLiteral("invoice"));
    waitForLoaded();
    QVERIFY(hasSearched(QStringLiteral("invoice")));
    QCOMPARE(m_app->model().results().size(), 50);
    QVERIFY(m_app->model().hasMoreResults());
    QCOMPARE(m_app->model().results().constFirst().id, QStringLiteral("notes"));

    // The rows show their folder's path once it is looked up, each folder once. (The rows, once
    // they exist, ask for it themselves.)
    if (!view(QStringLiteral("resultRow")))
        m_app->model().loadFolderPath(QStringLiteral("notes"));
    const SearchResult notes = *m_app->model().resultWithID(QStringLiteral("notes"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().folderPath(notes).size(), 3, patience);
    QStringList names;
    for (const auto &folder : m_app->model().folderPath(notes))
        names.append(folder.displayName());
    QCOMPARE(names, (QStringList{"My Drive", "Projects", "Finance"}));
    for (const QString &folder : {QStringLiteral("f-finance"), QStringLiteral("f-projects"), QStringLiteral("f-root")})
        QCOMPARE(m_drive->lookups().count(folder), 1);
    shoot(QStringLiteral("search-results"));
    STEP_END();
}

void EndToEndTest::typeFilterNarrowsTheSearch()
{
    STEP_START();
    const auto before = m_drive->lists().size();
    // (The filter chips are named "filterChip:" and their title.)
    if (QQuickItem *chip = view(QStringLiteral("filterChip:PDFs"))) {
        // The window takes its new height from the results a moment after they arrive.
        m_x->sync();
        QTest::qWait(300);
        m_x->click(RunningApp::centerOnScreen(*chip));
    } else
        m_app->model().setFileType(FileTypeFilter::Pdfs);
    QTRY_VERIFY_WITH_TIMEOUT(m_drive->lists().size() > before, patience);
    waitForLoaded();
    const QString q = m_drive->lists().constLast().query().queryItemValue("q", QUrl::FullyDecoded);
    QVERIFY2(q.contains(QLatin1String("mimeType = 'application/pdf'")), qPrintable(q));
    QVERIFY(!resultIDs().contains(QStringLiteral("notes")));
    QCOMPARE(m_app->model().results().size(), 50);
    shoot(QStringLiteral("type-filter"));
    STEP_END();
}

void EndToEndTest::loadMoreFetchesTheNextPage()
{
    STEP_START();
    // (The Load More row, once the list has it, is named "loadMoreRow".) It stands below 50 rows:
    // selected first, as the arrow keys do, the list scrolls it into view; then it is clicked.
    if (QQuickItem *row = view(QStringLiteral("loadMoreRow"))) {
        m_app->model().setSelection(AppModel::loadMoreRowID);
        m_x->sync();
        QTest::qWait(300);
        m_x->click(RunningApp::centerOnScreen(*row));
    } else
        m_app->model().loadMore();
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().results().size(), 52, patience);
    QVERIFY(!m_app->model().hasMoreResults());
    QCOMPARE(m_drive->lists().constLast().query().queryItemValue("pageToken"), QStringLiteral("50"));
    shoot(QStringLiteral("load-more"));

    m_app->model().setFileType(FileTypeFilter::All);
    waitForLoaded();
    STEP_END();
}

void EndToEndTest::ctrlReturnDownloadsIntoDownloads()
{
    STEP_START();
    AppModel &model = m_app->model();
    search(QStringLiteral("plan"));
    QTRY_COMPARE_WITH_TIMEOUT(resultIDs(), (QStringList{"plan-a", "plan-b"}), patience);

    const int signInsBefore = m_drive->oauth.authorizationRequests().size();
    for (const QString &id : {QStringLiteral("plan-a"), QStringLiteral("plan-b")}) {
        selectResult(id);
        // Ctrl+Return in the search field downloads the selection.
        if (view(QStringLiteral("searchField")))
            m_x->tap({"LCTL", "RTRN"});
        else
            model.downloadSelection();
        QTRY_VERIFY_WITH_TIMEOUT(model.downloads()->state(id) &&
                                     model.downloads()->state(id)->kind == DownloadQueue::StateKind::Finished,
                                 patience);
        QCOMPARE(m_drive->downloadsOf(id), 1);
    }
    // The first download asked for download access once, through the browser.
    QCOMPARE(m_drive->oauth.authorizationRequests().size(), signInsBefore + 1);
    // The second file of the same name went beside the first, never over it.
    QCOMPARE(downloadedFiles(), (QStringList{"Plan 2.pdf", "Plan.pdf"}));
    QCOMPARE(contentOf(downloads(QStringLiteral("Plan.pdf"))), m_planA);
    QCOMPARE(contentOf(downloads(QStringLiteral("Plan 2.pdf"))), m_planB);
    QCOMPARE(model.downloads()->state(QStringLiteral("plan-b"))->file,
             std::optional(QFileInfo(downloads(QStringLiteral("Plan 2.pdf"))).canonicalFilePath()));
    shoot(QStringLiteral("downloaded"));
    STEP_END();
}

void EndToEndTest::copyLinkPutsTheWebLinkOnTheClipboard()
{
    STEP_START();
    selectResult(QStringLiteral("plan-b"));
    // (Ctrl+Shift+C is the menus' key for it.)
    if (view(QStringLiteral("searchField")))
        m_x->tap({"LCTL", "LFSH", "AB03"});
    else
        m_app->model().copySelectionLink();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), m_drive->webLink(QStringLiteral("plan-b")),
                              patience);
    shoot(QStringLiteral("link-copied"));
    STEP_END();
}

void EndToEndTest::uploadsThroughTheFileDialog()
{
    STEP_START();
    AppModel &model = m_app->model();
    const QString minutes = localFile(QStringLiteral("minutes.txt"), m_minutes);
    const QString draft = localFile(QStringLiteral("draft.txt"), m_draft);
    QVERIFY(!minutes.isEmpty() && !draft.isEmpty());

    // The start screen's Upload tab: the query emptied, then its chip.
    if (QQuickItem *field = view(QStringLiteral("searchField"))) {
        m_x->click(RunningApp::centerOnScreen(*field));
        m_x->tap({"LCTL", "AC01"});
        m_x->tap({"BKSP"});
    } else {
        model.setQuery(QString());
    }
    QTRY_VERIFY_WITH_TIMEOUT(model.isHome(), patience);
    if (QQuickItem *chip = view(QStringLiteral("homeChip:Upload")))
        m_x->click(RunningApp::centerOnScreen(*chip));
    else
        model.setHomeView(AppModel::HomeView::Upload);
    QTRY_COMPARE_WITH_TIMEOUT(model.homeView(), AppModel::HomeView::Upload, patience);
    shoot(QStringLiteral("upload-tab"));

    // Its button opens the desktop's file dialog; the user thinks better of it. The click waits
    // for the tab to be drawn: a hand aims at what it sees.
    if (QQuickItem *button = view(QStringLiteral("uploadButton"))) {
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), patience);
        QSignalSpy drawn(&m_app->panel(), &QQuickWindow::frameSwapped);
        m_app->panel().update();
        QTRY_VERIFY_WITH_TIMEOUT(drawn.count() > 0, patience);
        m_x->click(RunningApp::centerOnScreen(*button));
    } else
        model.chooseFilesToUpload();
    const QString folder = QFileInfo(minutes).absolutePath();
    QVERIFY(answerFileDialog(folder, QString()));
    // The window comes back, still on the Upload tab, with nothing to upload.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown() && m_app->panel().isActive(), patience);
    QCOMPARE(model.homeView(), AppModel::HomeView::Upload);
    QCOMPARE(model.uploads()->count(), 0);

    // Return opens it again; the user picks two files.
    m_x->tap({"RTRN"});
    QVERIFY(answerFileDialog(folder, QStringLiteral("\"minutes.txt\" \"draft.txt\"")));

    // Uploading asks for the access it needs through the browser, then sends both, in order.
    QTRY_COMPARE_WITH_TIMEOUT(model.uploads()->count(), 2, patience);
    QTRY_VERIFY_WITH_TIMEOUT(uploadsEnded(), patience);
    const auto &items = model.uploads()->items();
    QCOMPARE(items.at(0).state.kind, UploadQueue::StateKind::Finished);
    QCOMPARE(items.at(1).state.kind, UploadQueue::StateKind::Finished);
    QStringList queued;
    for (const auto &item : items)
        queued.append(item.name);
    // Sent in the queue's order, which is the order the dialog handed the files over in.
    QCOMPARE(QSet<QString>(queued.cbegin(), queued.cend()), (QSet<QString>{"minutes.txt", "draft.txt"}));
    QCOMPARE(uploadedNames(), queued);
    const auto &uploads = m_drive->drive.uploads();
    QCOMPARE(uploads.at(0).received, contentOf(items.at(0).file));
    QCOMPARE(uploads.at(1).received, contentOf(items.at(1).file));
    QVERIFY(!uploads.at(0).metadata.contains("parents")); // My Drive
    const QString scopes =
        m_drive->oauth.authorizationRequests().constLast().query().queryItemValue("scope", QUrl::FullyDecoded);
    QVERIFY2(scopes.contains(GoogleOAuthConfig::fileScope), qPrintable(scopes));
    if (!m_app->isShown())
        tapShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    shoot(QStringLiteral("uploaded"));

    // The first upload, moved to the trash from its row.
    QQuickItem *trash = uploadControl(0, QStringLiteral("remove"));
    QVERIFY(trash);
    m_x->click(RunningApp::centerOnScreen(*trash));
    QTRY_COMPARE_WITH_TIMEOUT(model.uploads()->items().at(0).state.kind, UploadQueue::StateKind::Removed, patience);
    QCOMPARE(m_drive->drive.file(uploads.at(0).fileID)->value("trashed"), QJsonValue(true));
    QVERIFY(!m_drive->drive.file(uploads.at(1).fileID)->contains("trashed"));
    STEP_END();
}

void EndToEndTest::dropOnFolderRowUploadsThere()
{
    STEP_START();
    AppModel &model = m_app->model();
    const QString photo = localFile(QStringLiteral("photo.png"), m_photo);
    QVERIFY(!photo.isEmpty());
    search(QStringLiteral("finance"));
    QTRY_COMPARE_WITH_TIMEOUT(resultIDs(), QStringList{"f-finance"}, patience);

    // Dropped on the folder's row: the upload goes into that folder.
    if (QQuickItem *row = view(QStringLiteral("resultRow")))
        QVERIFY(dragFiles(QList<QUrl>{QUrl::fromLocalFile(photo)}, RunningApp::centerOnScreen(*row)));
    else
        model.uploadFiles(QList<QUrl>{QUrl::fromLocalFile(photo)}, QStringLiteral("f-finance"),
                          QStringLiteral("Finance"));
    QTRY_COMPARE_WITH_TIMEOUT(m_drive->drive.uploads().size(), 3, patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_drive->drive.uploads().at(2).complete(), patience);
    const FakeUpload &upload = m_drive->drive.uploads().at(2);
    QCOMPARE(upload.metadata.value("name").toString(), QStringLiteral("photo.png"));
    QCOMPARE(upload.metadata.value("parents").toArray(), QJsonArray{"f-finance"});
    QCOMPARE(upload.received, m_photo);
    QTRY_VERIFY_WITH_TIMEOUT(uploadsEnded(), patience);
    shoot(QStringLiteral("dropped"));
    STEP_END();
}

void EndToEndTest::settingsTakeEffect()
{
    STEP_START();
    AppSettings &settings = m_app->settings();
    AppModel &model = m_app->model();
    QVERIFY(openSettings());
    // The search window stepped aside as the settings window took the focus.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->isShown(), patience);

    // A new shortcut, recorded from real keys: while recording, the old one does nothing; afterwards
    // the new one works.
    QVERIFY(clickSettingsControl(QStringLiteral("shortcutRecorder")));
    QTRY_VERIFY_WITH_TIMEOUT(settings.isRecordingShortcut(), patience);
    m_x->press({"LCTL", "LALT"});
    m_x->tap({"AC08"}); // K
    m_x->release({"LCTL", "LALT"});
    QTRY_VERIFY_WITH_TIMEOUT(!settings.isRecordingShortcut(), patience);
    QCOMPARE(settings.shortcut(),
             std::optional(GlobalShortcut{40, GlobalShortcut::Modifiers::control | GlobalShortcut::Modifiers::option}));
    QCOMPARE(settings.shortcutProblem(), QString());
    QVERIFY(!m_app->isShown());

    // Start at login: the desktop's autostart entry.
    QVERIFY(clickSettingsControl(QStringLiteral("openAtLoginSwitch")));
    QTRY_COMPARE_WITH_TIMEOUT(settings.loginItemStatus(), LoginItem::Status::Enabled, patience);
    const QStringList entries =
        QDir(m_home.path(QStringLiteral(".config/autostart"))).entryList({QStringLiteral("*.desktop")}, QDir::Files);
    QCOMPARE(entries, QStringList{"pondwick.desktop"});
    const QByteArray entry = contentOf(m_home.path(QStringLiteral(".config/autostart/pondwick.desktop")));
    const QString exec = desktopEntryExecArgument(autostartCommand(QCoreApplication::applicationFilePath()));
    QVERIFY2(entry.contains("\nExec=" + exec.toUtf8() + '\n'), entry.constData());

    // Downloads into another folder: picking it asks for the folder first, then the place is used.
    const QString chosen = m_home.path(QStringLiteral("Chosen"));
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(clickSettingsControl(QStringLiteral("downloadPlacePicker")));
    QVERIFY(clickSettingsControl(QString(), QStringLiteral("Another folder")));
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = shownFileDialog()), patience);
    // Opened in the folder: the dialog answers with the folder it shows.
    dialog->setDirectory(chosen);
    QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(settings.downloadPlace(), AppSettings::DownloadPlace::ChosenFolder, patience);
    QCOMPARE(settings.chosenFolder(), QFileInfo(chosen).absoluteFilePath());
    shootSettings(QStringLiteral("settings"));

    // The new keys bring the search window back; the download goes to the chosen folder.
    m_x->tap({"LCTL", "LALT", "AC08"});
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->panel().isActive(), patience);
    const QStringList before = downloadedFiles();
    search(QStringLiteral("quarterly"));
    QTRY_COMPARE_WITH_TIMEOUT(resultIDs(), QStringList{"report"}, patience);
    selectResult(QStringLiteral("report"));
    m_x->tap({"LCTL", "RTRN"});
    QTRY_VERIFY_WITH_TIMEOUT(model.downloads()->state(QStringLiteral("report")) &&
                                 model.downloads()->state(QStringLiteral("report"))->kind ==
                                     DownloadQueue::StateKind::Finished,
                             patience);
    QCOMPARE(contentOf(chosen + QStringLiteral("/Quarterly report.pdf")), QByteArray("%PDF report"));
    QCOMPARE(downloadedFiles(), before);
    shoot(QStringLiteral("settings-applied"));

    // Back to the first keys and the Downloads folder for the steps that follow.
    settings.setShortcut(GlobalShortcut::defaultShortcut());
    settings.setDownloadPlace(AppSettings::DownloadPlace::DownloadsFolder);
    STEP_END();
}

void EndToEndTest::serverErrorThenRecovery()
{
    STEP_START();
    // Drive answers 503 to every attempt of the search.
    for (int attempt = 0; attempt < 3; ++attempt)
        m_drive->listFaults.append(FakeDrive::errorAnswer(503, "The service is currently unavailable."));
    search(QStringLiteral("budget"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().statusKind(), AppModel::SearchStatusKind::Failed, patience);
    QVERIFY(m_drive->listFaults.isEmpty());
    QCOMPARE(m_app->model().status().error, std::optional(DriveSearchError::server(503)));
    shoot(QStringLiteral("server-error"));

    // Drive recovers; the search runs again when the window comes back.
    tapShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->isShown(), patience);
    tapShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    waitForLoaded();
    QCOMPARE(resultIDs(), QStringList{"budget"});
    shoot(QStringLiteral("server-recovered"));
    STEP_END();
}

void EndToEndTest::networkDropMidDownloadLeavesNoFile()
{
    STEP_START();
    AppModel &model = m_app->model();
    const QStringList before = downloadedFiles();
    search(QStringLiteral("backup"));
    QTRY_COMPARE_WITH_TIMEOUT(resultIDs(), QStringList{"backup"}, patience);

    m_dropsNetwork = true;
    selectResult(QStringLiteral("backup"));
    if (view(QStringLiteral("searchField")))
        m_x->tap({"LCTL", "RTRN"});
    else
        model.downloadSelection();
    QTRY_VERIFY_WITH_TIMEOUT(model.downloads()->state(QStringLiteral("backup")) &&
                                 model.downloads()->state(QStringLiteral("backup"))->kind ==
                                     DownloadQueue::StateKind::Failed,
                             patience);
    QVERIFY(m_drive->downloadsOf(QStringLiteral("backup")) >= 1);
    const QString message = model.downloads()->state(QStringLiteral("backup"))->message;
    QVERIFY(!message.isEmpty());
    qInfo("the row says: %s", qUtf8Printable(message));
    // Nothing of it in Downloads, and nothing left behind in the private temporary folder.
    QCOMPARE(downloadedFiles(), before);
    QCOMPARE(QDir(AppEnvironment::defaultTemporaryDownloads()).entryList(QDir::Files | QDir::Hidden), QStringList());
    shoot(QStringLiteral("download-failed"));

    // The network is back: the row's retry saves the whole file.
    m_dropsNetwork = false;
    model.downloadAction(QStringLiteral("backup"));
    QTRY_VERIFY_WITH_TIMEOUT(model.downloads()->state(QStringLiteral("backup")) &&
                                 model.downloads()->state(QStringLiteral("backup"))->kind ==
                                     DownloadQueue::StateKind::Finished,
                             patience);
    QCOMPARE(contentOf(downloads(QStringLiteral("Backup.zip"))), m_backup);
    STEP_END();
}

void EndToEndTest::expiredSignInDuringSearch()
{
    STEP_START();
    AppModel &model = m_app->model();
    // Google ended the sign-in: Drive takes no access token, and the refresh token is refused.
    m_drive->rejectsTokens = true;
    m_drive->oauth.scriptToken(FakeResponse::json(
        400, R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})"));
    search(QStringLiteral("report"));
    QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedOut, patience);
    QCOMPARE(model.signInError(), std::optional(DriveSearchError::authorizationExpired()));
    QVERIFY(model.results().isEmpty());
    // The refused sign-in is gone from the keyring.
    QTRY_COMPARE_WITH_TIMEOUT(savedRefreshToken(), std::nullopt, patience);
    shoot(QStringLiteral("sign-in-expired"));

    // Signing in again brings the search back.
    m_drive->rejectsTokens = false;
    if (view(QStringLiteral("signedOutView")))
        m_x->tap({"RTRN"});
    else
        model.signIn();
    QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedIn, patience);
    QTRY_COMPARE_WITH_TIMEOUT(savedRefreshToken(), std::optional(m_drive->oauth.issuedRefreshTokens().constLast()),
                              patience);
    STEP_END();
}

void EndToEndTest::restartFindsTheSavedSignIn()
{
    STEP_START();
    // The user moves the window, then quits.
    const QPoint start = m_app->panel().geometry().topLeft();
    // The field's background, left of its magnifier: the text itself takes the press.
    const QPoint grip(start.x() + 64 + 12, start.y() + 64 + 39);
    m_x->movePointer(grip);
    m_x->pressButton();
    for (int step = 1; step <= 4; ++step)
        m_x->movePointer(grip + QPoint(-20 * step, 15 * step));
    m_x->releaseButton();
    const QPoint moved = start + QPoint(-80, 60);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->panel().position(), moved, patience);
    // Kept in the preferences file once the window reported the move.
    const QString preferences = m_home.path(QStringLiteral(".config/Pondwick/Pondwick.ini"));
    QTRY_COMPARE_WITH_TIMEOUT(QSettings(preferences, QSettings::IniFormat).value(panelTopLeftKey),
                              QVariant(PanelPlacement::pointText(QPointF(moved))), patience);
    m_app->stop();

    const auto signIns = m_drive->oauth.authorizationRequests().size();
    const auto tokenRequests = m_drive->oauth.tokenRequests().size();
    QVERIFY(m_app->start());
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().account(), AppModel::Account::SignedIn, patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->isShown(), patience);
    QCOMPARE(m_app->panel().position(), moved);
    // No browser this time: the saved refresh token got a new access token.
    QCOMPARE(m_drive->oauth.authorizationRequests().size(), signIns);
    QTRY_VERIFY_WITH_TIMEOUT(m_drive->oauth.tokenRequests().size() > tokenRequests, patience);
    const auto refresh = FakeOAuth::form(m_drive->oauth.tokenRequests().at(tokenRequests));
    QCOMPARE(refresh.queryItemValue("grant_type"), QStringLiteral("refresh_token"));
    QCOMPARE(refresh.queryItemValue("refresh_token", QUrl::FullyDecoded), *savedRefreshToken());
    waitForLoaded();
    shoot(QStringLiteral("restarted"));
    STEP_END();
}

void EndToEndTest::disconnectForgetsAndRevokes()
{
    STEP_START();
    const std::optional<QString> token = savedRefreshToken();
    QVERIFY(token);
    // Disconnect, in the settings window's Account pane.
    QVERIFY(openSettings());
    QVERIFY(clickSettingsControl(QStringLiteral("settingsTab:Account")));
    QVERIFY(clickSettingsControl(QStringLiteral("accountButton:Disconnect")));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->model().account(), AppModel::Account::SignedOut, patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_drive->oauth.revocations().contains(*token), patience);
    QVERIFY(m_drive->oauth.isRevoked(*token));
    QTRY_COMPARE_WITH_TIMEOUT(savedRefreshToken(), std::nullopt, patience);
    shootSettings(QStringLiteral("disconnected"));
    m_app->stop();
    STEP_END();
}

int main(int argc, char *argv[])
{
    // A home of its own, so that settings, keyring-free files and downloads start empty.
    const FreshHome home;
    // Real input needs a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    // As main() sets it up.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pondwick"));
    QApplication::setDesktopFileName(QStringLiteral("pondwick"));
    QApplication::setQuitOnLastWindowClosed(false);
    EndToEndTest test(home);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_to_end.moc"
