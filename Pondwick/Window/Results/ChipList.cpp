/*
 * Serves one row of chips as a flat list model, built from the keys of the enumeration that the
 * kind stands for. Changing the kind replaces the rows by a model reset, while changing the
 * current value leaves them in place and announces the chips whose look differs. Selection is not
 * stored in a chip: data compares its value with m_current on each read.
 */
#include "Window/Results/ChipList.h"

#include "Window/Kit/RowChanges.h"
#include "Window/Results/ResultsPresenter.h"

#include <QMetaEnum>

namespace Pondwick {

QString ChipList::homeTitle(AppModel::HomeView view)
{
    switch (view) {
    case AppModel::HomeView::Start:
        return QStringLiteral("Start");
    case AppModel::HomeView::ContinueWork:
        return QStringLiteral("Continue");
    case AppModel::HomeView::Upload:
        return QStringLiteral("Upload");
    }
    // Reached by a number outside the enumeration, which gets an empty title.
    return {};
}

QList<ChipList::Chip> ChipList::homeChips()
{
    QList<Chip> chips;
    const QMetaEnum views = QMetaEnum::fromType<AppModel::HomeView>();
    // Keys come in declaration order, so the enumeration's order is the order on screen.
    for (int i = 0; i < views.keyCount(); ++i)
        chips.append({views.value(i), homeTitle(AppModel::HomeView(views.value(i)))});
    return chips;
}

QList<ChipList::Chip> ChipList::filterChips()
{
    QList<Chip> chips;
    const QMetaEnum types = QMetaEnum::fromType<FileTypeFilter>();
    for (int i = 0; i < types.keyCount(); ++i)
        chips.append({types.value(i), ResultsPresenter::typeTitle(FileTypeFilter(types.value(i)))});
    return chips;
}

void ChipList::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    // m_current is kept across the reset, so the new row selects whichever chip has that number.
    beginResetModel();
    m_kind = kind;
    m_chips = chips(kind);
    endResetModel();
    emit kindChanged();
}

void ChipList::setCurrent(int value)
{
    if (m_current == value)
        return;
    // The new value is stored before the rows are announced, since views read data again in
    // response. Going from 0 to 2 announces the chips with values 0 and 2; a value without a chip
    // leaves none selected.
    const int before = std::exchange(m_current, value);
    // Only the chip that was chosen and the one chosen now change.
    announceRows(*this, m_chips, [&](const Chip &chip) { return chip.value == before || chip.value == value; });
    emit currentChanged();
}

int ChipList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant ChipList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &chip = m_chips.at(index.row());
    const bool selected = chip.value == m_current;
    switch (Role(role)) {
    case ValueRole:
        return chip.value;
    case TitleRole:
        return chip.title;
    case IsSelectedRole:
        return selected;
    case TextOpacityRole:
        return textOpacity(selected);
    case FillOpacityRole:
        return fillOpacity(selected);
    }
    // Roles outside the list, such as Qt::DisplayRole, end here with an empty value.
    return {};
}

QHash<int, QByteArray> ChipList::roleNames() const
{
    return {{ValueRole, "value"},
            {TitleRole, "title"},
            {IsSelectedRole, "isSelected"},
            {TextOpacityRole, "textOpacity"},
            {FillOpacityRole, "fillOpacity"}};
}

} // namespace Pondwick
