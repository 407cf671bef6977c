/*
 * Checks the texts, heights and area choices behind the results list as plain function calls, with
 * no model, window or QML. Inputs and expected values sit in data tables, and each test body makes
 * its calls for one table row at a time. The last test chains two steps: the area worked out from
 * search status, emptiness and tab is then used to build the message shown there. The tests share
 * no state, so their order does not matter.
 */
#include "Window/Results/ResultsPresenter.h"

#include <QtTest>

using namespace Pondwick;
using Status = AppModel::SearchStatusKind;
using Area = AppModel::ResultsArea;

class ResultsPresentersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once per table row. Renaming
    // one without the other leaves the test without its rows.
    void listHeight_data();
    void listHeight();
    void noMatchesDetail_data();
    void noMatchesDetail();
    void browserSearchDetail_data();
    void browserSearchDetail();
    void resultsArea_data();
    void resultsArea();
};

void ResultsPresentersTest::listHeight_data()
{
    // QFETCH looks columns up by these names, and the streamed values must have the column's exact
    // type, so the heights are written as 426.0 and not 426.
    QTest::addColumn<int>("results");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<bool>("browserRow");
    QTest::addColumn<double>("maxListHeight");
    QTest::addColumn<double>("height");

    // The expected heights fit 76 per result, 58 for the browser row, 52 for Load More and 8
    // around them: here 3 × 76 + 58 + 8 = 294.
    QTest::newRow("three results and the browser row") << 3 << false << true << 426.0 << 294.0;
    // The cap is a whole number of result rows plus the 8: 426 has room for five, so 5 × 76 + 8 =
    // 388. With 700 it is nine, 9 × 76 + 8 = 692.
    QTest::newRow("twenty with more pages, compact: the cap") << 20 << true << true << 426.0 << 388.0;
    QTest::newRow("twenty with more pages, large view") << 20 << true << true << 700.0 << 692.0;
    QTest::newRow("five rows fill the cap exactly") << 5 << false << false << 426.0 << 388.0;
    // Five results and Load More need 380 + 52 + 8 = 440, over the maximum of 426, so the height
    // falls back to the five-row cap of 388.
    QTest::newRow("the Load More row past the cap") << 5 << true << false << 426.0 << 388.0;
    // Three results with both extra rows need 228 + 52 + 58 + 8 = 346, which is under the cap and
    // so is used unrounded.
    QTest::newRow("four rows and both special rows fit") << 3 << true << true << 426.0 << 346.0;
    QTest::newRow("the browser row alone") << 0 << false << true << 426.0 << 66.0;
    // These two rows pin the rounding edge: six rows need 6 × 76 + 8 = 464, so a maximum of 463
    // gives five rows and 464 gives six.
    QTest::newRow("a maximum between whole rows rounds down") << 10 << false << false << 463.0 << 388.0;
    QTest::newRow("a maximum of exactly six rows") << 10 << false << false << 464.0 << 464.0;
}

void ResultsPresentersTest::listHeight()
{
    QFETCH(int, results);
    QFETCH(bool, hasMore);
    QFETCH(bool, browserRow);
    QFETCH(double, maxListHeight);
    QFETCH(double, height);
    QCOMPARE(ResultsPresenter::listHeight(results, hasMore, browserRow, maxListHeight), height);
}

void ResultsPresentersTest::noMatchesDetail_data()
{
    QTest::addColumn<FileTypeFilter>("type");
    QTest::addColumn<bool>("searchedFileText");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QString>("detail");

    const QString nameHint =
        QStringLiteral("Name search does not match text in the middle of a word. Press Tab to try All text.");
    const QString fileText = QStringLiteral(
        "No file name or file text matches. Check the spelling. Search does not find text in the middle of a word.");
    const QString notIndexed = QStringLiteral("Google Drive does not index the content of every file type.");
    QTest::newRow("name mode") << FileTypeFilter::All << false << SearchMode::Name << nameHint;
    QTest::newRow("text mode") << FileTypeFilter::All << false << SearchMode::IndexedText << notIndexed;
    QTest::newRow("the file text was searched too") << FileTypeFilter::All << true << SearchMode::Name << fileText;
    QTest::newRow("file text wins over the mode") << FileTypeFilter::All << true << SearchMode::IndexedText << fileText;
    // A type filter other than All decides the text first, then whether file text was searched,
    // and the mode only last. This row sets all three, so a changed order of checks shows up here.
    QTest::newRow("the type wins over file text")
        << FileTypeFilter::Pdfs << true << SearchMode::IndexedText
        << QStringLiteral("No PDFs match. Choose All to search every file type.");
    QTest::newRow("docs") << FileTypeFilter::Docs << false << SearchMode::Name
                          << QStringLiteral("No Docs match. Choose All to search every file type.");
    QTest::newRow("folders") << FileTypeFilter::Folders << false << SearchMode::Name
                             << QStringLiteral("No Folders match. Choose All to search every file type.");
}

void ResultsPresentersTest::noMatchesDetail()
{
    QFETCH(FileTypeFilter, type);
    QFETCH(bool, searchedFileText);
    QFETCH(SearchMode, mode);
    QFETCH(QString, detail);
    QCOMPARE(ResultsPresenter::noMatchesDetail(type, searchedFileText, mode), detail);
}

void ResultsPresentersTest::browserSearchDetail_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<QString>("query");
    QTest::addColumn<FileTypeFilter>("type");
    QTest::addColumn<QString>("detail");

    const QString recent = QStringLiteral("Every file you opened, on Google Drive's Recent page");
    QTest::newRow("all types") << false << "budget" << FileTypeFilter::All << QStringLiteral("“budget”");
    // Only the ends of the query are trimmed, the line break included. The type's label follows
    // the quoted query, and is left out for All.
    QTest::newRow("a type, spaces and a line break trimmed")
        << false << "  budget \n"
        << FileTypeFilter::Sheets << QStringLiteral("“budget”  ·  Sheets");
    QTest::newRow("inner spaces kept") << false << " team budget " << FileTypeFilter::Pdfs
                                       << QStringLiteral("“team budget”  ·  PDFs");
    QTest::newRow("start view") << true << "" << FileTypeFilter::All << recent;
    // On the start view neither the query nor the type reaches the text: Docs gives the same
    // sentence as All.
    QTest::newRow("start view whatever the type") << true << "" << FileTypeFilter::Docs << recent;
}

void ResultsPresentersTest::browserSearchDetail()
{
    QFETCH(bool, home);
    QFETCH(QString, query);
    QFETCH(FileTypeFilter, type);
    QFETCH(QString, detail);
    QCOMPARE(ResultsPresenter::browserSearchDetail(home, query, type), detail);
}

void ResultsPresentersTest::resultsArea_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("home"); // the Continue tab
    QTest::addColumn<Area>("area");
    QTest::addColumn<QString>("title"); // of the message; empty for none

    const QString failed = QStringLiteral("Search failed");
    const QString recentFailed = QStringLiteral("Recent files did not load");
    // One status and emptiness pair with the outcome for both tabs side by side. They differ when
    // loaded and empty, in the title of a failure, and when idle, where the Continue tab shows the
    // placeholder even over rows. A failure replaces the rows on both tabs.
    const struct {
        const char *name;
        Status status;
        bool empty;
        Area search;
        QString searchTitle;
        Area continueTab;
        QString continueTitle;
    } cases[] = {
        {"loaded, empty", Status::Loaded, true, Area::NoMatches, "No matches", Area::NoRecentFiles, "No recent files"},
        {"loaded, rows", Status::Loaded, false, Area::List, "", Area::List, ""},
        {"searching, empty", Status::Searching, true, Area::Placeholder, "", Area::Placeholder, ""},
        {"searching over rows", Status::Searching, false, Area::List, "", Area::List, ""},
        {"failed, empty", Status::Failed, true, Area::Failed, failed, Area::Failed, recentFailed},
        {"failed over rows", Status::Failed, false, Area::Failed, failed, Area::Failed, recentFailed},
        {"idle, empty", Status::Idle, true, Area::List, "", Area::Placeholder, ""},
        {"idle, rows", Status::Idle, false, Area::List, "", Area::Placeholder, ""},
    };
    for (const auto &c : cases) {
        // The prefix keeps the two rows made from one case apart in the test output; addRow
        // formats the name printf-style, which newRow does not.
        QTest::addRow("search: %s", c.name) << c.status << c.empty << false << c.search << c.searchTitle;
        QTest::addRow("continue: %s", c.name) << c.status << c.empty << true << c.continueTab << c.continueTitle;
    }
}

void ResultsPresentersTest::resultsArea()
{
    QFETCH(Status, status);
    QFETCH(bool, empty);
    QFETCH(bool, home);
    QFETCH(Area, area);
    QFETCH(QString, title);

    QCOMPARE(AppModel::resultsArea(status, empty, home), area);
    // The literals "detail" and "error" are markers: the checks below tell by them which argument
    // ended up in the message.
    const auto message = ResultsPresenter::message(area, home, QStringLiteral("detail"), QStringLiteral("error"));
    // An area without a message, such as List or Placeholder, counts as an empty title. A failed
    // QCOMPARE returns from the test, so the lines below dereference the message only after its
    // non-empty title has matched.
    QCOMPARE(message ? message->title : QString(), title);
    if (area == Area::Failed)
        QCOMPARE(message->detail, QStringLiteral("error"));
    // Compares the whole message, icon name included. The outer parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    if (area == Area::NoMatches)
        QCOMPARE(*message, (ResultsPresenter::Message{"doc.questionmark", "No matches", "detail"}));
    // The text here is fixed: neither marker may appear in it.
    if (area == Area::NoRecentFiles)
        QCOMPARE(message->detail, QStringLiteral("Files that you open in Google Drive show up here."));
}

// Runs under a QCoreApplication, without a GUI platform. A test added here that needs a window or
// QML items would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(ResultsPresentersTest)
#include "tst_results_presenters.moc"
