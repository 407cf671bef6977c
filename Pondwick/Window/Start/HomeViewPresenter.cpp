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

void HomeViewPresenter::setRecentFile(const QVariant &file)
{
    setInput(this, m_recentFile, file, &HomeViewPresenter::inputsChanged);
}

bool HomeViewPresenter::hasRecentFile() const
{
    return !m_recentFile.toMap().value(QStringLiteral("id")).toString().isEmpty();
}

bool HomeViewPresenter::recentFileHasFolder() const
{
    return !m_recentFile.toMap().value(QStringLiteral("parentID")).toString().isEmpty();
}

} // namespace Pondwick
