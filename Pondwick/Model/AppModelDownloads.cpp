// The download entry points of the rows and the menus; the runs themselves are the download queue's.

#include "Model/AppModel.h"

namespace Pondwick {

DownloadQueue::Owner AppModel::downloadOwner()
{
    DownloadQueue::Owner owner;
    owner.setNote = [this](std::optional<QString> note) { setOpenNote(std::move(note)); };
    owner.endSession = [this](const DriveSearchError &error) { fail(error); };
    owner.accessGranted = [this] { setHasDownloadAccess(true); };
    owner.needsWindow = [this] {
        if (onNeedsWindow)
            onNeedsWindow();
    };
    owner.accountEmail = [this] { return m_accountEmail; };
    return owner;
}

void AppModel::downloadAction(const SearchResult &result)
{
    const auto *state = m_downloads->state(result.id);
    if (!state || state->kind == DownloadQueue::StateKind::Failed) {
        download(result, true);
        return;
    }
    if (state->kind == DownloadQueue::StateKind::Finished) {
        setSelection(result.id);
        m_downloads->reveal(result.id);
        return;
    }
    cancelDownload(result);
}

void AppModel::downloadAction(const QString &resultID)
{
    if (const SearchResult *found = resultWithID(resultID))
        downloadAction(SearchResult(*found)); // a copy: the action may change the list
}

void AppModel::downloadSelection()
{
    const SearchResult *found = resultWithID(returnTarget());
    if (!found)
        return;
    const SearchResult result = *found;
    const auto *state = m_downloads->state(result.id);
    if (!state || state->kind == DownloadQueue::StateKind::Failed)
        download(result, m_selection.has_value()); // a set selection already names this row
    else if (state->kind == DownloadQueue::StateKind::Finished)
        m_downloads->reveal(result.id);
}

void AppModel::download(const SearchResult &result, bool selects)
{
    if (selects)
        setSelection(result.id);
    m_downloads->start(result, chooseSaveLocation);
}

void AppModel::download(const QString &resultID, bool selects)
{
    if (const SearchResult *found = resultWithID(resultID))
        download(SearchResult(*found), selects);
}

void AppModel::cancelDownload(const SearchResult &result)
{
    m_downloads->cancel(result.id);
}

// By id alone: a download goes on when a new search no longer shows its row.
void AppModel::cancelDownload(const QString &resultID)
{
    m_downloads->cancel(resultID);
}

} // namespace Pondwick
