/*
 * Checks the hint, position and text functions behind the quick action, browser search and
 * load-more rows, with one data table for each kind of row. Qt Test runs a _data slot first and
 * then calls the slot of the same name once per table row, so the columns added in one must match
 * the QFETCH names and types in the other. The functions are called without an object, so the
 * table rows share no state and can run in any order.
 */
#include "Window/Rows/ListRowPresenter.h"

#include <QtTest>

using namespace Pondwick;

using Hint = ListRowPresenter::Hint;
using Form = Hint::Form;

// The data tables store their cells by metatype, which is how addColumn and QFETCH can carry these
// two types.
Q_DECLARE_METATYPE(Pondwick::QuickAction)
Q_DECLARE_METATYPE(Hint)

// The hints and positions of the rows that are not files.
class ListRowPresenterTest : public QObject {
    Q_OBJECT

private slots:
    void quickActions_data();
    void quickActions();
    void browserSearch_data();
    void browserSearch();
    void loadMore_data();
    void loadMore();
};

void ListRowPresenterTest::quickActions_data()
{
    QTest::addColumn<QuickAction>("action");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<int>("position");
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<QString>("accessibilityHint");
    const auto &all = QuickAction::all();
    // A copy, so changing its id leaves the shared table of actions as it was.
    QuickAction unknown = all.first();
    unknown.id = QStringLiteral("new-site");
    // The fourth action with one space added to its detail. Its id still matches, so a lookup by
    // id alone would give position 4 where 1 is expected.
    QuickAction lookalike = all.at(3);
    lookalike.detail += QStringLiteral(" ");

    QTest::newRow("first") << all.first() << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
    QTest::newRow("sixth") << all.at(5) << false << 6 << Hint{Form::keys, "Ctrl+6"} << "Shortcut: Ctrl+6";
    // Selection swaps the visible keys for "Open", but the accessibility hint goes on naming the
    // keys.
    QTest::newRow("first, selected") << all.first() << true << 1 << Hint{Form::action, "Open"} << "Shortcut: Ctrl+1";
    QTest::newRow("sixth, selected") << all.at(5) << true << 6 << Hint{Form::action, "Open"} << "Shortcut: Ctrl+6";
    // Only an action equal in every field has a place in the table.
    QTest::newRow("unknown action") << unknown << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
    QTest::newRow("differs in one field")
        << lookalike << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
}

void ListRowPresenterTest::quickActions()
{
    QFETCH(QuickAction, action);
    QFETCH(bool, isSelected);
    QFETCH(int, position);
    QFETCH(Hint, hint);
    QFETCH(QString, accessibilityHint);
    // Positions count from 1: the action at index 5 has position 6, and the same figure ends its
    // "Ctrl+6".
    QCOMPARE(ListRowPresenter::quickActionPosition(action), position);
    QCOMPARE(ListRowPresenter::quickActionHint(action, isSelected), hint);
    QCOMPARE(ListRowPresenter::quickActionAccessibilityHint(action), accessibilityHint);
}

void ListRowPresenterTest::browserSearch_data()
{
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isReturnTarget");
    QTest::addColumn<bool>("showsDivider");
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<bool>("divider");
    // Selection wins over being the return target, and it hides the divider even where one was
    // asked for.
    QTest::newRow("selected and return target") << true << true << true << Hint{Form::action, "Open"} << false;
    QTest::newRow("selected") << true << false << false << Hint{Form::action, "Open"} << false;
    QTest::newRow("return target") << false << true << true << Hint{Form::keys, "↩"} << true;
    QTest::newRow("neither") << false << false << true << Hint{Form::keys, "Ctrl+Shift+Return"} << true;
    // The divider needs both conditions: it was asked for and the row is not selected.
    QTest::newRow("neither, no divider") << false << false << false << Hint{Form::keys, "Ctrl+Shift+Return"} << false;
}

void ListRowPresenterTest::browserSearch()
{
    QFETCH(bool, isSelected);
    QFETCH(bool, isReturnTarget);
    QFETCH(bool, showsDivider);
    QFETCH(Hint, hint);
    QFETCH(bool, divider);
    QCOMPARE(ListRowPresenter::browserSearchHint(isSelected, isReturnTarget), hint);
    QCOMPARE(ListRowPresenter::browserSearchShowsDivider(showsDivider, isSelected), divider);
    // Takes no arguments, so the full shortcut is given even while the row shows "Open" or "↩".
    QCOMPARE(ListRowPresenter::browserSearchAccessibilityHint(), QStringLiteral("Shortcut: Ctrl+Shift+Return"));
}

void ListRowPresenterTest::loadMore_data()
{
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isLoading");
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("idle") << false << false << Hint{} << "Load More Results"
                          << "Load More Results";
    QTest::newRow("selected") << true << false << Hint{Form::action, "Load"} << "Load More Results"
                              << "Load More Results";
    QTest::newRow("loading") << false << true << Hint{} << "Loading…"
                             << "Loading";
    // Loading wins over selection: the "Load" hint disappears while a load is running.
    QTest::newRow("loading, selected") << true << true << Hint{} << "Loading…"
                                       << "Loading";
}

void ListRowPresenterTest::loadMore()
{
    QFETCH(bool, isSelected);
    QFETCH(bool, isLoading);
    QFETCH(Hint, hint);
    QFETCH(QString, text);
    QFETCH(QString, label);
    const QString title = QStringLiteral("Load More Results");
    QCOMPARE(ListRowPresenter::loadMoreHint(isSelected, isLoading), hint);
    QCOMPARE(ListRowPresenter::loadMoreText(title, isLoading), text);
    // The label drops the ellipsis that the visible text carries while loading.
    QCOMPARE(ListRowPresenter::loadMoreAccessibilityLabel(title, isLoading), label);
}

QTEST_GUILESS_MAIN(ListRowPresenterTest)
#include "tst_list_row_presenter.moc"
