#include "Window/Start/HomeViewPresenter.h"

#include "Window/Rows/PresenterInput.h"

#include <QVariantMap>

namespace Pondwick {

HomeViewPresenter::TopEntry HomeViewPresenter::topEntry(AppModel::SearchStatusKind status, bool hasRecentFile)
{
    if (hasRecentFile)
        return TopEntry::RecentFile;
    return status == AppModel::SearchStatusKind::Searching ? TopEntry::Placeholder : TopEntry::None;
}

double HomeViewPresenter::topEntryHeight(TopEntry entry, bool recentFileHasFolder)
{
    switch (entry) {
    case TopEntry::None:
        return 0;
    case TopEntry::RecentFile:
        return recentFileHasFolder ? recentFileHeight : recentFileWithoutFolderHeight;
    case TopEntry::Placeholder:
        return placeholderHeight;
    }
    return 0;
}

void HomeViewPresenter::setHomeViewValue(int view)
{
    setInput(this, m_homeView, AppModel::HomeView(view), &HomeViewPresenter::inputsChanged);
}

void HomeViewPresenter::setStatusValue(int status)
{
    setInput(this, m_status, AppModel::SearchStatusKind(status), &HomeViewPresenter::inputsChanged);
}

void HomeViewPresenter::setRecentFile(ResultListModel *file)
{
    if (file == m_recentFile)
        return;
    if (m_recentFile)
        disconnect(m_recentFile, nullptr, this, nullptr);
    m_recentFile = file;
    if (file) {
        connect(file, &ResultListModel::countChanged, this, &HomeViewPresenter::inputsChanged);
        connect(file, &ResultListModel::modelReset, this, &HomeViewPresenter::inputsChanged);
        // Only a change of the row's file itself can move it in or out of a folder; the marks,
        // the facts and the download do not.
        connect(file, &ResultListModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    if (roles.isEmpty() || roles.contains(ResultListModel::ShowsPathLineRole))
                        emit inputsChanged();
                });
    }
    emit inputsChanged();
}

bool HomeViewPresenter::hasRecentFile() const
{
    return m_recentFile && m_recentFile->count() > 0;
}

bool HomeViewPresenter::recentFileHasFolder() const
{
    return hasRecentFile() && m_recentFile->data(m_recentFile->index(0), ResultListModel::ShowsPathLineRole).toBool();
}

} // namespace Pondwick
