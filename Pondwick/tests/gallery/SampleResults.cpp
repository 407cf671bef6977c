/*
 * Rebuilds the complete row list from the QML records whenever a sample property or the current
 * time changes. Each row joins a converted record with the marks derived from the shared
 * properties, and the base model receives the finished list.
 */
#include "SampleResults.h"

#include "SampleRecords.h"

namespace Pondwick::Gallery {

SampleResults::SampleResults(QObject *parent) : ResultListModel(parent)
{
    connect(this, &SampleResults::samplesChanged, this, &SampleResults::rebuild);
    connect(this, &ResultListModel::nowChanged, this, &SampleResults::rebuild);
}

void SampleResults::setRows(const QVariantList &rows)
{
    m_rows = rows;
    emit samplesChanged();
}

void SampleResults::rebuild()
{
    QList<RowState> states;
    for (const QVariant &record : std::as_const(m_rows)) {
        RowState state;
        state.result = SampleRecords::searchResult(record);
        state.folders = SampleRecords::folderPath(SampleRecords::field(record, "folderPath"));
        state.download = SampleRecords::downloadState(SampleRecords::field(record, "downloadState"));
        const QString &id = state.result.id;
        // An empty id never counts as a match, so rows without one stay unmarked.
        state.isSelected = !id.isEmpty() && id == m_selection;
        // A return target shows only while nothing is selected.
        state.isReturnTarget = m_selection.isEmpty() && !id.isEmpty() && id == m_returnTarget;
        state.linkCopied = !id.isEmpty() && id == m_copiedLinkID;
        state.showsOpenedTime = m_showsOpenedTime;
        state.rowAction = AppModel::RowAction(m_rowAction);
        state.now = now();
        states.append(state);
    }
    // Qualified because this class's own setRows() hides the base one and takes records.
    ResultListModel::setRows(states);
}

} // namespace Pondwick::Gallery
