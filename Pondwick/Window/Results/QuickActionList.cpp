/*
 * Presents the fixed set of quick actions as a flat list model whose one changing input is the
 * selected id. Each read of data passes the action and its selected flag through ListRowRules, and
 * most of the drawn values come out of the resulting look. A new selection therefore needs no
 * stored row state, just an announcement of the rows it touches.
 */
#include "Window/Results/QuickActionList.h"

#include "Window/Kit/RowChanges.h"
#include "Window/Rows/ListRowRules.h"

namespace Pondwick {

void QuickActionList::setSelection(const QString &id)
{
    if (m_selection == id)
        return;
    // Swapped before the announcement so that views reading data in response see the new
    // selection. With nothing selected before, the old id is empty and the row now chosen is the
    // one that matters.
    const QString before = std::exchange(m_selection, id);
    // Only the rows that were or are now selected change.
    announceRows(*this, QuickAction::all(),
                 [&](const QuickAction &action) { return action.id == before || action.id == id; });
    emit selectionChanged();
}

int QuickActionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(QuickAction::all().size());
}

QVariant QuickActionList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuickAction &action = QuickAction::all().at(index.row());
    // An empty selection means none, so it is ruled out before ids are compared.
    const bool selected = !m_selection.isEmpty() && action.id == m_selection;
    const ListRowRules::Look look = ListRowRules::quickAction(action, selected);
    switch (Role(role)) {
    case ActionIDRole:
        return action.id;
    case TitleRole:
        return look.text;
    case DetailRole:
        return look.secondLine;
    case SymbolRole:
        return action.symbol;
    case TileRole:
        return action.tile;
    case GlyphRole:
        return action.glyph;
    case IsSelectedRole:
        return selected;
    case HighlightRole:
        return look.highlight;
    case ShowsActionHintRole:
        // The hint has one form at a time, so at most one of the two hint flags is true, and both
        // are false for any other form.
        return look.hint.form == ListRowRules::Hint::Form::action;
    case ShowsKeyHintRole:
        return look.hint.form == ListRowRules::Hint::Form::keys;
    case HintTextRole:
        return look.hint.text;
    case AccessibleNameRole:
        return look.accessibleName;
    case AccessibleDescriptionRole:
        return look.accessibleDescription;
    }
    return {};
}

QHash<int, QByteArray> QuickActionList::roleNames() const
{
    return {{ActionIDRole, "actionID"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {SymbolRole, "symbol"},
            {TileRole, "tile"},
            {GlyphRole, "glyph"},
            {IsSelectedRole, "isSelected"},
            {HighlightRole, "restingHighlight"},
            {ShowsActionHintRole, "showsActionHint"},
            {ShowsKeyHintRole, "showsKeyHint"},
            {HintTextRole, "hintText"},
            {AccessibleNameRole, "accessibleName"},
            {AccessibleDescriptionRole, "accessibleDescription"}};
}

} // namespace Pondwick
