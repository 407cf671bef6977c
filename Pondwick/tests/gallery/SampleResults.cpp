#include "SampleResults.h"

#include "Window/Results/ResultListModel.h"

namespace Pondwick::Gallery {

void SampleResults::setRows(const QVariantList &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit countChanged();
}

int SampleResults::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
            return int(i);
    }
    return -1;
}

int SampleResults::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SampleResults::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    return m_rows.at(index.row()).toMap().value(QString::fromLatin1(ResultListModel::roles().value(role)));
}

QHash<int, QByteArray> SampleResults::roleNames() const
{
    return ResultListModel::roles();
}

} // namespace Pondwick::Gallery
