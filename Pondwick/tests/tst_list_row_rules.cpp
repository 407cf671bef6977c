/*
 * Checks the rules that turn the state of a non-file row into its hint, texts, divider and
 * highlight, and then the list model that offers the quick actions to a view. Hints and accessible
 * texts are checked twice, from the single functions and from the combined Look, so the two ways
 * cannot drift apart. The last test moves the selection of the model by id, compares the rows
 * reported as changed, and holds the model's roles against the same rules.
 */
#include "Window/Results/QuickActionList.h"
#include "Window/Rows/ListRowRules.h"
#include "support/ChangedRows.h"

#include <QtTest>

using namespace Pondwick;

using Hint = ListRowRules::Hint;
using Form = Hint::Form;

// Needed as the cell types of the tables below; a Look is built inside the tests and is never a
// cell.
Q_DECLARE_METATYPE(Pondwick::QuickAction)
Q_DECLARE_METATYPE(Hint)

// The hints, positions and looks of the rows that are not files.
class ListRowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void quickActions_data();
    void quickActions();
    void browserSearch_data();
    void browserSearch();
    void loadMore_data();
    void loadMore();
    void quickActionList_data();
    void quickActionList();
};

void ListRowRulesTest::quickActions_data()
{
    QTest::addColumn<QuickAction>("action");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<int>("position");
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<QString>("accessibilityHint");
    const auto &all = QuickAction::all();
    QuickAction unknown = all.first();
    unknown.id = QStringLiteral("new-site");
    // Differs from the fourth action only by a trailing space in the detail, which is enough to
    // lose position 4 and fall back to 1.
    QuickAction lookalike = all.at(3);
    lookalike.detail += QStringLiteral(" ");

    QTest::newRow("first") << all.first() << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
    QTest::newRow("sixth") << all.at(5) << false << 6 << Hint{Form::keys, "Ctrl+6"} << "Shortcut: Ctrl+6";
    QTest::newRow("first, selected") << all.first() << true << 1 << Hint{Form::action, "Open"} << "Shortcut: Ctrl+1";
    QTest::newRow("sixth, selected") << all.at(5) << true << 6 << Hint{Form::action, "Open"} << "Shortcut: Ctrl+6";
    // Only an action equal in every field has a place in the table.
    QTest::newRow("unknown action") << unknown << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
    // The fallback equals the answer for the real first action, so position 1 alone does not tell
    // whether an action was found.
    QTest::newRow("differs in one field")
        << lookalike << false << 1 << Hint{Form::keys, "Ctrl+1"} << "Shortcut: Ctrl+1";
}

void ListRowRulesTest::quickActions()
{
    QFETCH(QuickAction, action);
    QFETCH(bool, isSelected);
    QFETCH(int, position);
    QFETCH(Hint, hint);
    QFETCH(QString, accessibilityHint);
    QCOMPARE(ListRowRules::quickActionPosition(action), position);
    QCOMPARE(ListRowRules::quickActionHint(action, isSelected), hint);
    QCOMPARE(ListRowRules::quickActionAccessibilityHint(action), accessibilityHint);
    const ListRowRules::Look look = ListRowRules::quickAction(action, isSelected);
    QCOMPARE(look.hint, hint);
    // The name is built from the action passed in, not from the table entry its position falls
    // back to. The changed detail of the lookalike therefore appears here with its extra space.
    QCOMPARE(look.accessibleName, action.title + QStringLiteral(", ") + action.detail);
    QCOMPARE(look.accessibleDescription, accessibilityHint);
    // Only the sign is fixed: above zero when selected, not above zero otherwise. The strength of
    // the highlight can change without touching this test.
    QCOMPARE(look.highlight > 0, isSelected);
}

void ListRowRulesTest::browserSearch_data()
{
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isReturnTarget");
    QTest::addColumn<bool>("showsDivider");
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<bool>("divider");
    QTest::newRow("selected and return target") << true << true << true << Hint{Form::action, "Open"} << false;
    // Here the divider is absent for two reasons, selection and no request; the row above shows
    // that selection alone is enough.
    QTest::newRow("selected") << true << false << false << Hint{Form::action, "Open"} << false;
    QTest::newRow("return target") << false << true << true << Hint{Form::keys, "↩"} << true;
    QTest::newRow("neither") << false << false << true << Hint{Form::keys, "Ctrl+Shift+Return"} << true;
    QTest::newRow("neither, no divider") << false << false << false << Hint{Form::keys, "Ctrl+Shift+Return"} << false;
}

void ListRowRulesTest::browserSearch()
{
    QFETCH(bool, isSelected);
    QFETCH(bool, isReturnTarget);
    QFETCH(bool, showsDivider);
    QFETCH(Hint, hint);
    QFETCH(bool, divider);
    QCOMPARE(ListRowRules::browserSearchHint(isSelected, isReturnTarget), hint);
    QCOMPARE(ListRowRules::browserSearchShowsDivider(showsDivider, isSelected), divider);
    QCOMPARE(ListRowRules::browserSearchAccessibilityHint(), QStringLiteral("Shortcut: Ctrl+Shift+Return"));
    // The title and detail are the same for every table row, so the differences in the Look come
    // from the three flags alone.
    const ListRowRules::Look look = ListRowRules::browserSearch(QStringLiteral("Continue"), QStringLiteral("“tax”"),
                                                                isSelected, isReturnTarget, showsDivider);
    QCOMPARE(look.hint, hint);
    QCOMPARE(look.divider, divider);
    QCOMPARE(look.highlight > 0, isSelected);
    // The detail comes before the keys; without one, only the keys.
    QCOMPARE(look.accessibleDescription, QStringLiteral("“tax”. Shortcut: Ctrl+Shift+Return"));
    // An empty detail must also take its ". " separator away, or the description would begin with
    // punctuation.
    QCOMPARE(ListRowRules::browserSearch(QStringLiteral("Continue"), {}, isSelected, isReturnTarget, showsDivider)
                 .accessibleDescription,
             QStringLiteral("Shortcut: Ctrl+Shift+Return"));
}

void ListRowRulesTest::loadMore_data()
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
    // With both flags set the result equals the plain loading row: no hint, whatever the
    // selection.
    QTest::newRow("loading, selected") << true << true << Hint{} << "Loading…"
                                       << "Loading";
}

void ListRowRulesTest::loadMore()
{
    QFETCH(bool, isSelected);
    QFETCH(bool, isLoading);
    QFETCH(Hint, hint);
    QFETCH(QString, text);
    QFETCH(QString, label);
    // The title is handed in and comes back unchanged while idle; during a load it is replaced as
    // a whole, not extended.
    const QString title = QStringLiteral("Load More Results");
    QCOMPARE(ListRowRules::loadMoreHint(isSelected, isLoading), hint);
    QCOMPARE(ListRowRules::loadMoreText(title, isLoading), text);
    QCOMPARE(ListRowRules::loadMoreAccessibilityLabel(title, isLoading), label);
    const ListRowRules::Look look = ListRowRules::loadMore(title, isSelected, isLoading);
    QCOMPARE(look.text, text);
    QCOMPARE(look.hint, hint);
    QCOMPARE(look.accessibleName, label);
}

void ListRowRulesTest::quickActionList_data()
{
    // Both columns hold action ids, and an empty string stands for no selection.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("now");
    // The rows that change, in order.
    QTest::addColumn<QList<int>>("changed");
    // These are model rows counted from 0, unlike the positions above that count from 1:
    // "new-sheet" is row 1.
    QTest::newRow("none to the second") << QString() << "new-sheet" << QList<int>{1};
    // Two rows need a redraw, the one that loses the selection and the one that gains it.
    // Reporting only the new one would leave "Open" standing on the old row.
    QTest::newRow("the second to the sixth") << "new-sheet" << "open-drive" << QList<int>{1, 5};
    QTest::newRow("the sixth to none") << "open-drive" << QString() << QList<int>{5};
    // The new id matches no row, so the only change is that row 0 loses its selection.
    QTest::newRow("an id not in the table") << "new-doc" << "new-site" << QList<int>{0};
}

void ListRowRulesTest::quickActionList()
{
    QFETCH(QString, before);
    QFETCH(QString, now);
    QFETCH(QList<int>, changed);

    QuickActionList list;
    list.setSelection(before);
    // Created after the first setSelection, so that the changes of reaching the starting state are
    // not counted.
    const Test::ChangedRows rows(&list);
    list.setSelection(now);
    QCOMPARE(rows.rows(), changed);

    // Each row draws its action, and only the selected one says "Open".
    const QList<QuickAction> &all = QuickAction::all();
    QCOMPARE(list.rowCount(), all.size());
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        // For an empty or unknown id this is false in every row, so the loop then expects no
        // "Open" at all.
        const bool selected = all.at(row).id == now;
        QCOMPARE(index.data(QuickActionList::ActionIDRole).toString(), all.at(row).id);
        QCOMPARE(index.data(QuickActionList::IsSelectedRole).toBool(), selected);
        QCOMPARE(index.data(QuickActionList::ShowsActionHintRole).toBool(), selected);
        // The model must give the text of the rule: with "open-drive" selected, row 5 says "Open"
        // and row 0 says "Ctrl+1".
        QCOMPARE(index.data(QuickActionList::HintTextRole).toString(),
                 ListRowRules::quickActionHint(all.at(row), selected).text);
    }
}

// The model and the rules need no window, so the tests run with a core application and without a
// display.
QTEST_GUILESS_MAIN(ListRowRulesTest)
#include "tst_list_row_rules.moc"
