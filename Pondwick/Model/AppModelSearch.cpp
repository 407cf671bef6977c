// The search: query, mode and file type into Drive searches; recent files for the blank query; next
// pages; retries after the network or the window comes back.

#include "Model/AppModel.h"

#include "Async/Settled.h"
#include "Async/Sleep.h"
#include "Drive/DriveWebSearch.h"
#include "Model/AppLinks.h"
#include "Model/ModelLog.h"

#include <algorithm>

namespace Pondwick {

namespace {

// Turns the query, mode and file type into Drive searches and puts their pages into the model's
// state. The setters lead to scheduleSearch, which cancels the running search, raises the
// generation, then loads recent files, clears the results or spawns runSearch. Each search
// coroutine carries a ticket taken at its start and checks it after the service answers, so an
// outdated page is not shown. First pages land through showPage, which also stores the request
// that loadMore continues from.
constexpr std::chrono::milliseconds typingPause{300};
constexpr int searchPageSize = 50;
constexpr int recentFilesPageSize = 20;

const char *text(bool value)
{
    return value ? "true" : "false";
}

} // namespace

void AppModel::setQuery(const QString &query)
{
    if (!update(m_query, query, &AppModel::queryChanged))
        return;
    if (m_modeSwitchedAutomatically) {
        // Editing the text ends the automatic switch to indexed text, without a search of its own.
        m_modeSwitchedAutomatically = false;
        // With this flag up, setMode changes the mode but returns before scheduling. Without it,
        // one edit would start a search without a pause, only for the call below to cancel it.
        m_isSettingModeQuietly = true;
        setMode(SearchMode::Name);
        m_isSettingModeQuietly = false;
    }
    scheduleSearch(true, false);
}

void AppModel::setMode(SearchMode mode)
{
    if (!update(m_mode, mode, &AppModel::modeChanged) || m_isSettingModeQuietly)
        return;
    // A mode chosen by the user is no longer an automatic one, so later edits of the query keep
    // it.
    m_modeSwitchedAutomatically = false;
    scheduleSearch(false, false);
}

void AppModel::setFileType(FileTypeFilter fileType)
{
    if (update(m_fileType, fileType, &AppModel::fileTypeChanged))
        scheduleSearch(false, false);
}

// `allowShortText` names the callers that accept a one-character query; every non-blank query is
// searched either way.
void AppModel::scheduleSearch(bool debounced, [[maybe_unused]] bool allowShortText)
{
    if (m_searchTask.isValid())
        m_searchTask.cancel();
    // Raised before the tasks below take their tickets: the new search holds the current
    // generation, while a next page still loading for the old rows no longer does.
    ++m_generation;
    notify(&AppModel::generationChanged);
    setOpenNote(std::nullopt);
    setActionSelection(std::nullopt);

    const QString trimmed = m_query.trimmed();
    // Blank means blank after trimming: "  " lists recent files, " a " searches for "a". Signed
    // out or without a service, the next check clears the list instead.
    if (trimmed.isEmpty() && m_account == Account::SignedIn && m_search) {
        loadRecentFiles(m_search);
        return;
    }
    if (m_account != Account::SignedIn || trimmed.isEmpty() || !m_search) {
        clearResults();
        return;
    }
    SearchRequest request;
    request.query = trimmed;
    request.mode = m_mode;
    request.fileType = m_fileType;
    request.corpus = Corpus::allDrives();
    request.nameOrder = m_settings->nameOrder();
    request.pageSize = searchPageSize;
    // The old rows are not cleared here, so resultsArea keeps showing them as a list until the new
    // page replaces them.
    setStatus(SearchStatus::searching());
    // The lambda is no coroutine itself; it passes its captures as parameters to runSearch, whose
    // frame keeps the request and the service alive across the awaits.
    setSearchTask(
        m_tasks.spawn([this, debounced, request, search = m_search, ticket = ticket()](std::stop_token token) {
            return runSearch(debounced, request, search, ticket, std::move(token));
        }));
}

QCoro::Task<void> AppModel::runSearch(bool debounced, SearchRequest request, std::shared_ptr<DriveSearchService> search,
                                      Ticket ticket, std::stop_token token)
{
    // Three keys typed 100 ms apart start three pauses of 300 ms; the first two are cancelled, and
    // one search goes out 300 ms after the last key.
    if (debounced) {
        // A newer search stops this one's pause.
        const bool paused = co_await pauseFor(m_platform.sleep, typingPause, token);
        if (!paused)
            co_return;
    }
    if (token.stop_requested())
        co_return;

    auto started = m_platform.elapsed();
    const auto [page, error] = co_await settled(search->search(request, token));
    // Checked before the error is looked at, so a search that was cancelled or overtaken neither
    // shows a page nor reports a failure.
    if (token.stop_requested() || !holds(ticket))
        co_return;
    if (!page) {
        fail(DriveSearchError::from(error));
        co_return;
    }
    logSearch(request, page->results.size(), *page, started, false);
    // Only an empty page of a Name search goes on to the second search; an empty page in another
    // mode is shown as it is.
    if (request.mode != SearchMode::Name || !page->results.isEmpty()) {
        showPage(*page, request, false);
        co_return;
    }

    // Nothing by name: the same words in the files' text.
    SearchRequest fallback = request;
    fallback.mode = SearchMode::IndexedText;
    started = m_platform.elapsed();
    const auto [textPage, textError] = co_await settled(search->search(fallback, token));
    if (token.stop_requested() || !holds(ticket))
        co_return;
    if (!textPage) {
        fail(DriveSearchError::from(textError));
        co_return;
    }
    logSearch(fallback, textPage->results.size(), *textPage, started, true);
    // Stores the fallback as the current request, so further pages continue the text search and
    // not the name search that found nothing.
    showPage(*textPage, fallback, true);
    // Quietly again: a plain setMode would search anew for the page just shown. The mode changes
    // even when the text search found nothing either.
    m_isSettingModeQuietly = true;
    setMode(SearchMode::IndexedText);
    m_isSettingModeQuietly = false;
    // Lets setQuery return to Name on the next edit: if "abc" fell back to text, "abcd" is tried
    // by name first.
    m_modeSwitchedAutomatically = true;
}

void AppModel::loadRecentFiles(std::shared_ptr<DriveSearchService> search)
{
    const SearchRequest request = SearchRequest::recentlyOpened(recentFilesPageSize);
    // A page kept from an earlier visit appears at once and is refreshed behind the scenes; only
    // the first load shows the searching state.
    if (m_recentFiles)
        showPage(*m_recentFiles, request, false);
    else
        setStatus(SearchStatus::searching());
    setSearchTask(m_tasks.spawn([this, request, search = std::move(search), ticket = ticket()](std::stop_token token) {
        return runRecentFiles(request, search, ticket, std::move(token));
    }));
}

QCoro::Task<void> AppModel::runRecentFiles(SearchRequest request, std::shared_ptr<DriveSearchService> search,
                                           Ticket ticket, std::stop_token token)
{
    const auto started = m_platform.elapsed();
    const auto [page, error] = co_await settled(search->search(request, token));
    if (token.stop_requested() || !holds(ticket))
        co_return;
    if (!page) {
        if (!m_recentFiles) // a cached page stays on screen without a word
            fail(DriveSearchError::from(error));
        co_return;
    }
    logSearch(request, page->results.size(), *page, started, false);
    m_recentFiles = *page;
    // A file the user selected while the list reloaded stays selected while it is still listed.
    const auto selected = m_selection;
    // showPage clears the selection, so it is read before this call and put back after it.
    showPage(*page, request, false);
    if (selected && std::ranges::any_of(page->results, [&](const SearchResult &r) { return r.id == *selected; }))
        setSelection(selected);
}

// Replaces everything known about the previous page. The status comes last, so whoever reacts to
// Loaded finds rows, token and request already in place.
void AppModel::showPage(const SearchPage &page, const SearchRequest &request, bool fallsBack)
{
    setResults(page.results);
    setNextPageToken(page.nextPageToken);
    setHasMoreResults(page.nextPageToken.has_value());
    setIncompleteSearch(page.incompleteSearch);
    setSearchedFileText(fallsBack);
    setCurrentRequest(request);
    setSelection(std::nullopt);
    setStatus(SearchStatus::loaded());
}

// Also reached from the download queue through its endSession hook. An error that ends the session
// signs the model out; the others become a failed status, which retryFailedSearch may pick up
// later.
void AppModel::fail(const DriveSearchError &error)
{
    if (error.endsSession()) {
        clearResults();
        endAccountSession();
        setAccount(Account::SignedOut);
        setSignInError(DriveSearchError::authorizationExpired()); // the signed-out view says it expired
    } else {
        setStatus(SearchStatus::failed(error));
        // Only such a search is retried when the network comes back; the desktop's network backend
        // is loaded then, not at start, where it costs memory and nothing uses it.
        if (error.isTemporary())
            watchNetwork();
    }
    qCCritical(searchLog, "search failed: %s", qUtf8Printable(logText(error)));
}

void AppModel::logSearch(const SearchRequest &request, qsizetype count, const SearchPage &page,
                         std::chrono::nanoseconds started, bool isFallback) const
{
    const auto unopened = std::ranges::count_if(page.results, [](const SearchResult &r) { return !r.viewedByMeTime; });
    // An indexed-text search is logged with the order "google", whatever name order its request
    // carries.
    const QString order =
        request.mode == SearchMode::IndexedText ? QStringLiteral("google") : rawValue(request.nameOrder);
    const double seconds = std::chrono::duration<double>(m_platform.elapsed() - started).count();
    qCInfo(searchLog,
           "search finished: mode=%s type=%s order=%s fallback=%s unopened=%lld page=%s results=%lld more=%s "
           "incomplete=%s seconds=%.2f",
           qUtf8Printable(rawValue(request.mode)), qUtf8Printable(rawValue(request.fileType)), qUtf8Printable(order),
           text(isFallback), static_cast<long long>(unopened), request.pageToken ? "next" : "first",
           static_cast<long long>(count), text(page.nextPageToken.has_value()), text(page.incompleteSearch), seconds);
}

void AppModel::loadMore()
{
    if (!m_search || !m_currentRequest || !m_nextPageToken || m_isLoadingMore)
        return;
    // Built from the request behind the shown page, not from m_query, because the page token
    // continues that request.
    SearchRequest request = *m_currentRequest;
    request.pageToken = m_nextPageToken;
    setIsLoadingMore(true);
    // Not the search task: a newer search leaves it running and only drops its page.
    m_tasks.spawn([this, request, search = m_search, ticket = ticket()](std::stop_token token) {
        return runLoadMore(request, search, ticket, std::move(token));
    });
}

QCoro::Task<void> AppModel::runLoadMore(SearchRequest request, std::shared_ptr<DriveSearchService> search,
                                        Ticket ticket, std::stop_token token)
{
    const auto started = m_platform.elapsed();
    const auto [page, error] = co_await settled(search->search(request, token));
    if (token.stop_requested())
        co_return; // the model is gone

    if (page && holds(ticket)) {
        // Rows already listed are skipped: with A and B shown, a page of B and C adds only C.
        QSet<QString> shown;
        for (const auto &result : results())
            shown.insert(result.id);
        QList<SearchResult> added;
        for (const auto &result : page->results) {
            if (!shown.contains(result.id))
                added.append(result);
        }
        appendResults(added);
        setNextPageToken(page->nextPageToken);
        setHasMoreResults(page->nextPageToken.has_value());
        // Stays true once one page of the list was incomplete, even if later pages are complete.
        setIncompleteSearch(m_incompleteSearch || page->incompleteSearch);
        logSearch(request, page->results.size(), *page, started, false);
        // The selection moves from Load More to the first new row. If the page added none, it goes
        // to the last selectable row, worked out after the setters above, so Load More counts only
        // if there is still a next page.
        if (m_selection == loadMoreRowID) {
            if (!added.isEmpty()) {
                setSelection(added.first().id);
            } else {
                const QStringList rows = selectableRows();
                setSelection(rows.isEmpty() ? std::nullopt : std::optional(rows.last()));
            }
        }
    } else if (!page && holds(ticket)) {
        const DriveSearchError driveError = DriveSearchError::from(error);
        // The token no longer works, so no retry of this page can succeed; the new search carries
        // no token.
        if (driveError.kind() == DriveSearchError::Kind::invalidPageToken)
            scheduleSearch(false, true); // the search again from its first page
        else
            fail(driveError);
    }
    // Also reached when the page was dropped as outdated; otherwise loadMore would refuse every
    // later call.
    setIsLoadingMore(false);
}

bool AppModel::isHome() const
{
    return m_account == Account::SignedIn && m_query.trimmed().isEmpty();
}

std::optional<SearchResult> AppModel::mostRecentFile() const
{
    // The query can be blank while the rows still belong to the previous search, so the request
    // behind them must be a recent-files one too.
    if (!isHome() || !m_currentRequest || !m_currentRequest->listsRecentlyOpened || results().isEmpty())
        return std::nullopt;
    return results().first();
}

std::optional<QUrl> AppModel::browserSearchURL() const
{
    if (m_account != Account::SignedIn)
        return std::nullopt;
    return DriveWebSearch::url(m_query, m_fileType);
}

std::optional<QUrl> AppModel::browserRowURL() const
{
    if (isHome())
        return m_homeView == HomeView::ContinueWork ? std::optional(AppLinks::googleDriveRecent()) : std::nullopt;
    return browserSearchURL();
}

bool AppModel::showsBrowserSearchRow() const
{
    if (!browserRowURL())
        return false;
    // The row stays during a search that still shows old rows, and goes away when the search
    // fails.
    return m_status.kind == SearchStatusKind::Loaded ||
           (m_status.kind == SearchStatusKind::Searching && !results().isEmpty());
}

// Depends on its three arguments alone. Old rows win over the placeholder while searching, but a
// failure hides them.
AppModel::ResultsArea AppModel::resultsArea(SearchStatusKind status, bool empty, bool home)
{
    switch (status) {
    case SearchStatusKind::Failed:
        return ResultsArea::Failed;
    case SearchStatusKind::Loaded:
        if (empty)
            return home ? ResultsArea::NoRecentFiles : ResultsArea::NoMatches;
        return ResultsArea::List;
    case SearchStatusKind::Searching:
        return empty ? ResultsArea::Placeholder : ResultsArea::List;
    case SearchStatusKind::Idle:
        break;
    }
    return home ? ResultsArea::Placeholder : ResultsArea::List;
}

AppModel::ResultsArea AppModel::resultsArea() const
{
    return resultsArea(m_status.kind, results().isEmpty(), isHome());
}

// The order is that of the list: results, Load More, browser row. runLoadMore relies on it when it
// takes the last entry.
QStringList AppModel::selectableRows() const
{
    if (isHome() && m_homeView != HomeView::ContinueWork)
        return {};
    QStringList rows;
    switch (resultsArea()) {
    case ResultsArea::List:
        // Two more for Load More and the browser row: 50 results reserve 52.
        rows.reserve(results().size() + 2);
        for (const auto &result : results())
            rows.append(result.id);
        if (m_hasMoreResults)
            rows.append(loadMoreRowID);
        if (showsBrowserSearchRow())
            rows.append(browserSearchRowID);
        break;
    case ResultsArea::NoMatches: // the message keeps the browser row under it, never Load More
        if (showsBrowserSearchRow())
            rows.append(browserSearchRowID);
        break;
    case ResultsArea::Placeholder:
    case ResultsArea::NoRecentFiles:
    case ResultsArea::Failed:
        break;
    }
    return rows;
}

void AppModel::retryFailedSearch(const QString &reason)
{
    // Only the temporary failures: a rate limit, a server error, no network, a time-out.
    if (m_status.kind != SearchStatusKind::Failed || !m_status.error || !m_status.error->isTemporary())
        return;
    qCInfo(searchLog, "search retried: after=%s", qUtf8Printable(reason));
    // Starts from the first page with the present query, even if it was a next page that failed.
    scheduleSearch(false, true);
}

} // namespace Pondwick
