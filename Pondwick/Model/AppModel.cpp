/*
 * Keeps the account's life cycle and the setters through which the model's state changes. Most
 * setters pass through update(), which stores a differing value and calls notify(); that emits the
 * signal and then rereads the derived properties. The saved sign-in check, the sign-in and the
 * account lookup are coroutines holding a Ticket from their start, and after each await they check
 * the stop token and the account epoch before writing state. Sign-out raises that epoch first, so
 * answers still under way are dropped, and then empties what was fetched.
 */
#include "Model/AppModel.h"

#include "Async/Settled.h"
#include "Async/Sleep.h"
#include "Model/AccessScopes.h"
#include "Model/ErrorMessages.h"
#include "Model/ModelLog.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <time.h>

namespace Pondwick {

namespace {

// Counts on while the computer sleeps, unlike the steady clock.
std::chrono::nanoseconds bootClock()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // The sum is in nanoseconds, so no fraction is lost: 12 s and 500,000,000 ns give
    // 12,500,000,000 ns. The count starts at boot, so use it for differences, not as a time of
    // day.
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Fills the empty hooks so that the model can call them without a check. Reachability is left as
// given, because watchNetwork() copes with its absence.
AppModelPlatform withDefaults(AppModelPlatform platform)
{
    if (!platform.now)
        platform.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!platform.elapsed)
        platform.elapsed = bootClock;
    if (!platform.sleep)
        platform.sleep = sleepFor;
    if (!platform.copyText)
        platform.copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    if (!platform.fileAccess)
        platform.fileAccess = std::make_shared<FileAccess>();
    return platform;
}

// A caller can pass an empty std::function in place of the environment's own default, and calling
// an empty one throws.
template<typename F> F orDefault(F hook, F fallback)
{
    return hook ? std::move(hook) : std::move(fallback);
}

} // namespace

AppModel::AppModel(AppEnvironment environment, AppSettings *settings, Platform platform, QObject *parent)
    : QObject(parent), m_settings(settings), m_auth(std::move(environment.auth)),
      m_search(std::move(environment.search)),
      m_openURL(orDefault(std::move(environment.openURL), AppEnvironment::OpenURL(AppEnvironment::openInBrowser))),
      m_fetchAccountEmail(orDefault(std::move(environment.accountEmail),
                                    AppEnvironment::AccountEmailLookup(AppEnvironment::noAccountEmail))),
      m_platform(withDefaults(std::move(platform)))
{
    m_folderPaths = new FolderPaths(m_search, this);
    connect(m_folderPaths, &FolderPaths::pathChanged, this, [this] { notify(&AppModel::pathsChanged); });
    connect(m_folderPaths, &FolderPaths::cleared, this, [this] { notify(&AppModel::pathsChanged); });
    // Here and below the stored members are read, not the parameters: platform was moved from, and
    // m_platform has its defaults filled in.
    m_uploads = new UploadQueue(std::move(environment.uploads), m_platform.now, m_platform.fileAccess, this);
    m_downloads = new DownloadQueue({std::move(environment.downloads), m_auth, std::move(environment.downloadsFolder),
                                     m_fetchAccountEmail, std::move(environment.revealFile),
                                     std::move(environment.announceDownload), m_platform.elapsed},
                                    settings, downloadOwner(), this);
    // The actions of a row depend on its download state, so queue changes go through notify(),
    // which refreshes the derived properties, and are not just passed on as a signal.
    connect(m_downloads, &DownloadQueue::stateChanged, this, [this] { notify(&AppModel::downloadsChanged); });
    connect(m_downloads, &DownloadQueue::cleared, this, [this] { notify(&AppModel::downloadsChanged); });
    installUploadAccess();
    // Reads each derived property once for its starting value, so the queues and folder paths must
    // exist by now. It also has to precede setAccount(), whose change would otherwise refresh
    // nothing.
    deriveProperties();
    if (!m_auth) {
        setAccount(Account::MissingConfiguration);
        return;
    }
    // The ticket is taken now, not when the task first runs, so a sign-out in between already
    // makes it stale.
    m_tasks.spawn([this, auth = m_auth, ticket = ticket()](std::stop_token token) {
        return checkSavedSignIn(auth, ticket, std::move(token));
    });
}

AppModel::~AppModel()
{
    // Requests the stop while the members still exist; the coroutines hold a plain pointer to the
    // model and rely on the token to tell them not to use it.
    m_tasks.cancelAll();
}

// These getters run again after each notify(), so they should be cheap and change no state. Their
// signals go out in the order listed here.
void AppModel::deriveProperties()
{
    derive(&AppModel::isHome, &AppModel::isHomeChanged);
    derive(&AppModel::mostRecentFile, &AppModel::mostRecentFileChanged);
    derive(&AppModel::showsBrowserSearchRow, &AppModel::showsBrowserSearchRowChanged);
    derive(&AppModel::returnTarget, &AppModel::returnTargetChanged);
    derive(&AppModel::selectionRowActions, &AppModel::selectionRowActionsChanged);
    derive(&AppModel::canDownloadSelection, &AppModel::canDownloadSelectionChanged);
    derive(&AppModel::canCopySelectionLink, &AppModel::canCopySelectionLinkChanged);
    derive(&AppModel::canContinueInBrowser, &AppModel::canContinueInBrowserChanged);
}

void AppModel::notify(Signal changed)
{
    // The field is already stored when the signal goes out, but derived signals follow later. If a
    // handler changes state again, the nested call announces the derived changes and the outer one
    // finds them up to date.
    emit(this->*changed)();
    refreshDerived();
}

void AppModel::refreshDerived()
{
    // Handlers run inside this loop, so nothing may be added to m_derived once the constructor is
    // done.
    for (const auto &refresh : m_derived)
        refresh();
}

void AppModel::setAccount(Account account)
{
    update(m_account, account, &AppModel::accountChanged);
}

void AppModel::setStatus(SearchStatus status)
{
    update(m_status, std::move(status), &AppModel::statusChanged);
}

void AppModel::setResults(QList<SearchResult> results)
{
    if (results == m_results)
        return;
    m_results = std::move(results);
    notify(&AppModel::resultsChanged);
}

void AppModel::appendResults(const QList<SearchResult> &results)
{
    m_results.append(results);
    notify(&AppModel::resultsChanged);
}

void AppModel::setHasMoreResults(bool hasMore)
{
    update(m_hasMoreResults, hasMore, &AppModel::hasMoreResultsChanged);
}

void AppModel::setIncompleteSearch(bool incomplete)
{
    update(m_incompleteSearch, incomplete, &AppModel::incompleteSearchChanged);
}

void AppModel::setSearchedFileText(bool searched)
{
    update(m_searchedFileText, searched, &AppModel::searchedFileTextChanged);
}

void AppModel::setIsLoadingMore(bool loading)
{
    update(m_isLoadingMore, loading, &AppModel::isLoadingMoreChanged);
}

void AppModel::setSignInError(std::optional<DriveSearchError> error)
{
    update(m_signInError, std::move(error), &AppModel::signInErrorChanged);
}

void AppModel::setOpenNote(std::optional<QString> note)
{
    update(m_openNote, std::move(note), &AppModel::openNoteChanged);
}

void AppModel::setAccountEmail(std::optional<QString> email)
{
    update(m_accountEmail, std::move(email), &AppModel::accountEmailChanged);
}

void AppModel::setHasDownloadAccess(std::optional<bool> access)
{
    // None means not known yet, while false means the granted scopes lack the access. Sign-out
    // goes back to none.
    update(m_hasDownloadAccess, access, &AppModel::hasDownloadAccessChanged);
}

void AppModel::setHasUploadAccess(std::optional<bool> access)
{
    update(m_hasUploadAccess, access, &AppModel::hasUploadAccessChanged);
}

void AppModel::setSelection(std::optional<QString> selection)
{
    // Only a real change resets the action: selecting the same row again keeps CopyLink, for
    // instance, while moving to another row returns to Open. Views hear of the selection before
    // the action.
    if (update(m_selection, std::move(selection), &AppModel::selectionChanged) && m_rowAction != RowAction::Open)
        setRowAction(RowAction::Open);
}

void AppModel::setRowAction(RowAction action)
{
    update(m_rowAction, action, &AppModel::rowActionChanged);
}

void AppModel::setActionSelection(std::optional<QString> selection)
{
    update(m_actionSelection, std::move(selection), &AppModel::actionSelectionChanged);
}

void AppModel::setPanelPresented(bool presented)
{
    update(m_panelPresented, presented, &AppModel::panelPresentedChanged);
}

void AppModel::setHomeView(HomeView view)
{
    // Choosing the tab already shown ends here and keeps the selection and the note.
    if (!update(m_homeView, view, &AppModel::homeViewChanged))
        return;
    setSelection(std::nullopt);
    setActionSelection(std::nullopt);
    setOpenNote(std::nullopt);
}

void AppModel::setSearchTask(TaskHandle task)
{
    update(m_searchTask, std::move(task), &AppModel::searchTaskChanged);
}

void AppModel::setNextPageToken(std::optional<QString> token)
{
    update(m_nextPageToken, std::move(token), &AppModel::nextPageTokenChanged);
}

void AppModel::setCurrentRequest(std::optional<SearchRequest> request)
{
    update(m_currentRequest, std::move(request), &AppModel::currentRequestChanged);
}

QCoro::Task<void> AppModel::checkSavedSignIn(std::shared_ptr<AuthManaging> auth, Ticket ticket, std::stop_token token)
{
    const auto saved = co_await settled(auth->hasSavedSignIn());
    // The token is tested first, since holdsAccount() reads the model and must not run once that
    // is gone. Just the account half of the ticket counts: a newer search must not discard this
    // answer.
    if (token.stop_requested() || !holdsAccount(ticket))
        co_return; // gone, or signed out while the keyring answered
    // An unreadable keyring counts as no saved sign-in.
    setAccount(saved.value.value_or(false) ? Account::SignedIn : Account::SignedOut);
    if (m_account == Account::SignedIn)
        scheduleSearch(false, false);
}

void AppModel::signIn()
{
    // Starts from SignedOut alone, so a second call during a running sign-in does nothing. The
    // state changes before the task is spawned, which closes that gap at once.
    if (!m_auth || m_account != Account::SignedOut)
        return;
    setAccount(Account::SigningIn);
    setSignInError(std::nullopt);
    m_tasks.spawn([this, auth = m_auth, ticket = ticket()](std::stop_token token) {
        return runSignIn(auth, ticket, std::move(token));
    });
}

QCoro::Task<void> AppModel::runSignIn(std::shared_ptr<AuthManaging> auth, Ticket ticket, std::stop_token token)
{
    const auto [error] = co_await settled(auth->signIn(std::nullopt, std::nullopt, token));
    // A sign-in that ends after sign-out belongs to the session sign-out ended.
    if (token.stop_requested() || !holdsAccount(ticket))
        co_return;
    if (!error) {
        setAccount(Account::SignedIn);
        qCInfo(searchLog, "sign-in succeeded");
        if (onNeedsWindow)
            onNeedsWindow();
        scheduleSearch(false, false);
        co_return;
    }
    // Set before the kind of error is looked at, so a cancelled sign-in can be tried again just
    // like a failed one; a cancelled one shows no error.
    setAccount(Account::SignedOut);
    if (isCancellation(error))
        co_return;
    setSignInError(DriveSearchError::from(error));
    qCCritical(
        searchLog, "sign-in failed: %s",
        qUtf8Printable(QStringLiteral("Optional(PondwickKit.DriveSearchError.%1)").arg(logText(*m_signInError))));
    if (onNeedsWindow)
        onNeedsWindow();
}

void AppModel::cancelSignIn()
{
    if (!m_auth || m_account != Account::SigningIn)
        return;
    // The running sign-in then ends by cancellation, which returns the account to signed out.
    m_auth->cancelSignIn();
}

void AppModel::signOut()
{
    if (!m_auth)
        return;
    // Comes first because the steps below cancel work and send signals; with the epoch already
    // raised, an answer arriving meanwhile fails its ticket check. A sign-in still running is
    // dropped the same way.
    endAccountSession();
    clearResults();
    m_downloads->cancelAll();
    // The ids are collected before cancelling, because cancel() may change the list that the loop
    // walks.
    QList<QUuid> active;
    for (const auto &item : m_uploads->items()) {
        if (item.state.isActive())
            active.append(item.id);
    }
    for (const auto &id : active)
        m_uploads->cancel(id);
    m_folderPaths->clear(); // the requested folders went with the session
    setAccountEmail(std::nullopt);
    setHasDownloadAccess(std::nullopt);
    setHasUploadAccess(std::nullopt);
    setAccount(Account::SignedOut);
    setSignInError(std::nullopt);
    // Not owned by the model: forgetting the saved sign-in must finish even when the model ends.
    spawn([resolver = m_folderPaths->resolver(), auth = m_auth](std::stop_token) {
        return finishSignOut(resolver, auth);
    });
}

// Static and given its own shared pointers, so it never touches the model, which may end during
// the wait. The resolver is reset before the await, so its folders are forgotten even if the
// sign-out is slow or fails.
QCoro::Task<void> AppModel::finishSignOut(std::shared_ptr<FolderPathResolver> resolver,
                                          std::shared_ptr<AuthManaging> auth)
{
    if (resolver)
        resolver->reset();
    co_await auth->signOut();
    qCInfo(searchLog, "signed out");
}

void AppModel::endAccountSession()
{
    // A ticket from epoch 2 no longer matches once this reads 3. The account state is left alone
    // here; the caller sets it.
    ++m_accountEpoch;
    // The next account must never see this one's files.
    m_recentFiles.reset();
    m_downloads->endSession();
    // The folder lookups still running are dropped now: their folders must be asked for again.
    m_folderPaths->endSession();
}

void AppModel::loadAccountDetails()
{
    if (m_account != Account::SignedIn || !m_auth)
        return;
    m_tasks.spawn([this, lookup = m_fetchAccountEmail, auth = m_auth, ticket = ticket()](std::stop_token token) {
        return readAccountDetails(lookup, auth, ticket, std::move(token));
    });
}

// The lookup and the manager are taken by value, so the coroutine's frame keeps them alive across
// both awaits.
QCoro::Task<void> AppModel::readAccountDetails(AppEnvironment::AccountEmailLookup lookup,
                                               std::shared_ptr<AuthManaging> auth, Ticket ticket, std::stop_token token)
{
    const auto email = co_await settled(lookup(token));
    if (token.stop_requested() || !holdsAccount(ticket))
        co_return;
    setAccountEmail(email.value.value_or(std::nullopt)); // no address when it cannot be had

    // A failed or empty answer leaves the access flags as they are.
    const auto granted = co_await settled(auth->grantedScopes(token));
    // A failed call leaves granted.value empty, and an answer without scopes leaves the inner
    // optional empty. Both must hold something before the double dereference below.
    if (token.stop_requested() || !holdsAccount(ticket) || !granted.value || !*granted.value)
        co_return;
    const QSet<QString> &scopes = **granted.value;
    // A set that is present but empty does count, and turns both flags false. With just the
    // metadata and file scopes granted, download access is false and upload access true.
    setHasDownloadAccess(scopes.contains(GoogleOAuthConfig::readOnlyScope));
    setHasUploadAccess(scopes.contains(GoogleOAuthConfig::fileScope) || scopes.contains(fullDriveScope));
}

void AppModel::panelDidHide()
{
    m_panelHiddenAt = m_platform.now();
    m_isPanelShown = false;
}

void AppModel::clearResults()
{
    // Cancels the running search before emptying the list, so that it does not fill the list
    // again. The query text stays as typed.
    if (m_searchTask.isValid())
        m_searchTask.cancel();
    setResults({});
    setNextPageToken(std::nullopt);
    setHasMoreResults(false);
    setIncompleteSearch(false);
    setSearchedFileText(false);
    setCurrentRequest(std::nullopt);
    setSelection(std::nullopt);
    // Set last, so a view that hears of the idle status finds the list and the paging state
    // already empty.
    setStatus(SearchStatus::idle());
}

void AppModel::watchNetwork()
{
    // The flag is raised before the attempt, so the watch is started at most once, even when that
    // start fails.
    if (std::exchange(m_isWatchingNetwork, true))
        return;
    // The QPointer becomes null when the model is destroyed, so a late report does nothing.
    // Without a reachability object the result is false and start() is not called.
    const bool reporting =
        m_platform.reachability && m_platform.reachability->start([model = QPointer<AppModel>(this)](bool usable) {
            if (model)
                model->networkReported(usable);
        });
    if (!reporting)
        qCInfo(searchLog, "network watch unavailable: failed searches are not retried on reconnect");
}

void AppModel::networkReported(bool usable)
{
    if (!usable) {
        m_isOnline = false;
        return;
    }
    // The model begins as online, so a first usable report is no reconnect. The reports usable,
    // unusable, usable, usable cause one retry, at the third.
    const bool wasOnline = std::exchange(m_isOnline, true);
    if (!wasOnline)
        retryFailedSearch(QStringLiteral("reconnect"));
}

} // namespace Pondwick
