// The start screen over the real app model, offscreen: the rows that Down walks are exactly the
// rows each tab draws, and a chip that is already chosen starts nothing.

#include "Window/AppModelPresenter.h"
#include "support/ModelHarness.h"
#include "support/ViewWindow.h"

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
    width: 680

    HomeView {
        width: root.width
        app: root.app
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

private:
    // Builds the view once the model is where the test wants it.
    void makeView();
    void settle() { m_view.settle(); }
    // The drawn row that shows as selected; "<none>" or "<several>" otherwise.
    QString selectedRow() const;

    std::unique_ptr<ModelHarness> m_harness;
    std::unique_ptr<AppModelPresenter> m_app;
    ViewWindow m_view;
};

void HomeViewTest::init()
{
    m_harness = std::make_unique<ModelHarness>();
    m_app = std::make_unique<AppModelPresenter>(m_harness->model.get());
}

void HomeViewTest::makeView()
{
    QVERIFY2(m_view.open(view, QSize(680, 800)), qPrintable(m_view.errors()));
    QVERIFY2(m_view.make({{"app", QVariant::fromValue(m_app.get())}}), qPrintable(m_view.errors()));
}

void HomeViewTest::cleanup()
{
    m_view.close();
    m_app.reset();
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

QTEST_MAIN(HomeViewTest)
#include "tst_home_view.moc"
