// The results area and the Continue tab over the app model among fakes, offscreen, as the window's
// root view holds them: the rows the list draws are the rows the keys walk, the selection stays in view, a
// folder row takes drops for its folder, and a result's menu runs its commands inside the window.


#include "support/ModelHarness.h"
#include "support/ResultRowInput.h"
#include "support/ViewWindow.h"
#include "support/WindowPresenters.h"

#include <QMimeData>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// The root view as the window holds it, and the Continue tab under it (its place in the start
// screen is another view's).
const QByteArray view = R"(
import QtQuick
import Pondwick

// As the window's root view holds the results area: the panel's drop mark, and under the rows a
// drop target for My Drive.
Item {
    id: root
    required property AppModelPresenter app
    required property ResultsAreaPresenter resultsArea
    property string dropFolderID
    width: 680
    height: 1200
    // In the search field's place: the item with the keyboard focus.
    focus: true

    DropArea {
        objectName: "panelDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            root.app.model.uploadFiles(event.urls);
            event.accept(Qt.CopyAction);
        }
    }
    ResultsArea {
        width: root.width
        visible: !root.app.model.isHome
        app: root.app
        presenter: root.resultsArea
        dropFolderID: root.dropFolderID
        onDropFolderMarked: id => root.dropFolderID = id
    }
    ContinueView {
        width: root.width
        visible: root.app.model.isHome && root.app.model.homeView === AppModel.ContinueWork
        app: root.app
        presenter: root.resultsArea
        dropFolderID: root.dropFolderID
        onDropFolderMarked: id => root.dropFolderID = id
    }
}
)";

const QString loadMore = AppModel::loadMoreRowID;
const QString browser = AppModel::browserSearchRowID;

// A drawn row's flag, read from the row view inside the list's entry.
bool flag(QQuickItem *entry, const char *name)
{
    QQuickItem *row = firstShown(entry, [&](QQuickItem *item) { return item->property(name).isValid(); });
    return row && row->property(name).toBool();
}

SearchResult file(const QString &id, const QString &mimeType = QStringLiteral("application/pdf"))
{
    SearchResult result = page({id}).results.first();
    result.mimeType = mimeType;
    result.canDownload = true;
    return result;
}

SearchPage pageOf(const QList<SearchResult> &results, std::optional<QString> next = std::nullopt)
{
    SearchPage shown;
    shown.results = results;
    shown.nextPageToken = std::move(next);
    return shown;
}

QStringList names(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("r%1").arg(i));
    return ids;
}

} // namespace

class ResultsListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void drawnRowsAreTheSelectableRows_data();
    void drawnRowsAreTheSelectableRows();
    void selectedRowIsScrolledIntoView();
    void dropOnRow_data();
    void dropOnRow();
    void lateLeaveKeepsTheNextRowMarked();
    void menuRunsItsCommandInsideTheWindow_data();
    void menuRunsItsCommandInsideTheWindow();
    void rowWithoutCommandsOpensNoMenu();

private:
    // Shows the arrangement named in the table; false when the model did not get there.
    bool arrange(const QString &name);
    // The rows drawn in the results area or the Continue tab, top to bottom, by their ids.
    QList<QQuickItem *> drawnEntries() const;
    QStringList drawn() const;
    static QString idOf(QQuickItem *entry);
    QQuickItem *entry(const QString &id) const;
    QQuickItem *listView() const;
    void settle();
    QPoint centre(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Drags `count` files to `at`, enter or move; drops them there when `drops`.
    void dragTo(QPoint at, int count, bool entering, bool drops = false);
    QObject *menu() const;

    std::unique_ptr<ModelHarness> m_harness;
    std::unique_ptr<WindowPresenters> m_presenters;
    ViewWindow m_view;
    std::unique_ptr<QMimeData> m_dragged;
    QTemporaryDir m_dir;
};

void ResultsListTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The rows lay out without a warning from their views.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(qrc|file):.*\\.qml")));
    // One window and one engine for all: the views are compiled once.
    QVERIFY2(m_view.open(view, QSize(680, 1200)), qPrintable(m_view.errors()));
    QVERIFY2(m_view.activate(), qPrintable(m_view.errors()));
}

void ResultsListTest::cleanupTestCase()
{
    m_view.close();
}

void ResultsListTest::init()
{
    m_harness = std::make_unique<ModelHarness>();
    m_presenters = std::make_unique<WindowPresenters>(m_harness->model.get());
    QVERIFY2(m_view.make(m_presenters->properties({"app", "resultsArea"})), qPrintable(m_view.errors()));
    QVERIFY2(m_view.activate(), qPrintable(m_view.errors()));
}

void ResultsListTest::cleanup()
{
    m_dragged.reset();
    m_view.clear();
    m_presenters.reset();
    m_harness.reset();
}

void ResultsListTest::settle()
{
    m_view.settle();
}

bool ResultsListTest::arrange(const QString &name)
{
    ModelHarness &h = *m_harness;
    const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    if (name.startsWith(QLatin1String("continue"))) {
        const bool empty = name.contains(QLatin1String("empty"));
        const bool more = name.contains(QLatin1String("more"));
        if (!h.startSignedIn(
                page(empty ? QStringList() : three, more ? std::optional(QStringLiteral("n")) : std::nullopt)))
            return false;
        h.model->setHomeView(AppModel::HomeView::ContinueWork);
        return true;
    }
    if (!h.startSignedIn())
        return false;
    if (name == QLatin1String("results"))
        return h.show(QStringLiteral("plan"), page(three));
    if (name == QLatin1String("results with Load More"))
        return h.show(QStringLiteral("plan"), page(three, QStringLiteral("n")));
    if (name == QLatin1String("empty page with Load More")) {
        // The name search finds nothing and the model tries the file text: nothing there either.
        const auto before = h.search->searches.size();
        auto *call = h.type(QStringLiteral("plan"));
        if (!call)
            return false;
        call->resolve(page({}, QStringLiteral("n")));
        auto *fallback = h.searchCall(before + 1);
        if (!fallback)
            return false;
        fallback->resolve(page({}, QStringLiteral("n")));
        return ModelHarness::eventually([&] { return h.model->status().kind == AppModel::SearchStatusKind::Loaded; });
    }
    if (name == QLatin1String("new search over the shown rows")) {
        if (!h.show(QStringLiteral("plan"), page(three)))
            return false;
        return h.type(QStringLiteral("plans")) != nullptr &&
               h.model->status().kind == AppModel::SearchStatusKind::Searching;
    }
    if (name == QLatin1String("failed search")) {
        auto *call = h.type(QStringLiteral("plan"));
        if (!call)
            return false;
        call->fail(DriveSearchError::offline());
        return ModelHarness::eventually([&] { return h.model->status().kind == AppModel::SearchStatusKind::Failed; });
    }
    return false;
}

QString ResultsListTest::idOf(QQuickItem *entry)
{
    if (entry->objectName() == QLatin1String("loadMoreRow"))
        return loadMore;
    if (entry->objectName() == QLatin1String("browserSearchRow"))
        return browser;
    return entry->property("rowID").toString();
}

QList<QQuickItem *> ResultsListTest::drawnEntries() const
{
    QList<QQuickItem *> found;
    collectShown(
        m_view.root(),
        [](QQuickItem *item) {
            const QString name = item->objectName();
            return name == QLatin1String("resultRow") || name == QLatin1String("loadMoreRow") ||
                   name == QLatin1String("browserSearchRow");
        },
        found);
    std::ranges::sort(found, {}, [](QQuickItem *item) { return item->mapToScene(QPointF()).y(); });
    return found;
}

QStringList ResultsListTest::drawn() const
{
    QStringList ids;
    for (QQuickItem *item : drawnEntries())
        ids.append(idOf(item));
    return ids;
}

QQuickItem *ResultsListTest::entry(const QString &id) const
{
    for (QQuickItem *item : drawnEntries()) {
        if (idOf(item) == id)
            return item;
    }
    return nullptr;
}

QQuickItem *ResultsListTest::listView() const
{
    return firstShown(m_view.root(), [](QQuickItem *item) {
        return item->objectName() == QLatin1String("resultsListView") && item->height() > 0;
    });
}

void ResultsListTest::dragTo(QPoint at, int count, bool entering, bool drops)
{
    if (!m_dragged) {
        m_dragged = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (int i = 1; i <= count; ++i)
            urls.append(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("photo%1.png").arg(i))));
        m_dragged->setUrls(urls);
    }
    dragFiles(m_view.window(), at, m_dragged.get(), entering, drops);
}

QObject *ResultsListTest::menu() const
{
    return m_view.root()->findChild<QObject *>(QStringLiteral("resultMenu"));
}

void ResultsListTest::drawnRowsAreTheSelectableRows_data()
{
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("results") << "results" << QStringList{"a", "b", "c", browser};
    QTest::newRow("results with Load More")
        << "results with Load More" << QStringList{"a", "b", "c", loadMore, browser};
    QTest::newRow("empty page with Load More: the message and the browser row")
        << "empty page with Load More" << QStringList{browser};
    QTest::newRow("new search over the shown rows")
        << "new search over the shown rows" << QStringList{"a", "b", "c", browser};
    QTest::newRow("failed search: no rows, no browser row") << "failed search" << QStringList();
    QTest::newRow("Continue tab") << "continue" << QStringList{"a", "b", "c", browser};
    QTest::newRow("Continue tab with Load More") << "continue, more" << QStringList{"a", "b", "c", loadMore, browser};
    QTest::newRow("Continue tab without recent files") << "continue, empty" << QStringList();
}

void ResultsListTest::drawnRowsAreTheSelectableRows()
{
    QFETCH(QString, arrangement);
    QFETCH(QStringList, rows);
    QVERIFY(arrange(arrangement));
    settle();

    QCOMPARE(drawn(), rows);
    QCOMPARE(m_harness->model->selectableRows(), rows);
    // Return falls on a drawn row, marked as such; none when nothing is drawn.
    const QString target = m_harness->model->returnTarget().value_or(QString());
    QVERIFY(target.isEmpty() || rows.contains(target));
    for (QQuickItem *item : drawnEntries()) {
        if (idOf(item) != loadMore)
            QCOMPARE(flag(item, "isReturnTarget"), idOf(item) == target);
    }

    // Down walks the drawn rows one by one and stays on the last; the selected row is never the
    // return target as well.
    for (int step = 0; step < rows.size() + 2; ++step) {
        const bool moved = m_harness->model->moveSelection(1);
        QCOMPARE(moved, !rows.isEmpty());
        if (rows.isEmpty())
            break;
        const QString expected = rows.at(std::min<qsizetype>(step, rows.size() - 1));
        QCOMPARE(m_harness->model->selection().value_or(QString()), expected);
        for (QQuickItem *item : drawnEntries()) {
            QCOMPARE(flag(item, "isSelected"), idOf(item) == expected);
            QVERIFY(!flag(item, "isReturnTarget"));
        }
        QCOMPARE(m_harness->model->returnTarget().value_or(QString()), expected);
    }
}

void ResultsListTest::selectedRowIsScrolledIntoView()
{
    ModelHarness &h = *m_harness;
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), page(names(30), QStringLiteral("n"))));
    settle();
    QQuickItem *list = listView();
    QVERIFY(list);
    QCOMPARE(list->height(), 388.0); // five rows and the space around them in the compact window
    const auto inView = [&](const QString &id) {
        QQuickItem *row = entry(id);
        if (!row)
            return false;
        const QRectF place = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        return place.top() >= 0 && place.bottom() <= list->height();
    };
    QVERIFY(!inView(QStringLiteral("r25")));

    // Far down, then to the last rows, then back up: each time the row is whole in the view.
    for (const QString &id : {QStringLiteral("r25"), loadMore, browser, QStringLiteral("r3")}) {
        h.model->setSelection(id);
        settle();
        QVERIFY2(inView(id), qPrintable(id));
    }
    // Down from the last result reaches Load More, which is scrolled in as well.
    h.model->setSelection(QStringLiteral("r29"));
    QVERIFY(h.model->moveSelection(1));
    settle();
    QVERIFY(inView(loadMore));

    // A click on the Load More row in view asks for the next page.
    const auto searches = h.search->searches.size();
    QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, centre(entry(loadMore)));
    QVERIFY(ModelHarness::eventually([&] { return h.search->searches.size() > searches; }));
    QVERIFY(h.model->isLoadingMore());

    // A selection cleared moves nothing.
    const double at = list->property("contentY").toDouble();
    h.model->setSelection(std::nullopt);
    settle();
    QCOMPARE(list->property("contentY").toDouble(), at);
}

void ResultsListTest::dropOnRow_data()
{
    addDropCases();
}

void ResultsListTest::dropOnRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, folderID);
    QFETCH(QString, folderName);

    ModelHarness &h = *m_harness;
    const SearchResult row = asDropKind(file(QStringLiteral("d")), kind);
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), pageOf({file(QStringLiteral("a")), row})));
    settle();
    QQuickItem *target = entry(QStringLiteral("d"));
    QVERIFY(target);
    QQuickItem *panelDrop = m_view.root()->findChild<QQuickItem *>(QStringLiteral("panelDrop"));
    QVERIFY(panelDrop);

    // While the files are over the row: the row shows where they go, or they stay with the
    // window's own target.
    dragTo(centre(target), 3, true);
    QCOMPARE(m_view.root()->property("dropFolderID").toString(), folderID.isEmpty() ? QString() : QStringLiteral("d"));
    QCOMPARE(flag(target, "isDropTarget"), !folderID.isEmpty());
    QCOMPARE(panelDrop->property("containsDrag").toBool(), folderID.isEmpty());

    // One drop, one call with every file in order.
    const int requests = h.windowRequests;
    dragTo(centre(target), 3, false, true);
    QCOMPARE(h.windowRequests, requests + 1);
    const auto &items = h.model->uploads()->items();
    QCOMPARE(items.size(), 3);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).name, QStringLiteral("photo%1.png").arg(i + 1));
        QCOMPARE(items.at(i).destination, folderID.isEmpty() ? UploadQueue::Destination::myDrive()
                                                             : UploadQueue::Destination::folder(folderID, folderName));
    }
    QCOMPARE(m_view.root()->property("dropFolderID").toString(), QString());
}

void ResultsListTest::lateLeaveKeepsTheNextRowMarked()
{
    ModelHarness &h = *m_harness;
    SearchResult a = file(QStringLiteral("a"), QString(SearchResult::folderMimeType));
    SearchResult b = file(QStringLiteral("b"), QString(SearchResult::folderMimeType));
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), pageOf({a, b})));
    settle();
    const auto mark = [&] { return m_view.root()->property("dropFolderID").toString(); };

    dragTo(centre(entry(QStringLiteral("a"))), 1, true);
    QCOMPARE(mark(), QStringLiteral("a"));
    dragTo(centre(entry(QStringLiteral("b"))), 1, false);
    QCOMPARE(mark(), QStringLiteral("b"));
    QVERIFY(flag(entry(QStringLiteral("b")), "isDropTarget"));
    QVERIFY(!flag(entry(QStringLiteral("a")), "isDropTarget"));

    // Row a's leave reported late, after b's enter: b stays marked.
    QQuickItem *dropA = firstShown(entry(QStringLiteral("a")), [](QQuickItem *item) {
        return item->metaObject()->indexOfSignal("exited()") >= 0 && item->property("folderID").isValid();
    });
    QVERIFY(dropA);
    QVERIFY(QMetaObject::invokeMethod(dropA, "exited"));
    QCOMPARE(mark(), QStringLiteral("b"));
    QVERIFY(flag(entry(QStringLiteral("b")), "isDropTarget"));

    // The drag leaves the window: b's own leave clears it.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_view.window(), &leave);
    QCOMPARE(mark(), QString());
    QVERIFY(h.model->uploads()->items().isEmpty());
}

void ResultsListTest::menuRunsItsCommandInsideTheWindow_data()
{
    addMenuCases();
}

void ResultsListTest::menuRunsItsCommandInsideTheWindow()
{
    QFETCH(bool, downloading);
    QFETCH(QStringList, titles);
    QFETCH(QString, chosen);

    ModelHarness &h = *m_harness;
    const SearchResult b = file(QStringLiteral("b"));
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), pageOf({file(QStringLiteral("a")), b})));
    if (downloading)
        h.model->download(b, false);
    settle();
    QQuickItem *field = m_view.window()->activeFocusItem();
    QCOMPARE(field, m_view.root());
    const int windows = int(QGuiApplication::topLevelWindows().size());

    QTest::mouseClick(m_view.window(), Qt::RightButton, {}, centre(entry(QStringLiteral("b"))));
    QObject *shown = menu();
    QVERIFY(shown);
    QTRY_VERIFY(shown->property("opened").toBool());
    // Drawn in the window, which keeps the keyboard focus: nothing for the window's controller to
    // take for a focus loss.
    QCOMPARE(int(QGuiApplication::topLevelWindows().size()), windows);
    QCOMPARE(QGuiApplication::focusWindow(), m_view.window());
    QVERIFY(m_view.window()->isActive());
    // Opening selects nothing and opens nothing.
    QCOMPARE(h.model->selection(), std::nullopt);
    QVERIFY(h.opened.isEmpty());

    QCOMPARE(menuTitles(shown), titles);
    QQuickItem *choice = menuEntry(shown, chosen);
    QVERIFY(choice);
    settle();
    QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, centre(choice));
    QTRY_VERIFY(!shown->property("visible").toBool());
    // The focus is back where it was.
    QTRY_COMPARE(m_view.window()->activeFocusItem(), field);

    verifyMenuCommand(h, b, chosen);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!h.model->downloads()->contains(QStringLiteral("a")));
}

void ResultsListTest::rowWithoutCommandsOpensNoMenu()
{
    ModelHarness &h = *m_harness;
    SearchResult doc = file(QStringLiteral("g"), QStringLiteral("application/vnd.google-apps.document"));
    doc.webViewURL.reset();
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), pageOf({doc})));
    settle();
    QTest::mouseClick(m_view.window(), Qt::RightButton, {}, centre(entry(QStringLiteral("g"))));
    settle();
    QObject *shown = menu();
    QVERIFY(!shown || !shown->property("visible").toBool());
    // A left click opens the row (and selects it).
    QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, centre(entry(QStringLiteral("g"))));
    QCOMPARE(h.model->selection().value_or(QString()), QStringLiteral("g"));
}

QTEST_MAIN(ResultsListTest)
#include "tst_results_list.moc"
