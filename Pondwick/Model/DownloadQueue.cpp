#include "Model/DownloadQueue.h"

#include "Async/Settled.h"
#include "Drive/DownloadDestination.h"
#include "Drive/FileError.h"
#include "Drive/LocalFiles.h"
#include "Drive/TransportError.h"
#include "Model/AccessScopes.h"
#include "Model/ErrorMessages.h"
#include "Model/ModelLog.h"
#include "OAuth/GoogleOAuthConfig.h"

#include <QDir>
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

DownloadQueue::Services withDefaults(DownloadQueue::Services services)
{
    if (!services.revealFile)
        services.revealFile = AppEnvironment::revealInFileManager;
    if (!services.announceDownload)
        services.announceDownload = AppEnvironment::announceNothing;
    if (!services.lookUpAccountEmail)
        services.lookUpAccountEmail = AppEnvironment::noAccountEmail;
    if (!services.elapsed)
        services.elapsed = [] { return std::chrono::nanoseconds(0); };
    return services;
}

} // namespace

bool DownloadQueue::State::operator==(const State &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case StateKind::Downloading:
        return fraction == other.fraction;
    case StateKind::Finished:
        return file == other.file;
    case StateKind::Failed:
        return message == other.message;
    case StateKind::WaitingForAccess:
        break;
    }
    return true;
}

DownloadQueue::DownloadQueue(Services services, AppSettings *settings, Owner owner, QObject *parent)
    : QObject(parent), m_services(withDefaults(std::move(services))), m_settings(settings), m_owner(std::move(owner))
{
}

const DownloadQueue::State *DownloadQueue::state(const QString &id) const
{
    const auto found = m_states.constFind(id);
    return found == m_states.cend() ? nullptr : &*found;
}

void DownloadQueue::note(std::optional<QString> text)
{
    if (m_owner.setNote)
        m_owner.setNote(std::move(text));
}

void DownloadQueue::start(const SearchResult &result, const SaveDialog &saveDialog)
{
    const auto target = result.downloadTarget();
    if (!target) {
        note(result.canDownload
                 ? QStringLiteral("This file type has no direct download. Press Return to open it in the browser.")
                 : QStringLiteral("The sharing settings of this file do not allow downloads."));
        return;
    }
    // One run per row, and one save dialog at a time.
    if (!m_services.downloader || m_runs.contains(result.id) || m_isChoosingSaveLocation)
        return;
    note(std::nullopt);
    const QString name = DownloadDestination::fileName(result.name, target->mimeType);
    if (m_settings->downloadPlace() == AppSettings::DownloadPlace::Ask && saveDialog) {
        m_isChoosingSaveLocation = true;
        m_tasks.spawn([this, result, target = *target, name, saveDialog, session = m_session](std::stop_token token) {
            return askWhereToSave(result, target, name, saveDialog, session, std::move(token));
        });
        return;
    }
    begin(result, *target, name, SaveDestination{});
}

void DownloadQueue::reveal(const QString &id)
{
    const State *found = state(id);
    if (!found || !found->file)
        return;
    if (QFileInfo::exists(*found->file))
        m_services.revealFile(*found->file);
    else
        note(QStringLiteral("The file is no longer in the Downloads folder."));
}

void DownloadQueue::cancel(const QString &id)
{
    const auto found = m_runs.find(id);
    if (found == m_runs.end())
        return;
    const TaskHandle task = found->task;
    m_runs.erase(found);
    const State *current = state(id);
    const bool wasWaiting = current && current->kind == StateKind::WaitingForAccess;
    task.cancel();
    removeState(id);
    note(std::nullopt);
    qCInfo(searchLog, "download cancelled");
    if (wasWaiting && !hasWaitingRun() && m_services.auth) {
        // Nobody waits for the approval any more: stop it, also before it reached the browser, so
        // that the next download asks afresh instead of joining a cancelled request.
        if (m_accessRequest.isValid()) {
            m_accessRequest.cancel();
            m_accessRequest = {};
        }
        m_services.auth->cancelSignIn();
    }
}

void DownloadQueue::cancelAll()
{
    for (const auto &run : std::as_const(m_runs))
        run.task.cancel();
    m_runs.clear();
    m_states.clear();
    emit cleared();
    if (m_accessRequest.isValid()) {
        m_accessRequest.cancel();
        m_accessRequest = {};
    }
}

void DownloadQueue::endSession()
{
    ++m_session;
}

void DownloadQueue::setState(const QString &id, State state)
{
    m_states.insert(id, std::move(state));
    emit stateChanged(id);
}

void DownloadQueue::removeState(const QString &id)
{
    m_states.remove(id);
    emit stateChanged(id);
}

bool DownloadQueue::isCurrentRun(const QString &id, const QUuid &run) const
{
    const auto found = m_runs.constFind(id);
    return found != m_runs.cend() && found->token == run;
}

bool DownloadQueue::hasWaitingRun() const
{
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
        if (it->kind == StateKind::WaitingForAccess && m_runs.contains(it.key()))
            return true;
    }
    return false;
}

QCoro::Task<void> DownloadQueue::askWhereToSave(SearchResult result, DownloadTarget target, QString name,
                                                SaveDialog dialog, quint64 session, std::stop_token token)
{
    // A dialog that fails counts as cancelled.
    const std::optional<QString> chosen = (co_await settled(dialog(name, token))).value.value_or(std::nullopt);
    if (token.stop_requested())
        co_return;
    m_isChoosingSaveLocation = false;
    // Cancelled, or the account was disconnected meanwhile: nothing to record.
    if (!chosen || session != m_session)
        co_return;
    begin(result, target, QFileInfo(*chosen).fileName(), SaveDestination{SaveDestination::Kind::file, *chosen});
}

void DownloadQueue::begin(const SearchResult &result, const DownloadTarget &target, const QString &name,
                          SaveDestination destination)
{
    if (m_runs.contains(result.id))
        return;
    setState(result.id, State::downloading());
    const QUuid run = QUuid::createUuid();
    const TaskHandle task = m_tasks.spawn(
        [this, id = result.id, run, target, name, size = result.size, destination](std::stop_token token) {
            return runDownload(id, run, target, name, size, destination, std::move(token));
        });
    m_runs.insert(result.id, {run, task});
}

QCoro::Task<void> DownloadQueue::runDownload(QString id, QUuid run, DownloadTarget target, QString name,
                                             std::optional<qint64> size, SaveDestination destination,
                                             std::stop_token token)
{
    const auto started = m_services.elapsed();
    // A stopped token means the run was cancelled or the queue is gone: each step tests it before
    // touching the queue.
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
    m_runs.remove(id);
    setState(id, State::finished(saved.file));
    note(saved.note);
    m_services.announceDownload(saved.file);
    const QFileInfo file(saved.file);
    const qint64 bytes = file.exists() ? file.size() : 0;
    const double seconds = std::chrono::duration<double>(m_services.elapsed() - started).count();
    qCInfo(searchLog, "download finished: bytes=%lld seconds=%.2f", static_cast<long long>(bytes), seconds);
}

QCoro::Task<QString> DownloadQueue::fetchWithAccess(QString id, QUuid run, DownloadTarget target,
                                                    std::optional<qint64> size, std::stop_token token)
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

QCoro::Task<QString> DownloadQueue::fetch(QString id, QUuid run, DownloadTarget target, std::optional<qint64> size,
                                          std::stop_token token)
{
    // Reports may come from any thread; each is applied on the main thread while its run is current.
    DownloadProgressHandler progress = [queue = QPointer<DownloadQueue>(this), id, run,
                                        size](const DownloadProgress &report) {
        postToMainLoop([queue, id, run, size, report] {
            if (queue)
                queue->applyProgress(id, run, report, size);
        });
    };
    const auto downloader = m_services.downloader;
    co_return co_await downloader->download(std::move(target), std::move(progress), std::move(token));
}

void DownloadQueue::applyProgress(const QString &id, const QUuid &run, const DownloadProgress &report,
                                  std::optional<qint64> size)
{
    const auto found = m_states.constFind(id);
    // A late report never overwrites a wait for access, a finished or a failed row.
    if (!isCurrentRun(id, run) || found == m_states.cend() || found->kind != StateKind::Downloading)
        return;
    std::optional<double> fraction = report.fraction();
    if (!fraction && size && *size >= 1)
        fraction = std::min(double(report.bytesReceived) / double(*size), 1.0);
    setState(id, State::downloading(fraction));
}

void DownloadQueue::failRun(const QString &id, std::exception_ptr error)
{
    m_runs.remove(id);
    if (isCancellation(error)) {
        removeState(id);
        return;
    }
    qCCritical(searchLog, "download failed: %s", qUtf8Printable(logText(error, LogDetail::caseOnly)));
    if (const auto drive = DriveSearchError::of(error); drive && drive->endsSession()) {
        removeState(id);
        m_owner.endSession(*drive); // signs the window out; the note line stays
        return;
    }
    const QString message = downloadMessage(error);
    setState(id, State::failed(message));
    note(message);
}

QCoro::Task<bool> DownloadQueue::needsDownloadAccess(std::stop_token token)
{
    if (!m_services.auth)
        co_return false;
    const auto auth = m_services.auth;
    const auto granted = co_await auth->grantedScopes(std::move(token));
    // Without a reported grant the download goes ahead; a missing scope then comes back from Drive.
    co_return granted && !granted->contains(GoogleOAuthConfig::readOnlyScope);
}

QCoro::Task<void> DownloadQueue::requestDownloadAccess(QString id, QUuid run, std::stop_token token)
{
    // A run that is no longer current neither asks nor waits: its row is another run's, or none's.
    if (token.stop_requested() || !isCurrentRun(id, run))
        throw CancellationError{};
    if (!m_services.auth)
        throw DriveSearchError::notSignedIn();
    setState(id, State::waitingForAccess());
    note(QStringLiteral("Approve download access in your browser. Google asks one time."));
    if (!m_accessRequest.isValid() || m_accessRequest.isFinished()) {
        m_accessRequest = m_tasks.spawn([email = m_owner.accountEmail(), lookup = m_services.lookUpAccountEmail,
                                         auth = m_services.auth](std::stop_token requestToken) {
            return askForDownloadAccess(email, lookup, auth, std::move(requestToken));
        });
        qCInfo(searchLog, "download access: asked");
    }
    const TaskHandle request = m_accessRequest;
    const auto [error] = co_await settled(request.completion().wait(token));
    if (token.stop_requested())
        throw CancellationError{}; // the run was stopped, or the queue is gone
    const bool isRequest = m_accessRequest == request;
    if (error) {
        if (isRequest)
            m_accessRequest = {};
        std::rethrow_exception(error);
    }
    m_owner.accessGranted();
    if (isRequest)
        m_accessRequest = {};
    if (!isCurrentRun(id, run))
        throw CancellationError{};
    qCInfo(searchLog, "download access: granted");
    note(std::nullopt);
    setState(id, State::downloading());
    if (m_owner.needsWindow)
        m_owner.needsWindow();
}

QCoro::Task<void> DownloadQueue::askForDownloadAccess(std::optional<QString> email,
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
    co_await auth->signIn(widenedScopes(GoogleOAuthConfig::readOnlyScope, granted), loginHint, token);
}

QCoro::Task<DownloadQueue::Saved> DownloadQueue::save(QString temporary, QString name, SaveDestination destination)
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
        usesChosenFolder ? std::optional(m_settings->chosenFolder()) : m_services.downloadsFolder;
    if (!folder) {
        removeQuietly(temporary);
        throw FileError(FileError::Code::system, name, ENOENT);
    }
    // Never replaces anything: a taken name becomes "Name 2.ext" and so on.
    std::function<QString()> move = [temporary, folder = *folder, name, isDownloads = !usesChosenFolder] {
        try {
            // A fresh account may not have the folder its desktop names yet; made with the user's usual mode.
            if (isDownloads && !QFileInfo::exists(folder))
                QDir().mkpath(folder);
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
