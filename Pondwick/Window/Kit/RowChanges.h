#pragma once

#include <QAbstractListModel>
#include <QList>

namespace Pondwick {

// Tells the views of `list` that the rows for which `matches` holds changed, in `roles` (all roles
// when empty); `rows` are the list's rows in order. A view redraws only those rows.
template<typename Rows, typename Matches>
void announceRows(QAbstractListModel &list, const Rows &rows, const Matches &matches, const QList<int> &roles = {})
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (matches(rows.at(row)))
            emit list.dataChanged(list.index(int(row)), list.index(int(row)), roles);
    }
}

} // namespace Pondwick
