// The start screen over the real app model, offscreen: the rows that Down walks are exactly the
// rows each tab draws, a chip that is already chosen starts nothing, Return on the Upload tab opens
// the file chooser, the Start tab's most recent file has the result rows' menu and folder drop, and a
// quick action runs from a click anywhere on its row or a screen reader's press.

#include "support/AccessiblePress.h"
#include "support/ModelHarness.h"
#include "support/ResultRowInput.h"
#include "support/ViewWindow.h"
#include "support/WindowPresenters.h"

#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

const QByteArray view = R"(
import QtQuick
import Pondwick

Column {
    id: root
    required property AppModelPresenter app
    required property HomeViewPresenter home
    required property ResultsAreaPresenter resultsArea
    width: 680

    HomeView {
        width: root.width
        app: root.app
        presenter: root.home
        areaPresenter: root.resultsArea
    }
    FilterChips {
        width: root.width
        model: root.app.model
    }
}
)";

// The start screen's selectable rows as drawn: the most recent file and the quick actions.
bool isSelectableRow(QQuickItem *item)
{
    return item->objectName() == QLatin1String("recentFileEntry") ||
           item->objectName().startsWith(QLatin1String("quickAction:"));
}

// As the window's root view holds the start screen: the search field, which has the keyboard
// focus, the panel's drop mark, and under the rows a drop target for My Drive.
const QByteArray panelView = R"(
import QtQuick
import Pondwick

Item {
    id: root
    required property AppModelPresenter app
    required property SearchFieldPresenter searchField
    required property HomeViewPresenter home
    required property ResultsAreaPresenter resultsArea
    property string dropFolderID
    width: 680
    height: 900

    DropArea {
        objectName: "panelDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            root.app.model.uploadFiles(event.urls);
            event.accept(Qt.CopyAction);
        }
    }
    Column {
        width: root.width
        SearchField {
            width: root.width
            presenter: root.searchField
        }
        HomeView {
            width: root.width
            app: root.app
            presenter: root.home
            areaPresenter: root.resultsArea
            dropFolderID: root.dropFolderID
            onDropFolderMarked: id => root.dropFolderID = id
        }
    }
}
)";

// The start screen in an active window of its own, as the window's root view holds it.
class StartScreenWindow {
public:
    explicit StartScreenWindow(WindowPresenters &presenters)
    {
        if (!m_view.open(panelView, QSize(680, 900)) || !m_view.make(presenters.properties()))
            qWarning("%s", qPrintable(m_view.errors()));
    }

    bool ready() { return m_view.root() && m_view.activate(); }
    QQuickWindow *window() { return m_view.window(); }
    QQuickItem *root() const { return m_view.root(); }
    // The one shown item of that name; none when there is not exactly one.
    QQuickItem *item(const QString &objectName) const
    {
        const auto found =
            shownItems(m_view.root(), [&](QQuickItem *item) { return item->objectName() == objectName; });
        return found.size() == 1 ? found.first() : nullptr;
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void settle() { m_view.settle(); }

private:
    ViewWindow m_view;
};

// A recent file of a drop case's kind.
SearchResult recentFile(const QString &kind)
{
    SearchResult file = page({QStringLiteral("d")}).results.first();
    file.canDownload = true;
    return asDropKind(file, kind);
}

// The file chooser: counts its calls and chooses nothing.
QCoro::Task<QStringList> chooseNothing(std::shared_ptr<int> calls, std::stop_token)
{
    ++*calls;
    co_return QStringList();
}

SearchPage pageOf(const QList<SearchResult> &results)
{
    SearchPage shown;
    shown.results = results;
    return shown;
}

enum class Tab { startWithRecentFile, startWithoutRecentFiles, startWhileLoading, upload };

} // namespace

class HomeViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void downWalksTheDrawnRows_data();
    void downWalksTheDrawnRows();
    void chosenChipStartsNothing_data();
    void chosenChipStartsNothing();
    void returnOnTheChosenTab_data();
    void returnOnTheChosenTab();
    void recentFileMenu_data();
    void recentFileMenu();
    void dropOnRecentFile_data();
    void dropOnRecentFile();
    void quickActionRuns_data();
    void quickActionRuns();

private:
    // Builds the view once the model is where the test wants it.
    void makeView();
    void settle() { m_view.settle(); }
    // The drawn row that shows as selected; "<none>" or "<several>" otherwise.
    QString selectedRow() const;

    std::unique_ptr<ModelHarness> m_harness;
    std::unique_ptr<WindowPresenters> m_presenters;
    ViewWindow m_view;
    QTemporaryDir m_dir;
};

void HomeViewTest::init()
{
    m_harness = std::make_unique<ModelHarness>();
    m_presenters = std::make_unique<WindowPresenters>(m_harness->model.get());
}

void HomeViewTest::makeView()
{
    QVERIFY2(m_view.open(view, QSize(680, 800)), qPrintable(m_view.errors()));
    QVERIFY2(m_view.make(m_presenters->properties({"app", "home", "resultsArea"})), qPrintable(m_view.errors()));
}

void HomeViewTest::cleanup()
{
    m_view.close();
    m_presenters.reset();
    m_harness.reset();
}

QString HomeViewTest::selectedRow() const
{
    QStringList selected;
    for (QQuickItem *row : shownItems(m_view.root(), isSelectableRow)) {
        const auto marked = shownItems(row, [](QQuickItem *item) { return item->property("isSelected").toBool(); });
        if (!marked.isEmpty())
            selected.append(row->objectName());
    }
    if (selected.isEmpty())
        return QStringLiteral("<none>");
    return selected.size() == 1 ? selected.first() : QStringLiteral("<several>");
}

void HomeViewTest::downWalksTheDrawnRows_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<bool>("recentFileDrawn");

    QTest::newRow("Start: the recent file, then the actions") << Tab::startWithRecentFile << true;
    QTest::newRow("Start: no recent files") << Tab::startWithoutRecentFiles << false;
    // The blank entry of the first load is no row.
    QTest::newRow("Start: the first load runs") << Tab::startWhileLoading << false;
    QTest::newRow("Upload: nothing to select") << Tab::upload << false;
}

void HomeViewTest::downWalksTheDrawnRows()
{
    QFETCH(Tab, tab);
    QFETCH(bool, recentFileDrawn);

    ModelHarness &h = *m_harness;
    switch (tab) {
    case Tab::startWithRecentFile:
    case Tab::upload:
        QVERIFY(h.startSignedIn(page({"r1", "r2"})));
        break;
    case Tab::startWithoutRecentFiles:
        QVERIFY(h.startSignedIn(page({})));
        break;
    case Tab::startWhileLoading:
        QVERIFY(h.answerSavedSignIn(true));
        QVERIFY(h.searchCall(0)); // left unanswered
        QCOMPARE(h.model->status().kind, AppModel::SearchStatusKind::Searching);
        break;
    }
    if (tab == Tab::upload)
        h.model->setHomeView(AppModel::HomeView::Upload);
    makeView();
    settle();

    QStringList drawn;
    for (QQuickItem *row : shownItems(m_view.root(), isSelectableRow))
        drawn.append(row->objectName());
    QCOMPARE(drawn.contains(QStringLiteral("recentFileEntry")), recentFileDrawn);
    QCOMPARE(drawn.size(), tab == Tab::upload ? 0 : (recentFileDrawn ? 7 : 6));
    QCOMPARE(shownItems(m_view.root(), [](QQuickItem *item) { return item->objectName() == "recentFilePlaceholder"; })
                 .size(),
             tab == Tab::startWhileLoading ? 1 : 0);

    // Down goes through exactly the drawn rows in their order, and past the last stays on it.
    QStringList walked;
    for (qsizetype step = 0; step <= drawn.size(); ++step) {
        if (!h.model->moveSelection(1))
            break;
        walked.append(selectedRow());
    }
    QStringList expected = drawn;
    if (!drawn.isEmpty())
        expected.append(drawn.last());
    QCOMPARE(walked, expected);
}

void HomeViewTest::chosenChipStartsNothing_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("tabChanges");

    QTest::newRow("the chosen file type") << "filterChip:All" << 0 << 0;
    QTest::newRow("another file type") << "filterChip:Sheets" << 1 << 0;
    QTest::newRow("the chosen tab") << "homeChip:Start" << 0 << 0;
    QTest::newRow("another tab") << "homeChip:Continue" << 0 << 1;
}

void HomeViewTest::chosenChipStartsNothing()
{
    QFETCH(QString, chip);
    QFETCH(int, searches);
    QFETCH(int, tabChanges);

    ModelHarness &h = *m_harness;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), page({"a", "b"})));
    makeView();
    settle();
    const auto before = h.search->searches.size();
    QSignalSpy tabChanged(h.model.get(), &AppModel::homeViewChanged);
    QSignalSpy typeChanged(h.model.get(), &AppModel::fileTypeChanged);

    const auto named = shownItems(m_view.root(), [&](QQuickItem *item) { return item->objectName() == chip; });
    QCOMPARE(named.size(), 1);
    QQuickItem *clicked = named.first();
    const QPointF centre = clicked->mapToScene(QPointF(clicked->width() / 2, clicked->height() / 2));
    QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, centre.toPoint());

    if (searches > 0) {
        auto *call = h.searchCall(before);
        QVERIFY(call);
        QCOMPARE(call->args.fileType, FileTypeFilter::Sheets);
    }
    QCoreApplication::processEvents(); // a search would be on its way by now
    QCOMPARE(h.search->searches.size() - before, searches);
    QCOMPARE(typeChanged.size(), searches);
    QCOMPARE(tabChanged.size(), tabChanges);
}

void HomeViewTest::returnOnTheChosenTab_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("chooserCalls");

    QTest::newRow("Upload tab: the file chooser") << "homeChip:Upload" << 1;
    QTest::newRow("Continue tab: no chooser") << "homeChip:Continue" << 0;
    QTest::newRow("Start tab: no chooser") << "homeChip:Start" << 0;
}

void HomeViewTest::returnOnTheChosenTab()
{
    QFETCH(QString, chip);
    QFETCH(int, chooserCalls);

    ModelHarness &h = *m_harness;
    const auto calls = std::make_shared<int>(0);
    h.model->chooseFiles = [calls](std::stop_token token) { return chooseNothing(calls, std::move(token)); };
    QVERIFY(h.startSignedIn());
    StartScreenWindow panel(*m_presenters);
    QVERIFY(panel.ready());
    panel.settle();

    // The tab chosen with the mouse; the field keeps the keys.
    QQuickItem *tab = panel.item(chip);
    QVERIFY(tab);
    QTest::mouseClick(panel.window(), Qt::LeftButton, {}, panel.centreOf(tab));
    QVERIFY(tab->property("isSelected").toBool());
    panel.settle();
    QVERIFY(panel.window()->activeFocusItem());
    QCOMPARE(panel.window()->activeFocusItem()->objectName(), QStringLiteral("searchText"));

    QTest::keyClick(panel.window(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(*calls, chooserCalls);
}

void HomeViewTest::recentFileMenu_data()
{
    addMenuCases();
}

void HomeViewTest::recentFileMenu()
{
    QFETCH(bool, downloading);
    QFETCH(QStringList, titles);
    QFETCH(QString, chosen);

    ModelHarness &h = *m_harness;
    const SearchResult recent = recentFile(QStringLiteral("pdf"));
    QVERIFY(h.startSignedIn(pageOf({recent})));
    if (downloading)
        h.model->download(recent, false);
    StartScreenWindow panel(*m_presenters);
    QVERIFY(panel.ready());
    panel.settle();
    QQuickItem *field = panel.window()->activeFocusItem();
    QVERIFY(field);
    QQuickItem *row = panel.item(QStringLiteral("recentFileEntry"));
    QVERIFY(row);

    // A right click on the row's left side, away from its buttons.
    QTest::mouseClick(panel.window(), Qt::RightButton, {}, row->mapToScene(QPointF(40, row->height() / 2)).toPoint());
    QObject *menu = panel.root()->findChild<QObject *>(QStringLiteral("resultMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    // Opening selects nothing and opens nothing.
    QCOMPARE(h.model->selection(), std::nullopt);
    QVERIFY(h.opened.isEmpty());

    QCOMPARE(menuTitles(menu), titles);
    QQuickItem *choice = menuEntry(menu, chosen);
    QVERIFY(choice);
    panel.settle();
    QTest::mouseClick(panel.window(), Qt::LeftButton, {}, panel.centreOf(choice));
    QTRY_VERIFY(!menu->property("visible").toBool());
    QTRY_COMPARE(panel.window()->activeFocusItem(), field);

    verifyMenuCommand(h, recent, chosen);
}

void HomeViewTest::dropOnRecentFile_data()
{
    addDropCases();
}

void HomeViewTest::dropOnRecentFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, folderID);
    QFETCH(QString, folderName);

    ModelHarness &h = *m_harness;
    QVERIFY(h.startSignedIn(pageOf({recentFile(kind), page({QStringLiteral("z")}).results.first()})));
    StartScreenWindow panel(*m_presenters);
    QVERIFY(panel.ready());
    panel.settle();
    QQuickItem *row = panel.item(QStringLiteral("recentFileEntry"));
    QVERIFY(row);
    QQuickItem *panelDrop = panel.item(QStringLiteral("panelDrop"));
    QVERIFY(panelDrop);
    const auto mark = [&] { return panel.root()->property("dropFolderID").toString(); };
    const auto marked = [&] {
        const auto rows = shownItems(row, [](QQuickItem *item) { return item->property("isDropTarget").isValid(); });
        return !rows.isEmpty() && rows.first()->property("isDropTarget").toBool();
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("photo1.png"))),
                   QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("photo2.png")))});

    // While the files are over the row: the row shows where they go, or they stay with the
    // window's own target.
    dragFiles(panel.window(), panel.centreOf(row), &files, true, false);
    QCOMPARE(mark(), folderID.isEmpty() ? QString() : QStringLiteral("d"));
    QCOMPARE(marked(), !folderID.isEmpty());
    QCOMPARE(panelDrop->property("containsDrag").toBool(), folderID.isEmpty());

    // One drop, one call with both files in order.
    const int requests = h.windowRequests;
    dragFiles(panel.window(), panel.centreOf(row), &files, false, true);
    QCOMPARE(h.windowRequests, requests + 1);
    const auto &items = h.model->uploads()->items();
    QCOMPARE(items.size(), 2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).name, QStringLiteral("photo%1.png").arg(i + 1));
        QCOMPARE(items.at(i).destination, folderID.isEmpty() ? UploadQueue::Destination::myDrive()
                                                             : UploadQueue::Destination::folder(folderID, folderName));
    }
    QCOMPARE(mark(), QString());

    // A late leave of this row keeps the mark of the row the drag went on to.
    if (!folderID.isEmpty()) {
        QQuickItem *drop =
            shownItems(row, [](QQuickItem *item) {
                return item->metaObject()->indexOfSignal("exited()") >= 0 && item->property("folderID").isValid();
            }).value(0);
        QVERIFY(drop);
        panel.root()->setProperty("dropFolderID", QStringLiteral("other"));
        QVERIFY(QMetaObject::invokeMethod(drop, "exited"));
        QCOMPARE(mark(), QStringLiteral("other"));
        QVERIFY(!marked());
    }
}

void HomeViewTest::quickActionRuns_data()
{
    QTest::addColumn<int>("action");
    // Where the click lands, across the row from its left edge; negative: a screen reader's press.
    QTest::addColumn<double>("across");

    QTest::newRow("the first, pressed by a screen reader") << 0 << -1.0;
    QTest::newRow("the second, its middle") << 1 << 0.5;
    QTest::newRow("the sixth, its key hint") << 5 << 0.95;
    QTest::newRow("the third, the margin left of its highlight") << 2 << 0.005;
}

void HomeViewTest::quickActionRuns()
{
    QFETCH(int, action);
    QFETCH(double, across);

    ModelHarness &h = *m_harness;
    QVERIFY(h.startSignedIn());
    makeView();
    settle();
    const QuickAction &chosen = QuickAction::all().at(action);
    const auto rows = shownItems(m_view.root(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("quickAction:") + chosen.id;
    });
    QCOMPARE(rows.size(), 1);
    QQuickItem *row = rows.first();
    h.opened.clear();
    if (across < 0) {
        QVERIFY(pressThroughAccessibility(row));
    } else {
        const QPointF at = row->mapToScene(QPointF(row->width() * across, row->height() / 2));
        QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, at.toPoint());
    }
    QTRY_COMPARE(h.opened, QList<QUrl>{chosen.url});
}

QTEST_MAIN(HomeViewTest)
#include "tst_home_view.moc"
