// Downloads: the row's download control, one run per row with its progress, the shared request for
// download access, and saving the downloaded file where the user wants it.

#include "Model/AppModel.h"

#include "Async/Settled.h"
#include "Drive/DownloadDestination.h"
#include "Drive/FileError.h"
#include "Drive/LocalFiles.h"
#include "Drive/TransportError.h"
#include "Model/ErrorMessages.h"
#include "Model/ModelLog.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <thread>

namespace Pondwick {

namespace {

// What a file operation on the worker thread ended with.
struct FileOutcome {
    QString path;
    std::exception_ptr error;
};

// Runs a file operation that may copy a whole file across file systems on a thread of its own, so
// that the window keeps answering; resumes on the main thread.
QCoro::Task<QString> offMainThread(std::function<QString()> work)
{
    SharedResult<FileOutcome> done;
    std::thread worker([work = std::move(work), done]() {
        FileOutcome outcome;
        try {
            outcome.path = work();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        postToMainLoop([done, outcome]() mutable { done.resolve(outcome); });
    });
    // Not cancellable: the file must end up in one place, and the thread is joined in any case.
    const FileOutcome outcome = co_await done.wait();
    worker.join();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.path;
}

void removeQuietly(const QString &path)
{
    try {
        LocalFiles::removeQuietly(path);
    } catch (...) {
        // a temporary file left behind is not worth a failure
    }
}

// The name a file manager shows for the folder.
QString displayName(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

QString savedNote(const QString &file, const QString &folder)
{
    return QStringLiteral("Saved “") + QFileInfo(file).fileName() + QStringLiteral("” to ") + displayName(folder) +
           QLatin1Char('.');
}

} // namespace

void AppModel::setDownload(const QString &id, DownloadState state)
{
    m_downloads.insert(id, std::move(state));
    notify(&AppModel::downloadsChanged);
}

void AppModel::removeDownload(const QString &id)
{
    m_downloads.remove(id);
    notify(&AppModel::downloadsChanged);
}

bool AppModel::isCurrentRun(const QString &id, const QUuid &run) const
{
    const auto found = m_downloadRuns.constFind(id);
    return found != m_downloadRuns.cend() && found->token == run;
}

bool AppModel::hasWaitingRun() const
{
    for (auto it = m_downloads.cbegin(); it != m_downloads.cend(); ++it) {
        if (it->kind == DownloadStateKind::WaitingForAccess && m_downloadRuns.contains(it.key()))
            return true;
    }
    return false;
}

void AppModel::downloadAction(const SearchResult &result)
{
    const auto found = m_downloads.constFind(result.id);
    if (found == m_downloads.cend() || found->kind == DownloadStateKind::Failed) {
        download(result, true);
        return;
    }
    if (found->kind == DownloadStateKind::Finished) {
        const DownloadState state = *found;
        setSelection(result.id);
        revealDownload(state);
        return;
    }
    cancelDownload(result);
}

void AppModel::downloadSelection()
{
    const SearchResult *found = resultWithID(returnTarget());
    if (!found)
        return;
    const SearchResult result = *found;
    const auto state = m_downloads.constFind(result.id);
    if (state == m_downloads.cend() || state->kind == DownloadStateKind::Failed)
        download(result, m_selection.has_value()); // a set selection already names this row
    else if (state->kind == DownloadStateKind::Finished)
        revealDownload(*state);
}

void AppModel::revealDownload(const DownloadState &state)
{
    if (!state.file)
        return;
    if (QFileInfo::exists(*state.file))
        m_revealFile(*state.file);
    else
        setOpenNote(QStringLiteral("The file is no longer in the Downloads folder."));
}

void AppModel::download(const SearchResult &result, bool selects)
{
    if (selects)
        setSelection(result.id);
    const auto target = result.downloadTarget();
    if (!target) {
        setOpenNote(
            result.canDownload
                ? QStringLiteral("This file type has no direct download. Press Return to open it in the browser.")
                : QStringLiteral("The sharing settings of this file do not allow downloads."));
        return;
    }
    // One run per row, and one save dialog at a time.
    if (!m_downloader || m_downloadRuns.contains(result.id) || m_isChoosingSaveLocation)
        return;
    setOpenNote(std::nullopt);
    const QString name = DownloadDestination::fileName(result.name, target->mimeType);
    if (m_settings->downloadPlace() == AppSettings::DownloadPlace::Ask && chooseSaveLocation) {
        m_isChoosingSaveLocation = true;
        m_tasks.spawn([this, result, target = *target, name, ticket = ticket()](std::stop_token token) {
            return askWhereToSave(result, target, name, ticket, std::move(token));
        });
        return;
    }
    start(result, *target, name, SaveDestination{});
}

QCoro::Task<void> AppModel::askWhereToSave(SearchResult result, DownloadTarget target, QString name, Ticket ticket,
                                           std::stop_token token)
{
    const auto hook = chooseSaveLocation; // kept by this frame while the dialog is open
    // A dialog that fails counts as cancelled.
    const std::optional<QString> chosen = (co_await settled(hook(name, token))).value.value_or(std::nullopt);
    if (token.stop_requested())
        co_return;
    m_isChoosingSaveLocation = false;
    // Cancelled, or the account was disconnected meanwhile: nothing to record.
    if (!chosen || !holdsAccount(ticket))
        co_return;
    start(result, target, QFileInfo(*chosen).fileName(), SaveDestination{SaveDestination::Kind::file, *chosen});
}

void AppModel::start(const SearchResult &result, const DownloadTarget &target, const QString &name,
                     SaveDestination destination)
{
    if (m_downloadRuns.contains(result.id))
        return;
    setDownload(result.id, DownloadState::downloading());
    const QUuid run = QUuid::createUuid();
    const TaskHandle task = m_tasks.spawn(
        [this, id = result.id, run, target, name, size = result.size, destination](std::stop_token token) {
            return runDownload(id, run, target, name, size, destination, std::move(token));
        });
    m_downloadRuns.insert(result.id, {run, task});
}

QCoro::Task<void> AppModel::runDownload(QString id, QUuid run, DownloadTarget target, QString name,
                                        std::optional<qint64> size, SaveDestination destination, std::stop_token token)
{
    const auto started = m_platform.elapsed();
    // A stopped token means the run was cancelled or the model is gone: each step tests it before
    // touching the model.
    const auto [temporary, error] = co_await settled(fetchWithAccess(id, run, target, size, token));
    if (token.stop_requested() || !isCurrentRun(id, run)) {
        if (temporary)
            removeQuietly(*temporary);
        co_return;
    }
    if (error) {
        failRun(id, error);
        co_return;
    }

    const auto placed = co_await settled(save(*temporary, name, destination));
    // A run stopped while its file was put in place leaves the file there and changes nothing.
    if (token.stop_requested() || !isCurrentRun(id, run))
        co_return;
    if (placed.error) {
        failRun(id, placed.error);
        co_return;
    }
    const Saved &saved = *placed.value;
    m_downloadRuns.remove(id);
    setDownload(id, DownloadState::finished(saved.file));
    setOpenNote(saved.note);
    m_announceDownload(saved.file);
    const QFileInfo file(saved.file);
    const qint64 bytes = file.exists() ? file.size() : 0;
    const double seconds = std::chrono::duration<double>(m_platform.elapsed() - started).count();
    qCInfo(searchLog, "download finished: bytes=%lld seconds=%.2f", static_cast<long long>(bytes), seconds);
}

QCoro::Task<QString> AppModel::fetchWithAccess(QString id, QUuid run, DownloadTarget target, std::optional<qint64> size,
                                               std::stop_token token)
{
    const bool needsAccess = co_await needsDownloadAccess(token);
    if (needsAccess)
        co_await requestDownloadAccess(id, run, token);
    throwIfCancelled(token);
    const auto first = co_await settled(fetch(id, run, target, size, token));
    if (first.value)
        co_return *first.value;
    const auto drive = DriveSearchError::of(first.error);
    if (!drive || drive->kind() != DriveSearchError::Kind::insufficientScope)
        std::rethrow_exception(first.error);
    // The grant lacks the scope after all: one more approval and one more attempt.
    co_await requestDownloadAccess(id, run, token);
    throwIfCancelled(token);
    co_return co_await fetch(id, run, target, size, token);
}

QCoro::Task<QString> AppModel::fetch(QString id, QUuid run, DownloadTarget target, std::optional<qint64> size,
                                     std::stop_token token)
{
    // Reports may come from any thread; each is applied on the main thread while its run is current.
    DownloadProgressHandler progress = [model = QPointer<AppModel>(this), id, run,
                                        size](const DownloadProgress &report) {
        postToMainLoop([model, id, run, size, report] {
            if (model)
                model->applyProgress(id, run, report, size);
        });
    };
    const auto downloader = m_downloader;
    co_return co_await downloader->download(std::move(target), std::move(progress), std::move(token));
}

void AppModel::applyProgress(const QString &id, const QUuid &run, const DownloadProgress &report,
                             std::optional<qint64> size)
{
    const auto found = m_downloads.constFind(id);
    // A late report never overwrites a wait for access, a finished or a failed row.
    if (!isCurrentRun(id, run) || found == m_downloads.cend() || found->kind != DownloadStateKind::Downloading)
        return;
    std::optional<double> fraction = report.fraction();
    if (!fraction && size && *size >= 1)
        fraction = std::min(double(report.bytesReceived) / double(*size), 1.0);
    setDownload(id, DownloadState::downloading(fraction));
}

void AppModel::failRun(const QString &id, std::exception_ptr error)
{
    m_downloadRuns.remove(id);
    if (isCancellation(error)) {
        removeDownload(id);
        return;
    }
    qCCritical(searchLog, "download failed: %s", qUtf8Printable(logText(error, LogDetail::caseOnly)));
    if (const auto drive = DriveSearchError::of(error); drive && drive->endsSession()) {
        removeDownload(id);
        fail(*drive); // signs the window out; the note line stays
        return;
    }
    const QString message = downloadMessage(error);
    setDownload(id, DownloadState::failed(message));
    setOpenNote(message);
}

void AppModel::cancelDownload(const SearchResult &result)
{
    const auto found = m_downloadRuns.find(result.id);
    if (found == m_downloadRuns.end())
        return;
    const TaskHandle task = found->task;
    m_downloadRuns.erase(found);
    const auto state = m_downloads.constFind(result.id);
    const bool wasWaiting = state != m_downloads.cend() && state->kind == DownloadStateKind::WaitingForAccess;
    task.cancel();
    removeDownload(result.id);
    setOpenNote(std::nullopt);
    qCInfo(searchLog, "download cancelled");
    if (wasWaiting && !hasWaitingRun() && m_auth) {
        // Nobody waits for the approval any more: stop it, also before it reached the browser, so
        // that the next download asks afresh instead of joining a cancelled request.
        if (m_accessRequest.isValid()) {
            m_accessRequest.cancel();
            m_accessRequest = {};
        }
        m_auth->cancelSignIn();
    }
}

QCoro::Task<bool> AppModel::needsDownloadAccess(std::stop_token token)
{
    if (!m_auth)
        co_return false;
    const auto auth = m_auth;
    const auto granted = co_await auth->grantedScopes(std::move(token));
    // Without a reported grant the download goes ahead; a missing scope then comes back from Drive.
    co_return granted && !granted->contains(GoogleOAuthConfig::readOnlyScope);
}

QCoro::Task<void> AppModel::requestDownloadAccess(QString id, QUuid run, std::stop_token token)
{
    // A run that is no longer current neither asks nor waits: its row is another run's, or none's.
    if (token.stop_requested() || !isCurrentRun(id, run))
        throw CancellationError{};
    if (!m_auth)
        throw DriveSearchError::notSignedIn();
    setDownload(id, DownloadState::waitingForAccess());
    setOpenNote(QStringLiteral("Approve download access in your browser. Google asks one time."));
    if (!m_accessRequest.isValid() || m_accessRequest.isFinished()) {
        m_accessRequest = m_tasks.spawn(
            [email = m_accountEmail, lookup = m_fetchAccountEmail, auth = m_auth](std::stop_token requestToken) {
                return askForDownloadAccess(email, lookup, auth, std::move(requestToken));
            });
        qCInfo(searchLog, "download access: asked");
    }
    const TaskHandle request = m_accessRequest;
    const auto [error] = co_await settled(request.completion().wait(token));
    if (token.stop_requested())
        throw CancellationError{}; // the run was stopped, or the model is gone
    const bool isRequest = m_accessRequest == request;
    if (error) {
        if (isRequest)
            m_accessRequest = {};
        std::rethrow_exception(error);
    }
    setHasDownloadAccess(true);
    if (isRequest)
        m_accessRequest = {};
    if (!isCurrentRun(id, run))
        throw CancellationError{};
    qCInfo(searchLog, "download access: granted");
    setOpenNote(std::nullopt);
    setDownload(id, DownloadState::downloading());
    if (onNeedsWindow)
        onNeedsWindow();
}

QCoro::Task<void> AppModel::askForDownloadAccess(std::optional<QString> email,
                                                 AppEnvironment::AccountEmailLookup lookup,
                                                 std::shared_ptr<AuthManaging> auth, std::stop_token token)
{
    std::optional<QString> loginHint = std::move(email);
    if (!loginHint)
        loginHint = co_await lookup(token); // only for this request: the address is not stored
    // Asked as if nothing had been reported when the read fails.
    const std::optional<QSet<QString>> granted =
        (co_await settled(auth->grantedScopes(token))).value.value_or(std::nullopt);
    throwIfCancelled(token);
    co_await auth->signIn(scopes(GoogleOAuthConfig::readOnlyScope, granted), loginHint, token);
}

QCoro::Task<AppModel::Saved> AppModel::save(QString temporary, QString name, SaveDestination destination)
{
    if (destination.kind == SaveDestination::Kind::file) {
        // The user chose this file in the save dialog: it is replaced.
        std::function<QString()> place = [temporary, chosen = destination.path] {
            try {
                return DownloadDestination::place(temporary, chosen);
            } catch (...) {
                removeQuietly(temporary);
                throw;
            }
        };
        const QString saved = co_await offMainThread(std::move(place));
        co_return Saved{saved, savedNote(saved, QFileInfo(saved).absolutePath())};
    }

    const auto place = m_settings->downloadPlace();
    const bool usesChosenFolder =
        place == AppSettings::DownloadPlace::ChosenFolder && m_settings->chosenFolderIsAvailable();
    const std::optional<QString> folder =
        usesChosenFolder ? std::optional(m_settings->chosenFolder()) : m_downloadsFolder;
    if (!folder) {
        removeQuietly(temporary);
        throw FileError(FileError::Code::system, name, ENOENT);
    }
    // Never replaces anything: a taken name becomes "Name 2.ext" and so on.
    std::function<QString()> move = [temporary, folder = *folder, name] {
        try {
            return DownloadDestination::move(temporary, folder, name);
        } catch (...) {
            removeQuietly(temporary);
            throw;
        }
    };
    const QString saved = co_await offMainThread(std::move(move));
    if (usesChosenFolder || place != AppSettings::DownloadPlace::ChosenFolder)
        co_return Saved{saved, savedNote(saved, *folder)};
    co_return Saved{saved, QStringLiteral("The chosen folder is missing, so the app saved “") +
                               QFileInfo(saved).fileName() + QStringLiteral("” to Downloads.")};
}

} // namespace Pondwick
