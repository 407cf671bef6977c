#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QSignalSpy>

namespace Pondwick::Test {

// Records the first row of each dataChanged of a list model, in order.
class ChangedRows {
public:
    explicit ChangedRows(const QAbstractItemModel *model) : m_spy(model, &QAbstractItemModel::dataChanged) {}

    QList<int> rows() const
    {
        QList<int> rows;
        for (const QList<QVariant> &signal : m_spy)
            rows.append(signal.at(0).toModelIndex().row());
        return rows;
    }

private:
    QSignalSpy m_spy;
};

} // namespace Pondwick::Test
