// The keyboard and menu model of the search window: the selection and how it moves, the actions of
// a result row, what Return does, opening a file, copying its link, the quick actions and the work
// done each time the window shows.

#include "Model/AppModel.h"

#include "Async/Sleep.h"
#include "Model/ModelLog.h"

#include <algorithm>

namespace Pondwick {

namespace {

// Ended upload rows stay at least this long after they ended.
constexpr qint64 endedUploadsKept = 600; // seconds

// The two prefixes let a file ID and a quick action ID share one list of entries without being
// mistaken for each other. They exist only inside moveSelectionInStart and are taken off again
// before a selection is set.
const QLatin1String fileEntry{"file:"};
const QLatin1String actionEntry{"action:"};

} // namespace

void AppModel::setCopiedLinkID(std::optional<QString> id)
{
    update(m_copiedLinkID, std::move(id), &AppModel::copiedLinkIDChanged);
}

// The pointer leads into the list behind results(), so it must not be used after anything that may
// change that list. Callers that go on to act on the result copy it first.
const SearchResult *AppModel::resultWithID(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    const auto &shown = results();
    const auto found = std::ranges::find_if(shown, [&](const SearchResult &r) { return r.id == *id; });
    return found == shown.end() ? nullptr : &*found;
}

// Without a selection, Return falls back to the first selectable row, but only for loaded results
// outside the home view. The ID may also name the load-more or browser-search row, so
// openSelection tests for those before it looks for a result.
std::optional<QString> AppModel::returnTarget() const
{
    if (m_selection)
        return m_selection;
    if (m_status.kind != SearchStatusKind::Loaded || isHome())
        return std::nullopt;
    const QStringList rows = selectableRows();
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QList<AppModel::RowAction> AppModel::rowActions(const SearchResult &result) const
{
    return rowActions(result, m_downloads->contains(result.id));
}

// Open comes first and is unconditional, so the list is never empty and index 0 is a valid
// fallback. A recorded download keeps the Download action even when the result itself offers no
// target.
QList<AppModel::RowAction> AppModel::rowActions(const SearchResult &result, bool hasDownloadState)
{
    QList<RowAction> actions{RowAction::Open};
    if (result.webViewURL)
        actions.append(RowAction::CopyLink);
    if (result.downloadTarget() || hasDownloadState)
        actions.append(RowAction::Download);
    return actions;
}

QList<AppModel::RowAction> AppModel::selectionRowActions() const
{
    if (m_account != Account::SignedIn)
        return {};
    const SearchResult *selected = resultWithID(m_selection);
    return selected ? rowActions(*selected) : QList<RowAction>();
}

// Judges the row Return would act on, so it can be true with nothing selected.
// selectionHasDownloadAction looks at the explicit selection alone, and also accepts a recorded
// download.
bool AppModel::canDownloadSelection() const
{
    const SearchResult *target = resultWithID(returnTarget());
    return m_account == Account::SignedIn && target && target->downloadTarget();
}

bool AppModel::canCopySelectionLink() const
{
    const SearchResult *target = resultWithID(returnTarget());
    return m_account == Account::SignedIn && target && target->webViewURL;
}

bool AppModel::selectionHasDownloadAction() const
{
    const SearchResult *selected = resultWithID(m_selection);
    return m_account == Account::SignedIn && selected &&
           (selected->downloadTarget() || m_downloads->contains(selected->id));
}

// Moves by a number of rows within the given list. When handled is false nothing moved and the
// selection comes back as it was.
AppModel::Step AppModel::step(const std::optional<QString> &from, int by, const QStringList &rows)
{
    if (rows.isEmpty())
        return {false, from};
    // No selection and a selection that has left the list are treated alike: moving down enters at
    // the first row, whatever the distance, and moving up is not handled.
    const qsizetype at = from ? rows.indexOf(*from) : -1;
    if (at < 0)
        return by >= 1 ? Step{true, rows.first()} : Step{false, from};
    // With five rows, index 3 moved by 4 gives 7 and stops at 4, while index 1 moved by -3 gives
    // -2, which clears the selection and still counts as handled.
    const qsizetype next = at + by;
    if (next < 0)
        return {true, std::nullopt};
    return {true, rows.at(std::min(next, rows.size() - 1))};
}

bool AppModel::moveSelection(int by)
{
    if (isHome()) {
        if (m_homeView == HomeView::Start)
            return moveSelectionInStart(by);
        if (m_homeView == HomeView::Upload)
            return false; // nothing to select
    }
    const Step moved = step(m_selection, by, selectableRows());
    if (!moved.handled)
        return false;
    // The note goes even when the selection was already on the last row and stays there, because
    // that move counts as handled.
    setOpenNote(std::nullopt);
    setSelection(moved.selection);
    return true;
}

bool AppModel::moveSelectionInStart(int by)
{
    const auto recent = mostRecentFile();
    QStringList entries;
    if (recent)
        entries.append(fileEntry + recent->id);
    for (const auto &action : QuickAction::all())
        entries.append(actionEntry + action.id);

    // A selected recent file takes precedence over a selected action. If neither applies, the step
    // starts from no position.
    std::optional<QString> current;
    if (recent && m_selection == recent->id)
        current = fileEntry + recent->id;
    else if (m_actionSelection)
        current = actionEntry + *m_actionSelection;

    const Step moved = step(current, by, entries);
    if (!moved.handled)
        return false;
    setOpenNote(std::nullopt);
    if (!moved.selection) {
        setSelection(std::nullopt);
        // File and action selections are kept exclusive here: each branch clears the one it does
        // not set. A file entry exists only when there is a recent file, so reading recent below
        // is valid.
        setActionSelection(std::nullopt);
    } else if (moved.selection->startsWith(fileEntry)) {
        setActionSelection(std::nullopt);
        setSelection(recent->id);
    } else {
        setSelection(std::nullopt);
        setActionSelection(moved.selection->mid(actionEntry.size()));
    }
    return true;
}

bool AppModel::moveRowAction(int by)
{
    const QList<RowAction> actions = selectionRowActions();
    if (actions.size() < 2)
        return false;
    // The remembered action may not exist for this row and then counts as Open. With Download
    // remembered and only Open and CopyLink on offer, a move by 1 lands on CopyLink. The ends do
    // not wrap, unlike in moveHomeView.
    const qsizetype at = std::max<qsizetype>(actions.indexOf(m_rowAction), 0);
    setRowAction(actions.at(std::clamp<qsizetype>(at + by, 0, actions.size() - 1)));
    return true;
}

void AppModel::moveHomeView(int by)
{
    constexpr int tabs = 3; // start, continueWork, upload
    const int at = static_cast<int>(m_homeView);
    // The remainder of a negative number is negative in C++, hence the added tabs: from 0 by -1
    // gives -1, then 2, the last view. The casts need the HomeView values to run from 0 to 2.
    setHomeView(static_cast<HomeView>(((at + by) % tabs + tabs) % tabs));
}

// The order of the tests matters: a selected quick action, then the upload view, the two special
// rows, a result, and last a new search. An action ID that matches no quick action falls through
// to the later tests.
void AppModel::openSelection()
{
    if (isHome() && m_homeView == HomeView::Start && m_actionSelection) {
        const auto &actions = QuickAction::all();
        const auto action =
            std::ranges::find_if(actions, [&](const QuickAction &a) { return a.id == *m_actionSelection; });
        if (action != actions.end()) {
            run(*action);
            return;
        }
    }
    if (isHome() && m_homeView == HomeView::Upload) {
        chooseFilesToUpload();
        return;
    }
    const auto target = returnTarget();
    if (target == loadMoreRowID) {
        loadMore();
        return;
    }
    // Returns even when no results are loaded, so that Return on this row never starts a new
    // search instead.
    if (target == browserSearchRowID) {
        if (m_status.kind == SearchStatusKind::Loaded)
            continueInBrowser();
        return;
    }
    if (const SearchResult *found = resultWithID(target)) {
        const SearchResult result = *found; // the actions may change the list
        // The chosen row action counts only for an explicitly selected row. A first row reached
        // through the fallback is opened, and is not made the selection.
        const bool selected = m_selection == result.id;
        if (selected && m_rowAction == RowAction::Download && selectionHasDownloadAction())
            downloadAction(result);
        else if (selected && m_rowAction == RowAction::CopyLink)
            copyLink(result);
        else
            open(result, m_selection.has_value());
        return;
    }
    // Nothing to act on: the search again, unless one runs or the start view shows.
    if (m_status.kind != SearchStatusKind::Searching && !isHome())
        scheduleSearch(false, true);
}

void AppModel::open(const SearchResult &result, bool selects)
{
    if (selects)
        setSelection(result.id);
    if (!result.webViewURL) {
        setOpenNote(QStringLiteral("Google Drive gave no link for “") + result.name +
                    QStringLiteral("”, so the app cannot open it."));
        return;
    }
    openLink(*result.webViewURL, "file", QStringLiteral("The browser did not open the link."));
}

void AppModel::copyLink(const SearchResult &result)
{
    if (!result.webViewURL) {
        setOpenNote(QStringLiteral("Google Drive gave no link for “") + result.name + QStringLiteral("”."));
        return;
    }
    m_platform.copyText(result.webViewURL->toString(QUrl::FullyEncoded));
    setOpenNote(std::nullopt);
    qCInfo(searchLog, "copied: kind=link");
    setCopiedLinkID(result.id);
    m_tasks.spawn([this, id = result.id](std::stop_token token) { return endCopiedLink(id, std::move(token)); });
}

QCoro::Task<void> AppModel::endCopiedLink(QString id, std::stop_token token)
{
    // A later copy of another row keeps its own time.
    const bool shown =
        co_await pauseFor(m_platform.sleep, copiedMarkShown, token); // not inside the condition: GCC 12 mishandles that
    // The pause result is tested first, so a stopped pause leaves the model's members untouched.
    if (shown && m_copiedLinkID == id)
        setCopiedLinkID(std::nullopt);
}

void AppModel::open(const QString &resultID, bool selects)
{
    if (const SearchResult *found = resultWithID(resultID))
        open(SearchResult(*found), selects); // a copy: the action may change the list
}

void AppModel::copyLink(const QString &resultID)
{
    if (const SearchResult *found = resultWithID(resultID))
        copyLink(SearchResult(*found));
}

void AppModel::copySelectionLink()
{
    if (const SearchResult *target = resultWithID(returnTarget()))
        copyLink(SearchResult(*target));
}

void AppModel::run(const QuickAction &action)
{
    setActionSelection(action.id);
    openLink(action.url, "action", QStringLiteral("The browser did not open the link."));
}

void AppModel::run(const QString &actionID)
{
    const auto &actions = QuickAction::all();
    const auto action = std::ranges::find_if(actions, [&](const QuickAction &a) { return a.id == actionID; });
    if (action != actions.end())
        run(*action);
}

// Focus is requested and ended uploads are tidied on each call. The rest runs only when the window
// was hidden before, so a repeated call keeps the current view and selection.
void AppModel::panelDidShow()
{
    ++m_focusRequest;
    notify(&AppModel::focusRequestChanged);
    // The cut-off is the earlier of ten minutes ago and the last hiding. Hidden 12 minutes ago, it
    // is that moment; hidden 2 minutes ago, it is ten minutes ago.
    if (m_panelHiddenAt)
        m_uploads->clearEnded(std::min(m_platform.now().addSecs(-endedUploadsKept), *m_panelHiddenAt));
    if (m_isPanelShown)
        return;
    m_isPanelShown = true;
    setHomeView(HomeView::Start);
    setActionSelection(std::nullopt);
    setSelection(std::nullopt);
    retryFailedSearch(QStringLiteral("reopen"));
    if (isHome()) {
        scheduleSearch(false, false); // the cached recent files at once, then reloaded
    } else if (m_currentRequest && m_currentRequest->mode == SearchMode::Name &&
               m_currentRequest->nameOrder != m_settings->nameOrder()) {
        scheduleSearch(false, true); // the order changed while the window was hidden
    }
}

} // namespace Pondwick
