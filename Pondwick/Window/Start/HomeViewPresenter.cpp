/*
 * Gathers what the home view's layout depends on: which view the model shows, its search status,
 * and whether the recent-file list has a row with a folder line. Signals from the model and the
 * list lead to a fresh reading, which is compared with the values kept here. One signal,
 * inputsChanged, announces any difference. The choice of top entry and its height are pure
 * functions of their arguments.
 */
#include "Window/Start/HomeViewPresenter.h"

#include <QVariantMap>

namespace Pondwick {

HomeViewPresenter::HomeViewPresenter(AppModel *model, ResultListModel *recentFile, QObject *parent)
    : QObject(parent), m_model(model)
{
    if (model) {
        connect(model, &AppModel::homeViewChanged, this, &HomeViewPresenter::readModel);
        connect(model, &AppModel::statusChanged, this, &HomeViewPresenter::readModel);
        // The signals tell only of later changes, so the present state is read once here.
        readModel();
    }
    if (recentFile)
        setRecentFile(recentFile);
}

void HomeViewPresenter::readModel()
{
    if (!m_model)
        return;
    setHomeViewValue(int(m_model->homeView()));
    setStatusValue(int(m_model->statusKind()));
}

// A recent file wins over the status: it stays on top during a search too. The placeholder shows
// only while searching without one.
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
    // An unchanged value stays silent; readModel() sets both values whichever of the model's
    // signals came.
    if (m_homeView == AppModel::HomeView(view))
        return;
    m_homeView = AppModel::HomeView(view);
    emit inputsChanged();
}

void HomeViewPresenter::setStatusValue(int status)
{
    if (m_status == AppModel::SearchStatusKind(status))
        return;
    m_status = AppModel::SearchStatusKind(status);
    emit inputsChanged();
}

// Passing null is allowed and clears the row. The former list is disconnected first, so that its
// later changes do not trigger readings of the new one.
void HomeViewPresenter::setRecentFile(ResultListModel *file)
{
    if (file == m_recentFile)
        return;
    if (m_recentFile)
        disconnect(m_recentFile, nullptr, this, nullptr);
    m_recentFile = file;
    if (file) {
        // The list announces every mark and download of its row; only whether it holds a row, and
        // whether that row has a folder line, matter here, and a change is told only when one of
        // them moved (a change told for nothing would re-run the views' bindings mid-evaluation).
        const auto read = [this] { readRecentFile(); };
        connect(file, &ResultListModel::countChanged, this, read);
        connect(file, &ResultListModel::modelReset, this, read);
        connect(file, &ResultListModel::rowsInserted, this, read);
        connect(file, &ResultListModel::rowsRemoved, this, read);
        connect(file, &ResultListModel::dataChanged, this, read);
    }
    // Announced even if both flags come out the same, because the list itself is now another one.
    readRecentFile(true);
}

// Only row 0 counts, and its folder flag is read only when the list has a row; without one both
// flags are false.
void HomeViewPresenter::readRecentFile(bool announce)
{
    const bool has = m_recentFile && m_recentFile->count() > 0;
    const bool hasFolder =
        has && m_recentFile->data(m_recentFile->index(0), ResultListModel::ShowsPathLineRole).toBool();
    if (!announce && has == m_hasRecentFile && hasFolder == m_recentFileHasFolder)
        return;
    m_hasRecentFile = has;
    m_recentFileHasFolder = hasFolder;
    emit inputsChanged();
}

} // namespace Pondwick
