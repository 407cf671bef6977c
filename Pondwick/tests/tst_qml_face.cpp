// The model and the settings driven from QML, as a view would: every binding below follows its
// value when the model changes it, and every command is called from QML.

#include "Window/Panel/AppModelPresenter.h"

#include "Model/ErrorMessages.h"

#include "OAuth/GoogleOAuthConfig.h"
#include "support/ModelHarness.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// Each property is a binding over the presenter or the model, so reading it by name from C++ shows
// what a view would see at that moment. The comparisons with enum names also prove that those
// enums are registered with QML. The two Repeaters build a real delegate for each result and
// upload, and rowValue and uploadValue fetch a delegate by position and read one of its properties
// by name.
const QByteArray view = R"(
import QtQuick
import Pondwick

Item {
    id: root
    required property AppModelPresenter app

    readonly property bool signedIn: app.model.account === AppModel.SignedIn
    readonly property bool loaded: app.model.statusKind === AppModel.Loaded
    readonly property bool failed: app.model.statusKind === AppModel.Failed
    readonly property string statusMessage: app.statusMessage
    readonly property bool onStartTab: app.model.isHome && app.model.homeView === AppModel.Start
    readonly property bool searchesText: app.model.mode === Drive.IndexedText
    readonly property bool onlyDocs: app.model.fileType === Drive.Docs
    readonly property bool downloadChosen: app.model.rowAction === AppModel.Download
    readonly property int resultCount: app.results.count
    readonly property int uploadCount: app.model.uploads.count
    readonly property string note: app.openNote
    readonly property string selection: app.selection
    readonly property string actionSelection: app.actionSelection
    readonly property bool selectionOffersDownload: app.selectionRowActions.includes(AppModel.Download)
    readonly property string returnTarget: app.returnTarget
    readonly property string copiedLinkID: app.copiedLinkID
    readonly property string copiedUploadID: app.copiedUploadID
    readonly property int recentFileCount: app.recentFile.count
    readonly property string email: app.accountEmail
    readonly property string accessKnown: app.hasDownloadAccess === undefined ? "unknown" : "known"
    readonly property bool folderAvailable: app.model.settings.chosenFolderIsAvailable
    readonly property bool asksEachTime: app.model.settings.downloadPlace === AppSettings.Ask
    readonly property bool opensAtLogin: app.model.settings.loginItemStatus === LoginItem.Enabled
    readonly property int quickActionCount: app.quickActions.length
    readonly property string firstActionTitle: app.quickActions[0].title
    readonly property color blue: app.colors.blue
    readonly property url privacyPolicy: app.privacyPolicy

    Repeater {
        id: rows
        model: root.app.results
        delegate: Item {
            required property string rowID
            required property var downloadChip
            required property var pathItems
            readonly property bool downloading: downloadChip.title === "Stop"
            readonly property string folders: pathItems.filter(item => item.kind !== "separator")
                                                       .map(item => item.text).join("/")
            readonly property bool offersDownload: downloadChip.shown
        }
    }
    Repeater {
        id: uploadRows
        model: root.app.model.uploads
        delegate: Item {
            required property var model
            readonly property string uploadID: model.id
            readonly property bool finished: model.state === UploadQueue.Finished
            readonly property bool copied: uploadID === root.copiedUploadID
        }
    }

    function row(i) { return rows.itemAt(i) }
    function upload(i) { return uploadRows.itemAt(i) }
    function rowValue(i, name) { return rows.itemAt(i)[name] }
    function uploadValue(i, name) { return uploadRows.itemAt(i)[name] }

    function type(text) { app.model.query = text }
    function loadAccount() { app.model.loadAccountDetails() }
    function searchText() { app.model.mode = Drive.IndexedText }
    function onlyShowDocs() { app.model.fileType = Drive.Docs }
    function open(id) { app.model.open(id, true) }
    function copyLink(id) { app.model.copyLink(id) }
    function pressDownload(id) { app.model.downloadAction(id) }
    function stopDownload(id) { app.model.cancelDownload(id) }
    function showPath(id) { app.model.loadFolderPath(id) }
    function runAction(id) { app.model.run(id) }
    function dropOnWindow(urls) { app.model.uploadFiles(urls) }
    function dropOnFolder(urls, id, name) { app.model.uploadFiles(urls, id, name) }
    function copyUpload(i) { app.model.copyUploadLink(uploadValue(i, "uploadID")) }
    function stepRight() { return app.model.moveRowAction(1) }
    function askEachTime() { app.model.settings.downloadPlace = AppSettings.Ask }
    function openAtLogin() { app.model.settings.setOpensAtLogin(true) }
}
)";

// Calls a function of the view by name and hands back what it returned. An untyped QML function is
// exposed with QVariant parameters and a QVariant result, so every value has to travel as a
// QVariant or the lookup by signature fails.
QVariant call(QObject *item, const char *function, const QVariantList &arguments = {})
{
    QVariant result;
    // Three slots match the longest function in the view, dropOnFolder(urls, id, name). Slots left
    // unfilled stay default-constructed, which Qt reads as the end of the argument list.
    QGenericArgument a[3];
    for (qsizetype i = 0; i < arguments.size(); ++i)
        a[i] = Q_ARG(QVariant, arguments.at(i));
    // The argument slots point into the caller's list instead of copying it, so the call has to
    // happen here, while that list is alive. If no function matches, the warning names it and the
    // result stays an invalid QVariant.
    if (!QMetaObject::invokeMethod(item, function, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2]))
        qWarning("no QML function %s", function);
    return result;
}

// Takes the one result of a harness page, so the row has the page's usual link, and marks it as
// downloadable. The parent ID decides whether there is a folder to look up for the path line;
// std::nullopt gives a row without one.
SearchResult downloadable(const QString &id, std::optional<QString> parentID)
{
    SearchResult result = page({id}).results.first();
    result.canDownload = true;
    result.parentID = std::move(parentID);
    return result;
}

} // namespace

// QtTest runs init before and cleanup after each of the four tests, so each test starts with a new
// model, presenter, engine and view. Only the temporary directory is shared between them.
class QmlFaceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchStateFollowsTheModel();
    void rowsAndTheirCommands();
    void uploadsByTheirShownID();
    void settings();

private:
    // Declared in the order in which they depend on each other: the presenter is given the
    // harness's model, and the view needs both the engine and the presenter.
    std::unique_ptr<ModelHarness> m_harness;
    std::unique_ptr<AppModelPresenter> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_view;
    // Lives as long as the test object, so files written by one test are still there for the next.
    QTemporaryDir m_dir;

    ModelHarness &h() { return *m_harness; }
    // Returns the current value of a property on the view's root item. The name must be one
    // declared in the QML above, because an unknown one gives an invalid QVariant, which converts
    // to false, 0 or an empty string.
    QVariant read(const char *name) const { return m_view->property(name); }
};

void QmlFaceTest::init()
{
    QVERIFY(m_dir.isValid());
    // The folder has to exist before the harness receives it as the chosen folder, since
    // settings() expects it to be available at the start. Doing this for every test also restores
    // it after settings() has removed it.
    QDir().mkpath(m_dir.filePath("Chosen"));
    m_harness = std::make_unique<ModelHarness>(ModelHarness::Options{.chosenFolder = m_dir.filePath("Chosen")});
    m_app = std::make_unique<AppModelPresenter>(h().model.get());
    m_engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(m_engine.get());
    // No View.qml is written to disk. The URL only gives the component a base address and a name
    // to show in its error messages.
    component.setData(view, QUrl::fromLocalFile(m_dir.filePath("View.qml")));
    // Syntax errors and failed imports show up here, with the component's own text, before
    // anything is created.
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    // The view declares app as a required property, so it has to be supplied during creation;
    // setting it afterwards would be too late and the creation would fail.
    m_view.reset(component.createWithInitialProperties({{"app", QVariant::fromValue(m_app.get())}}));
    QVERIFY2(m_view, qPrintable(component.errorString()));
}

// Tears down in the reverse of the building order: the view's bindings read the presenter and must
// go first, then the engine, then the presenter that was given the harness's model. It also runs
// after a failed test, and resetting an empty pointer does nothing.
void QmlFaceTest::cleanup()
{
    m_view.reset();
    m_engine.reset();
    m_app.reset();
    m_harness.reset();
}

// Follows one session from signed out to a filtered search, and checks after each change that the
// view's bindings have moved with the model.
void QmlFaceTest::searchStateFollowsTheModel()
{
    QCOMPARE(read("signedIn").toBool(), false);
    QVERIFY(h().startSignedIn());
    QCOMPARE(read("signedIn").toBool(), true);
    QCOMPARE(read("loaded").toBool(), true);
    QCOMPARE(read("onStartTab").toBool(), true);
    // The start tab holds two results and one recent file. The recent file has to disappear once a
    // search is shown, which is checked further down.
    QCOMPARE(read("resultCount").toInt(), 2);
    QCOMPARE(read("recentFileCount").toInt(), 1);
    // Access has three states for QML: undefined until the granted scopes are read, then true or
    // false. The binding only tells undefined from the rest.
    QCOMPARE(read("accessKnown").toString(), QStringLiteral("unknown"));
    QCOMPARE(read("email").toString(), QString());

    // The account's address and access, asked for from the view.
    call(m_view.get(), "loadAccount");
    // The harness keeps each request pending until the test answers it, so the test waits for the
    // request to exist before it resolves it. Here the address is answered first and the scopes
    // after it.
    QVERIFY(ModelHarness::eventually([&] { return h().emailLookups->size() == 1; }));
    h().emailLookups->at(0).resolve(QStringLiteral("ann@example.com"));
    QVERIFY(ModelHarness::eventually([&] { return h().auth->scopeReads.size() == 1; }));
    h().auth->scopeReads.at(0).resolve(QSet<QString>{GoogleOAuthConfig::readOnlyScope});
    // The answer reaches the model through the event loop, so this comparison polls. The address
    // was resolved earlier and can then be compared directly.
    QTRY_COMPARE(read("accessKnown").toString(), QStringLiteral("known"));
    QCOMPARE(read("email").toString(), QStringLiteral("ann@example.com"));

    // Typing in the view searches; the model's answer reaches the view.
    call(m_view.get(), "type", {QStringLiteral("plan")});
    // The start tab is left as soon as the text changes, before any search has been sent.
    QCOMPARE(read("onStartTab").toBool(), false);
    // A typed query first waits in a sleep that the harness controls. Waking exactly one proves
    // that a single search was pending, and it lets the test go on without real time passing.
    QVERIFY(ModelHarness::eventually([&] { return h().sleeps->wakeAll() == 1; }));
    auto *search = h().searchCall(1);
    QVERIFY(search);
    QCOMPARE(search->args.query, QStringLiteral("plan"));
    search->resolve(page({"p1", "p2", "p3"}));
    QTRY_COMPARE(read("resultCount").toInt(), 3);
    // With nothing selected by hand, Return is aimed at the first of the three results.
    QCOMPARE(read("returnTarget").toString(), QStringLiteral("p1"));
    QCOMPARE(read("recentFileCount").toInt(), 0);

    // A failed search: its state and its sentence; the next answer clears both.
    QCOMPARE(read("statusMessage").toString(), QString());
    // From here the harness types into the model directly and returns the pending search, so the
    // test can decide how that search ends.
    auto *failing = h().type(QStringLiteral("plans"));
    QVERIFY(failing);
    failing->fail(DriveSearchError::server(503));
    QTRY_COMPARE(read("failed").toBool(), true);
    // Compared with the sentence made from the same error, so the wording can change without
    // touching this test.
    QCOMPARE(read("statusMessage").toString(), userMessage(DriveSearchError::server(503)));
    QVERIFY(h().show(QStringLiteral("planning"), page({"q1"})));
    QCOMPARE(read("failed").toBool(), false);
    QCOMPARE(read("statusMessage").toString(), QString());

    call(m_view.get(), "searchText");
    // The view wrote the mode, and the value is read back through a binding on the model, so the
    // check covers both directions.
    QCOMPARE(read("searchesText").toBool(), true);
    call(m_view.get(), "onlyShowDocs");
    QCOMPARE(read("onlyDocs").toBool(), true);
    // Read from C++ as well, which ties the QML name Drive.Docs to the C++ value
    // FileTypeFilter::Docs.
    QCOMPARE(h().model->fileType(), FileTypeFilter::Docs);
}

void QmlFaceTest::rowsAndTheirCommands()
{
    SearchPage shown;
    // Only row "a" has a parent folder, so it is the one used for the path line; row "b" is used
    // for the download.
    shown.results = {downloadable("a", "f1"), downloadable("b", std::nullopt)};
    QVERIFY(h().startSignedIn());
    QVERIFY(h().show("plan", shown));
    // Row 0 is asked for through the Repeater, so this waits until the delegate for the new result
    // is in place.
    QTRY_COMPARE(call(m_view.get(), "rowValue", {0, "rowID"}).toString(), QStringLiteral("a"));

    // A click opens the file and selects its row; the link's copy marks the row.
    call(m_view.get(), "open", {QStringLiteral("a")});
    QCOMPARE(h().opened, QList<QUrl>{*shown.results.at(0).webViewURL});
    QCOMPARE(read("selection").toString(), QStringLiteral("a"));
    QCOMPARE(read("selectionOffersDownload").toBool(), true);
    // Each step returns true when the choice moved. The second one lands on Download.
    QCOMPARE(call(m_view.get(), "stepRight").toBool(), true);
    QCOMPARE(call(m_view.get(), "stepRight").toBool(), true);
    QCOMPARE(read("downloadChosen").toBool(), true);
    call(m_view.get(), "copyLink", {QStringLiteral("a")});
    QCOMPARE(read("copiedLinkID").toString(), QStringLiteral("a"));

    // The download button: the row follows its download, started and stopped by id.
    QCOMPARE(call(m_view.get(), "rowValue", {1, "offersDownload"}).toBool(), true);
    call(m_view.get(), "pressDownload", {QStringLiteral("b")});
    // The chip reads "Stop" as soon as the button is pressed, with no answer from the harness yet.
    // Row 0 is checked too, so that a download started by ID marks its own row only.
    QCOMPARE(call(m_view.get(), "rowValue", {1, "downloading"}).toBool(), true);
    QCOMPARE(call(m_view.get(), "rowValue", {0, "downloading"}).toBool(), false);
    call(m_view.get(), "stopDownload", {QStringLiteral("b")});
    QCOMPARE(call(m_view.get(), "rowValue", {1, "downloading"}).toBool(), false);

    // The path line fills in when the folder's path arrives.
    call(m_view.get(), "showPath", {QStringLiteral("a")});
    // Row "a" names its parent "f1", and the lookup for that folder stays pending until it is
    // resolved below.
    QVERIFY(ModelHarness::eventually([&] { return h().search->folders.size() == 1; }));
    FolderInfo projects;
    projects.name = QStringLiteral("Projects");
    // The folder has only a name, so the path ends with it and the joined text is "Projects"
    // without a slash.
    h().search->folders.at(0).resolve(std::optional(projects));
    QTRY_COMPARE(call(m_view.get(), "rowValue", {0, "folders"}).toString(), QStringLiteral("Projects"));

    // The fixed tables the start view, the rows and the About window draw from.
    QCOMPARE(read("quickActionCount").toInt(), 6);
    QCOMPARE(read("firstActionTitle").toString(), QStringLiteral("New Google Doc"));
    QCOMPARE(read("blue").value<QColor>(), GoogleColor::blue());
    QCOMPARE(read("privacyPolicy").toUrl(), AppLinks::privacyPolicy());

    // A quick action by its id; an unknown one does nothing.
    h().opened.clear();
    call(m_view.get(), "runAction", {QuickAction::all().at(1).id});
    call(m_view.get(), "runAction", {QStringLiteral("no-such-action")});
    // One URL after two calls shows that the unknown ID opened nothing, and the next check shows
    // that it left the selection on the known action.
    QCOMPARE(h().opened, QList<QUrl>{QuickAction::all().at(1).url});
    QCOMPARE(read("actionSelection").toString(), QuickAction::all().at(1).id);

    // A browser that does not open shows the note.
    h().browserOpens = false;
    call(m_view.get(), "open", {QStringLiteral("b")});
    QCOMPARE(read("note").toString(), QStringLiteral("The browser did not open the link."));
}

void QmlFaceTest::uploadsByTheirShownID()
{
    QVERIFY(h().startSignedIn());
    // The view passes file URLs, as a real drop does, so a real file stands behind them.
    QFile file(m_dir.filePath("report.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();

    // Files dropped on a folder row go into that folder, as URLs the way a drop gives them.
    call(m_view.get(), "dropOnFolder",
         {QVariantList{QUrl::fromLocalFile(file.fileName())}, QStringLiteral("folder-1"), QStringLiteral("Reports")});
    QCOMPARE(read("uploadCount").toInt(), 1);
    // Both the ID and the name given by the view must arrive in the queued item's destination.
    QCOMPARE(h().model->uploads()->items().at(0).destination, UploadQueue::Destination::folder("folder-1", "Reports"));
    // The upload waits for the granted scopes. Only after the file scope has been answered does an
    // upload request appear, so the two waits have to stay in this order.
    QVERIFY(ModelHarness::eventually([&] { return h().auth->scopeReads.size() == 1; }));
    h().auth->scopeReads.at(0).resolve(QSet<QString>{GoogleOAuthConfig::fileScope});
    QVERIFY(ModelHarness::eventually([&] { return h().uploads->uploads.size() == 1; }));
    h().uploads->uploads.at(0).resolve(
        UploadedFile{"up1", "report.pdf", QUrl(QStringLiteral("https://drive.google.com/file/d/up1/view"))});
    QTRY_COMPARE(call(m_view.get(), "uploadValue", {0, "finished"}).toBool(), true);

    // The row's id is the copied id: the row shows "Copied".
    const QString shownID = call(m_view.get(), "uploadValue", {0, "uploadID"}).toString();
    // QUuid::toString puts braces around an ID by default. The model's ID has to be the form
    // without them, because the view compares it as plain text with copiedUploadID.
    QVERIFY(!shownID.contains(QLatin1Char('{')));
    call(m_view.get(), "copyUpload", {0});
    QCOMPARE(read("copiedUploadID").toString(), shownID);
    // The row works this out itself by comparing its own ID with the presenter's, so a difference
    // in format would leave it false.
    QCOMPARE(call(m_view.get(), "uploadValue", {0, "copied"}).toBool(), true);
    QCOMPARE(h().copied, QStringList{"https://drive.google.com/file/d/up1/view"});

    // A drop on the window goes to My Drive.
    call(m_view.get(), "dropOnWindow", {QVariant(QVariantList{QUrl::fromLocalFile(file.fileName())})});
    // The call above wraps the list in a QVariant to keep it a single argument; a lone
    // QVariantList in braces could be taken as the argument list itself. The finished upload stays
    // in the queue, so the new one makes two.
    QCOMPARE(read("uploadCount").toInt(), 2);
    QCOMPARE(h().model->uploads()->items().at(1).destination, UploadQueue::Destination::myDrive());
}

void QmlFaceTest::settings()
{
    // The download place and the login item, written from the view.
    call(m_view.get(), "askEachTime");
    // Read from the settings object in C++, then through the view's binding, so both ends of the
    // write are checked.
    QCOMPARE(h().settings->downloadPlace(), AppSettings::DownloadPlace::Ask);
    QCOMPARE(read("asksEachTime").toBool(), true);
    // Checked before the call, so the true that follows can only come from it.
    QCOMPARE(read("opensAtLogin").toBool(), false);
    call(m_view.get(), "openAtLogin");
    QCOMPARE(read("opensAtLogin").toBool(), true);

    // The chosen folder goes away and comes back.
    QCOMPARE(read("folderAvailable").toBool(), true);
    // The folder is really removed from disk, and nothing tells the settings about it; they have
    // to notice by themselves.
    QVERIFY(QDir(m_dir.filePath("Chosen")).removeRecursively());
    // The change is noticed some time later, so the check polls for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(read("folderAvailable").toBool(), false, 5000);
    QVERIFY(QDir().mkpath(m_dir.filePath("Chosen")));
    // The folder made here is a new one under the old path, so noticing the removal must not end
    // the watching.
    QTRY_COMPARE_WITH_TIMEOUT(read("folderAvailable").toBool(), true, 5000);
}

// Quick items need a GUI application, which this macro creates when Qt Gui is linked in.
QTEST_MAIN(QmlFaceTest)
#include "tst_qml_face.moc"
