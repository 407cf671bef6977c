#pragma once

#include "Async/Sleep.h"
#include "Async/Spawn.h"
#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/FolderPathResolver.h"
#include "Drive/Models.h"
#include "Model/AppEnvironment.h"
#include "Model/AppModelPlatform.h"
#include "Model/DownloadQueue.h"
#include "Model/FolderPaths.h"
#include "Model/QuickAction.h"
#include "Model/UploadQueue.h"
#include "OAuth/AuthManaging.h"
#include "Settings/AppSettings.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pondwick {

// The program's one model: the account, the search and its results, downloads, uploads and the
// state of the search window. Views read its properties; each notifies only when its value really
// changed, except the in-place changes (a raised counter, an appended or emptied list or map), which
// always notify. Everything runs on the main thread; the model owns the tasks it starts. The values
// that QML cannot read as they are (optional texts, the result rows) reach the views through
// AppModelPresenter.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Account account READ account NOTIFY accountChanged)
    Q_PROPERTY(SearchStatusKind statusKind READ statusKind NOTIFY statusChanged)
    Q_PROPERTY(bool hasMoreResults READ hasMoreResults NOTIFY hasMoreResultsChanged)
    Q_PROPERTY(bool incompleteSearch READ incompleteSearch NOTIFY incompleteSearchChanged)
    Q_PROPERTY(bool searchedFileText READ searchedFileText NOTIFY searchedFileTextChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(Pondwick::UploadQueue *uploads READ uploads CONSTANT)
    Q_PROPERTY(Pondwick::DownloadQueue *downloads READ downloads CONSTANT)
    Q_PROPERTY(Pondwick::AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(RowAction rowAction READ rowAction NOTIFY rowActionChanged)
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool panelPresented READ panelPresented WRITE setPanelPresented NOTIFY panelPresentedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Pondwick::SearchMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(Pondwick::FileTypeFilter fileType READ fileType WRITE setFileType NOTIFY fileTypeChanged)
    Q_PROPERTY(qint64 generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(HomeView homeView READ homeView WRITE setHomeView NOTIFY homeViewChanged)
    Q_PROPERTY(bool isHome READ isHome NOTIFY isHomeChanged)
    Q_PROPERTY(bool showsBrowserSearchRow READ showsBrowserSearchRow NOTIFY showsBrowserSearchRowChanged)
    Q_PROPERTY(QString loadMoreRowID READ loadMoreRowIDValue CONSTANT)
    Q_PROPERTY(QString browserSearchRowID READ browserSearchRowIDValue CONSTANT)
    Q_PROPERTY(bool canDownloadSelection READ canDownloadSelection NOTIFY canDownloadSelectionChanged)
    Q_PROPERTY(bool canCopySelectionLink READ canCopySelectionLink NOTIFY canCopySelectionLinkChanged)
    Q_PROPERTY(bool canContinueInBrowser READ canContinueInBrowser NOTIFY canContinueInBrowserChanged)

public:
    enum class Account { Checking, MissingConfiguration, SignedOut, SigningIn, SignedIn };
    Q_ENUM(Account)

    enum class SearchStatusKind { Idle, Searching, Loaded, Failed };
    Q_ENUM(SearchStatusKind)

    // The state of the result list; a failed search carries its error.
    struct SearchStatus {
        SearchStatusKind kind = SearchStatusKind::Idle;
        std::optional<DriveSearchError> error; // failed

        static SearchStatus idle() { return {}; }
        static SearchStatus searching() { return {SearchStatusKind::Searching, {}}; }
        static SearchStatus loaded() { return {SearchStatusKind::Loaded, {}}; }
        static SearchStatus failed(DriveSearchError error) { return {SearchStatusKind::Failed, std::move(error)}; }
        bool operator==(const SearchStatus &) const = default;
    };

    enum class RowAction { Open, Download, CopyLink };
    Q_ENUM(RowAction)

    // The start view's tabs, in order.
    enum class HomeView { Start, ContinueWork, Upload };
    Q_ENUM(HomeView)

    using Platform = AppModelPlatform;

    // Rows that are not files, shared with the result list.
    static inline const QString loadMoreRowID = QStringLiteral("pondwick:load-more");
    static inline const QString browserSearchRowID = QStringLiteral("pondwick:continue-in-browser");

    // Starts the network watch and, with a sign-in manager, the check for a saved sign-in. The
    // settings are not owned and outlive the model.
    AppModel(AppEnvironment environment, AppSettings *settings, Platform platform = {}, QObject *parent = nullptr);
    ~AppModel() override;

    Account account() const { return m_account; }
    const SearchStatus &status() const { return m_status; }
    SearchStatusKind statusKind() const { return m_status.kind; }
    const QList<SearchResult> &results() const { return m_results; }
    // The first shown result with that identifier; null when there is none.
    const SearchResult *resultWithID(const std::optional<QString> &id) const;
    bool hasMoreResults() const { return m_hasMoreResults; }
    bool incompleteSearch() const { return m_incompleteSearch; }
    bool searchedFileText() const { return m_searchedFileText; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const std::optional<DriveSearchError> &signInError() const { return m_signInError; }
    const std::optional<QString> &openNote() const { return m_openNote; }
    DownloadQueue *downloads() const { return m_downloads; }
    const std::optional<QString> &accountEmail() const { return m_accountEmail; }
    std::optional<bool> hasDownloadAccess() const { return m_hasDownloadAccess; }
    std::optional<bool> hasUploadAccess() const { return m_hasUploadAccess; }
    UploadQueue *uploads() const { return m_uploads; }
    AppSettings *settings() const { return m_settings; }
    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(std::optional<QString> selection);
    const std::optional<QString> &copiedLinkID() const { return m_copiedLinkID; }
    RowAction rowAction() const { return m_rowAction; }
    const std::optional<QString> &actionSelection() const { return m_actionSelection; }
    int focusRequest() const { return m_focusRequest; }
    bool panelPresented() const { return m_panelPresented; }
    void setPanelPresented(bool presented);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    SearchMode mode() const { return m_mode; }
    void setMode(SearchMode mode);
    FileTypeFilter fileType() const { return m_fileType; }
    void setFileType(FileTypeFilter fileType);
    qint64 generation() const { return m_generation; }
    const std::optional<SearchRequest> &currentRequest() const { return m_currentRequest; }
    const std::optional<QUuid> &copiedUploadID() const { return m_copiedUploadID; }
    HomeView homeView() const { return m_homeView; }
    void setHomeView(HomeView view);

    // The start view shows: signed in with a blank query.
    bool isHome() const;
    // On the start view, the first of the recently opened files.
    std::optional<SearchResult> mostRecentFile() const;
    // The list ends with the row that continues in the browser.
    bool showsBrowserSearchRow() const;
    // The Drive web search for the query and file type; none unless signed in.
    std::optional<QUrl> browserSearchURL() const;
    // The link of the list's last row: Drive's recent page on the Continue tab, none on the
    // other tabs, the web search off the start view.
    std::optional<QUrl> browserRowURL() const;

    // What the results area (or the Continue tab, `home`) shows for a status and whether the list
    // is empty: the list of rows, a blank placeholder, a message or the failure.
    enum class ResultsArea { List, Placeholder, NoMatches, NoRecentFiles, Failed };
    static ResultsArea resultsArea(SearchStatusKind status, bool empty, bool home);
    ResultsArea resultsArea() const;
    // The rows that Down and Up walk and Return falls back on: exactly the rows the list draws, in
    // order. The Start tab walks its own entries and the Upload tab has none.
    QStringList selectableRows() const;

    // The row that Return acts on: the selection, else the first selectable row of a loaded list
    // off the start view.
    std::optional<QString> returnTarget() const;
    // The actions of the selected result row; empty when signed out or no result is selected.
    QList<RowAction> selectionRowActions() const;
    // The menu commands for the file that Return targets.
    bool canDownloadSelection() const;
    bool canCopySelectionLink() const;
    // The selected result can be downloaded or has a download state.
    bool selectionHasDownloadAction() const;
    // The list's browser link exists.
    bool canContinueInBrowser() const;

    // One step of a selection through a list of rows: whether the key was used and the new
    // selection. The list does not wrap; a step above the first row clears the selection.
    struct Step {
        bool handled = false;
        std::optional<QString> selection;
        bool operator==(const Step &) const = default;
    };
    static Step step(const std::optional<QString> &from, int by, const QStringList &rows);

    // Down (+1) and Up (-1); true when the key was used.
    Q_INVOKABLE bool moveSelection(int by);
    // Right (+1) and Left (-1) through the selected row's actions, without wrapping.
    Q_INVOKABLE bool moveRowAction(int by);
    // Tab (+1) and Shift+Tab (-1) through the start view's tabs, wrapping.
    Q_INVOKABLE void moveHomeView(int by);
    // Return in the search field.
    Q_INVOKABLE void openSelection();
    // open first, then copyLink with a web link, then download with a download target or state.
    QList<RowAction> rowActions(const SearchResult &result) const;
    static QList<RowAction> rowActions(const SearchResult &result, bool hasDownloadState);
    // Opens the file in the browser, selecting its row first when `selects`.
    void open(const SearchResult &result, bool selects);
    Q_INVOKABLE void open(const QString &resultID, bool selects);
    // Copies the file's web link; the row shows it as copied for 1.5 s.
    void copyLink(const SearchResult &result);
    Q_INVOKABLE void copyLink(const QString &resultID);
    // copyLink for the file that Return targets.
    Q_INVOKABLE void copySelectionLink();
    void run(const QuickAction &action);
    // The quick action with that id; nothing for an unknown one.
    Q_INVOKABLE void run(const QString &actionID);
    // The window came on screen (also when it already was).
    Q_INVOKABLE void panelDidShow();

    // Looks up the folder path of the result's parent folder, once per folder.
    void loadFolderPath(const SearchResult &result);
    Q_INVOKABLE void loadFolderPath(const QString &resultID);
    // The parent folder's chain, root first; empty until looked up or without a parent.
    QList<FolderInfo> folderPath(const SearchResult &result) const;
    FolderPaths *folderPaths() const { return m_folderPaths; }
    Q_INVOKABLE void openFolder(const QUrl &url);
    // Opens the list's browser link.
    Q_INVOKABLE void continueInBrowser();

    // The row's download control: start, retry, stop or reveal, by the row's download state.
    void downloadAction(const SearchResult &result);
    Q_INVOKABLE void downloadAction(const QString &resultID);
    // The download command for the file that Return targets.
    Q_INVOKABLE void downloadSelection();
    // Starts downloading the file, selecting its row first when `selects`.
    void download(const SearchResult &result, bool selects);
    Q_INVOKABLE void download(const QString &resultID, bool selects);
    // Stops the file's running or waiting download and forgets its state.
    void cancelDownload(const SearchResult &result);
    Q_INVOKABLE void cancelDownload(const QString &resultID);

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void cancelSignIn();
    // Forgets the account and everything fetched for it.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void loadAccountDetails();
    // The window finished leaving the screen.
    Q_INVOKABLE void panelDidHide();
    // Fetches the next page of the shown search.
    Q_INVOKABLE void loadMore();

    // Upload entry: queues local files (paths or file: URLs) for My Drive or a folder once the
    // account is signed in.
    void uploadFiles(const QStringList &files, const UploadQueue::Destination &destination);
    // The same for the views, with the URLs a drop gives: My Drive without a folder id, else that
    // folder with its shown name.
    Q_INVOKABLE void uploadFiles(const QList<QUrl> &files, const QString &folderID = QString(),
                                 const QString &folderName = QString());
    // Asks the window for files to upload to My Drive.
    Q_INVOKABLE void chooseFilesToUpload();
    // Awaited by the upload queue before each upload: asks the browser for upload access when the
    // granted scopes lack it, or always when `forced`; the error of a failed approval is thrown on.
    QCoro::Task<void> ensureUploadAccess(bool forced, std::stop_token token);
    // A finished upload's file in the browser, its link on the clipboard; others do nothing.
    void openUpload(const UploadQueue::Item &item);
    void openUpload(const QUuid &uploadID);
    Q_INVOKABLE void openUpload(const QString &uploadID) { openUpload(UploadQueue::id(uploadID)); }
    void copyUploadLink(const UploadQueue::Item &item);
    void copyUploadLink(const QUuid &uploadID);
    Q_INVOKABLE void copyUploadLink(const QString &uploadID) { copyUploadLink(UploadQueue::id(uploadID)); }
    Q_INVOKABLE void openGoogleDriveTrash();

    // Window hooks, installed by the application once the window exists; each does nothing while
    // empty. The coroutine hooks follow the rule of AppModelPlatform.
    std::function<void()> onNeedsWindow;
    // A save dialog for a download: the chosen file's path, none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, std::stop_token token)> chooseSaveLocation;
    // An open dialog for uploads: the chosen files' paths, empty when cancelled.
    std::function<QCoro::Task<QStringList>(std::stop_token token)> chooseFiles;

signals:
    void accountChanged();
    void statusChanged();
    void resultsChanged();
    void hasMoreResultsChanged();
    void incompleteSearchChanged();
    void searchedFileTextChanged();
    void isLoadingMoreChanged();
    void signInErrorChanged();
    void openNoteChanged();
    void downloadsChanged();
    void accountEmailChanged();
    void hasDownloadAccessChanged();
    void hasUploadAccessChanged();
    void selectionChanged();
    void copiedLinkIDChanged();
    void rowActionChanged();
    void actionSelectionChanged();
    void focusRequestChanged();
    void panelPresentedChanged();
    void queryChanged();
    void modeChanged();
    void fileTypeChanged();
    void searchTaskChanged();
    void nextPageTokenChanged();
    void generationChanged();
    void currentRequestChanged();
    void pathsChanged();
    void copiedUploadIDChanged();
    void homeViewChanged();
    void isHomeChanged();
    void mostRecentFileChanged();
    void showsBrowserSearchRowChanged();
    void returnTargetChanged();
    void selectionRowActionsChanged();
    void canDownloadSelectionChanged();
    void canCopySelectionLinkChanged();
    void canContinueInBrowserChanged();

private:
    using Signal = void (AppModel::*)();

    // What a task's answer belongs to: the search it was started for and the signed-in account.
    // Either moving makes the answer stale.
    struct Ticket {
        qint64 generation = 0;
        quint64 account = 0;
    };
    Ticket ticket() const { return {m_generation, m_accountEpoch}; }
    bool holds(const Ticket &ticket) const { return ticket.generation == m_generation && holdsAccount(ticket); }
    bool holdsAccount(const Ticket &ticket) const { return ticket.account == m_accountEpoch; }

    // Stores a value and notifies only when it differs; true when it did.
    template<typename T> bool update(T &field, T value, Signal changed)
    {
        if (field == value)
            return false;
        field = std::move(value);
        notify(changed);
        return true;
    }
    // Announces a change, then every derived property whose value it changed.
    void notify(Signal changed);
    // A property computed from the state; re-read after every change and announced when it changed.
    template<typename T> void derive(T (AppModel::*read)() const, Signal changed)
    {
        auto last = std::make_shared<T>((this->*read)());
        m_derived.push_back([this, read, changed, last] {
            T now = (this->*read)();
            if (now == *last)
                return;
            *last = std::move(now);
            emit(this->*changed)();
        });
    }
    void deriveProperties();
    void refreshDerived();

    QString loadMoreRowIDValue() const { return loadMoreRowID; }
    QString browserSearchRowIDValue() const { return browserSearchRowID; }

    void setAccount(Account account);
    void setStatus(SearchStatus status);
    void setResults(QList<SearchResult> results);
    void appendResults(const QList<SearchResult> &results);
    void setHasMoreResults(bool hasMore);
    void setIncompleteSearch(bool incomplete);
    void setSearchedFileText(bool searched);
    void setIsLoadingMore(bool loading);
    void setSignInError(std::optional<DriveSearchError> error);
    void setOpenNote(std::optional<QString> note);
    void setAccountEmail(std::optional<QString> email);
    void setHasDownloadAccess(std::optional<bool> access);
    void setHasUploadAccess(std::optional<bool> access);
    void setRowAction(RowAction action);
    void setActionSelection(std::optional<QString> selection);
    void setCopiedLinkID(std::optional<QString> id);
    void setSearchTask(TaskHandle task);
    void setNextPageToken(std::optional<QString> token);
    void setCurrentRequest(std::optional<SearchRequest> request);
    void setCopiedUploadID(std::optional<QUuid> id);

    // Start-up and account (AppModel.cpp).
    QCoro::Task<void> checkSavedSignIn(std::shared_ptr<AuthManaging> auth, Ticket ticket, std::stop_token token);
    QCoro::Task<void> runSignIn(std::shared_ptr<AuthManaging> auth, Ticket ticket, std::stop_token token);
    QCoro::Task<void> readAccountDetails(AppEnvironment::AccountEmailLookup lookup, std::shared_ptr<AuthManaging> auth,
                                         Ticket ticket, std::stop_token token);
    static QCoro::Task<void> finishSignOut(std::shared_ptr<FolderPathResolver> resolver,
                                           std::shared_ptr<AuthManaging> auth);
    // The account's work ends: later answers for it are dropped and its cached files forgotten.
    void endAccountSession();
    void clearResults();
    // From the first search that fails for a passing reason on.
    void watchNetwork();
    void networkReported(bool usable);

    // Search, recent files, paging and retries (AppModelSearch.cpp).
    void scheduleSearch(bool debounced, bool allowShortText);
    QCoro::Task<void> runSearch(bool debounced, SearchRequest request, std::shared_ptr<DriveSearchService> search,
                                Ticket ticket, std::stop_token token);
    void loadRecentFiles(std::shared_ptr<DriveSearchService> search);
    QCoro::Task<void> runRecentFiles(SearchRequest request, std::shared_ptr<DriveSearchService> search, Ticket ticket,
                                     std::stop_token token);
    QCoro::Task<void> runLoadMore(SearchRequest request, std::shared_ptr<DriveSearchService> search, Ticket ticket,
                                  std::stop_token token);
    void showPage(const SearchPage &page, const SearchRequest &request, bool fallsBack);
    void fail(const DriveSearchError &error);
    void logSearch(const SearchRequest &request, qsizetype count, const SearchPage &page,
                   std::chrono::nanoseconds started, bool isFallback) const;
    void retryFailedSearch(const QString &reason);

    // Uploads (AppModelUploads.cpp).
    void installUploadAccess();
    QCoro::Task<void> uploadWhenAccountKnown(QStringList files, UploadQueue::Destination destination,
                                             std::stop_token token);
    QCoro::Task<void> runChooseFiles(std::function<QCoro::Task<QStringList>(std::stop_token)> hook,
                                     std::stop_token token);
    // The browser approval of upload access, with the account's address as a hint.
    QCoro::Task<void> askForUploadAccess(std::shared_ptr<AuthManaging> auth, Ticket session,
                                         std::optional<QSet<QString>> granted, std::stop_token token);
    QCoro::Task<void> forgetCopiedUpload(QUuid uploadID, std::stop_token token);
    const UploadQueue::Item *uploadItem(const QUuid &uploadID) const;

    // Selection, row actions and the start view (AppModelSelection.cpp).
    bool moveSelectionInStart(int by);
    QCoro::Task<void> endCopiedLink(QString id, std::stop_token token);
    // How long a copied link shows its mark.
    static constexpr std::chrono::milliseconds copiedMarkShown{1500};

    // Folder paths and links (AppModelLinks.cpp).
    // Logs the kind, opens the link and sets the note line to `refusal` when the browser refused.
    void openLink(const QUrl &url, const char *kind, const QString &refusal);

    // Downloads (AppModelDownloads.cpp).
    DownloadQueue::Owner downloadOwner();

    // The stored state, in the order the views and the operations know it.
    Account m_account = Account::Checking;
    SearchStatus m_status;
    QList<SearchResult> m_results;
    bool m_hasMoreResults = false;
    bool m_incompleteSearch = false;
    bool m_searchedFileText = false;
    bool m_isLoadingMore = false;
    std::optional<DriveSearchError> m_signInError;
    std::optional<QString> m_openNote;
    std::optional<QString> m_accountEmail;
    std::optional<bool> m_hasDownloadAccess;
    std::optional<bool> m_hasUploadAccess;
    UploadQueue *m_uploads = nullptr;
    DownloadQueue *m_downloads = nullptr;
    std::optional<QDateTime> m_panelHiddenAt;
    bool m_isPanelShown = false;
    AppSettings *m_settings;
    bool m_isOnline = true;
    bool m_isWatchingNetwork = false;
    std::optional<QString> m_selection;
    std::optional<QString> m_copiedLinkID;
    RowAction m_rowAction = RowAction::Open;
    std::optional<QString> m_actionSelection;
    int m_focusRequest = 0;
    bool m_panelPresented = true;
    QString m_query;
    SearchMode m_mode = SearchMode::Name;
    bool m_modeSwitchedAutomatically = false;
    bool m_isSettingModeQuietly = false;
    FileTypeFilter m_fileType = FileTypeFilter::All;
    const std::shared_ptr<AuthManaging> m_auth;
    const std::shared_ptr<DriveSearchService> m_search;
    TaskHandle m_searchTask;
    std::optional<QString> m_nextPageToken;
    qint64 m_generation = 0;
    std::optional<SearchRequest> m_currentRequest;
    FolderPaths *m_folderPaths = nullptr;
    const AppEnvironment::OpenURL m_openURL;
    const AppEnvironment::AccountEmailLookup m_fetchAccountEmail;
    std::optional<QUuid> m_copiedUploadID;
    HomeView m_homeView = HomeView::Start;
    std::optional<SearchPage> m_recentFiles;

    // Raised when the signed-in account's session ends (sign-out, or a sign-in found expired).
    quint64 m_accountEpoch = 0;
    Platform m_platform;
    std::vector<std::function<void()>> m_derived;
    TaskScope m_tasks;
};

} // namespace Pondwick
