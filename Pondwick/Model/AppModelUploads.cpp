// The upload entry: files handed to the model reach the queue once the account is known; upload
// access asked in the browser; the actions of a finished upload row.

#include "Model/AppModel.h"

#include "Async/Settled.h"
#include "Async/Sleep.h"
#include "Model/AccessScopes.h"
#include "Model/AppLinks.h"
#include "Model/ModelLog.h"
#include "OAuth/GoogleOAuthConfig.h"
#include "Platform/LocalFileUrl.h"

#include <QPointer>

#include <algorithm>

namespace Pondwick {

namespace {

using namespace std::chrono_literals;

// How often a drop made while the saved sign-in is looked up checks whether the answer came.
constexpr std::chrono::milliseconds accountCheckInterval = 100ms;

// The queue holds the model weakly: once the model is gone, uploads go ahead unasked.
QCoro::Task<void> ensureUploadAccessOf(QPointer<AppModel> model, bool forced, std::stop_token token)
{
    if (!model)
        co_return;
    co_await model->ensureUploadAccess(forced, std::move(token));
}

// Empty for an upload that has not finished, has no file or whose file has no link; opening and
// copying then do nothing.
std::optional<QUrl> finishedLink(const UploadQueue::Item &item)
{
    if (item.state.kind != UploadQueue::StateKind::Finished || !item.state.file)
        return std::nullopt;
    return item.state.file->webViewURL;
}

} // namespace

void AppModel::installUploadAccess()
{
    // The lambda is no coroutine itself but hands its captures to one as parameters. Those are
    // kept in the coroutine frame, whereas captures would vanish with the lambda while the
    // coroutine is suspended.
    m_uploads->ensureAccess = [model = QPointer<AppModel>(this)](bool forced, std::stop_token token) {
        return ensureUploadAccessOf(model, forced, std::move(token));
    };
}

void AppModel::setCopiedUploadID(std::optional<QUuid> id)
{
    update(m_copiedUploadID, id, &AppModel::copiedUploadIDChanged);
}

void AppModel::uploadFiles(const QStringList &files, const UploadQueue::Destination &destination)
{
    if (files.isEmpty())
        return;
    if (m_account == Account::Checking) {
        // Files and destination are captured by value because the wait outlasts this call. The
        // window is not asked for yet; that happens when the files come through here again.
        m_tasks.spawn([this, files, destination](std::stop_token token) {
            return uploadWhenAccountKnown(files, destination, std::move(token));
        });
        return;
    }
    if (m_account == Account::SignedIn)
        m_uploads->add(files, destination);
    else
        setOpenNote(QStringLiteral("Connect your Google account to upload files."));
    // Reached whether the files were queued or refused, so that the upload rows or the note can be
    // seen.
    if (onNeedsWindow)
        onNeedsWindow();
}

void AppModel::uploadFiles(const QList<QUrl> &files, const QString &folderID, const QString &folderName)
{
    // Only file: URLs naming this computer are files; a bare path in a URL list is none.
    QStringList entries;
    // URLs that give no local path are skipped. If none is left, the empty list ends the upload
    // without a note. An empty folder ID means My Drive, and the folder name is then ignored.
    for (const auto &url : files) {
        if (const auto path = localFilePath(url))
            entries.append(*path);
    }
    uploadFiles(entries, folderID.isEmpty() ? UploadQueue::Destination::myDrive()
                                            : UploadQueue::Destination::folder(folderID, folderName));
}

QCoro::Task<void> AppModel::uploadWhenAccountKnown(QStringList files, UploadQueue::Destination destination,
                                                   std::stop_token token)
{
    while (m_account == Account::Checking) {
        const bool paused = co_await pauseFor(m_platform.sleep, accountCheckInterval, token);
        if (!paused)
            co_return; // the model is going away
    }
    // The account is no longer being checked, so this call cannot wait again: it either queues the
    // files or shows the note about connecting.
    uploadFiles(files, destination);
}

void AppModel::chooseFilesToUpload()
{
    if (!chooseFiles)
        return;
    // The hook is copied, so the running coroutine keeps its own even if chooseFiles is replaced
    // while the choice is open.
    m_tasks.spawn([this, hook = chooseFiles](std::stop_token token) { return runChooseFiles(hook, std::move(token)); });
}

QCoro::Task<void> AppModel::runChooseFiles(std::function<QCoro::Task<QStringList>(std::stop_token)> hook,
                                           std::stop_token token)
{
    const QStringList files = co_await hook(token);
    // Tested before the model is touched, since the stop may mean that it is going away. A
    // cancelled choice needs no test of its own if it yields an empty list, which uploadFiles
    // ignores.
    if (token.stop_requested())
        co_return;
    uploadFiles(files, UploadQueue::Destination::myDrive());
}

// Returning normally lets the upload go ahead, and throwing reports why it may not. With forced
// set, the reported scopes do not end the check early and the browser approval is asked for
// regardless.
QCoro::Task<void> AppModel::ensureUploadAccess(bool forced, std::stop_token token)
{
    // The local shared pointer keeps the sign-in object alive across the suspensions below.
    const auto auth = m_auth;
    if (!auth)
        throw DriveSearchError::notSignedIn();
    // Taken before the first suspension, so that the later checks can tell whether the account is
    // still the one the upload began with.
    const Ticket session = ticket();

    // Unknown when the read fails: the upload itself tells whether access is missing.
    const std::optional<QSet<QString>> granted =
        (co_await settled(auth->grantedScopes(token))).value.value_or(std::nullopt);
    throwIfCancelled(token);
    if (!holdsAccount(session))
        throw DriveSearchError::notSignedIn(); // the account changed meanwhile
    if (!forced) {
        if (!granted)
            co_return;
        // Either scope is enough: the one for files or the one for the full Drive.
        if (granted->contains(GoogleOAuthConfig::fileScope) || granted->contains(fullDriveScope)) {
            setHasUploadAccess(true);
            co_return;
        }
    }

    setOpenNote(QStringLiteral("Approve upload access in your browser. Google asks one time."));
    qCInfo(searchLog, "upload access: asked");
    // The failure is held as a value instead of thrown, so that the note is cleared and the window
    // brought back before it is passed on at the end.
    const auto [error] = co_await settled(askForUploadAccess(auth, session, granted, token));
    if (token.stop_requested())
        throw CancellationError{}; // the model may be gone
    if (!error) {
        setHasUploadAccess(true);
        setOpenNote(std::nullopt);
        qCInfo(searchLog, "upload access: granted");
    } else {
        setOpenNote(std::nullopt);
    }
    if (onNeedsWindow)
        onNeedsWindow();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> AppModel::askForUploadAccess(std::shared_ptr<AuthManaging> auth, Ticket session,
                                               std::optional<QSet<QString>> granted, std::stop_token token)
{
    // The lookup runs only when the model has no address yet. Its result stays local to this
    // request, and a failed lookup merely leaves out the hint.
    std::optional<QString> loginHint = m_accountEmail;
    if (!loginHint) {
        const auto lookup = m_fetchAccountEmail;
        // No hint when the address cannot be had.
        loginHint = (co_await settled(lookup(token))).value.value_or(std::nullopt);
        throwIfCancelled(token);
        if (!holdsAccount(session))
            throw DriveSearchError::notSignedIn();
    }
    co_await auth->signIn(widenedScopes(GoogleOAuthConfig::fileScope, granted), loginHint, token);
    throwIfCancelled(token);
    // The approval can take long, so the account is compared once more: a grant that arrives after
    // a change of account must not count for the new one.
    if (!holdsAccount(session))
        throw DriveSearchError::notSignedIn();
}

// The pointer leads into the queue's own list and must not outlive a change to it. Null means that
// no row has this ID.
const UploadQueue::Item *AppModel::uploadItem(const QUuid &uploadID) const
{
    const auto &items = m_uploads->items();
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&](const UploadQueue::Item &item) { return item.id == uploadID; });
    return found == items.cend() ? nullptr : &*found;
}

void AppModel::openUpload(const UploadQueue::Item &item)
{
    const auto link = finishedLink(item);
    if (!link)
        return;
    openLink(*link, "upload", QStringLiteral("The browser did not open the link."));
}

void AppModel::openUpload(const QUuid &uploadID)
{
    if (const auto *item = uploadItem(uploadID))
        openUpload(*item);
}

void AppModel::copyUploadLink(const UploadQueue::Item &item)
{
    const auto link = finishedLink(item);
    if (!link)
        return;
    m_platform.copyText(link->toString(QUrl::FullyEncoded));
    setCopiedUploadID(item.id);
    m_tasks.spawn([this, id = item.id](std::stop_token token) { return forgetCopiedUpload(id, std::move(token)); });
}

void AppModel::copyUploadLink(const QUuid &uploadID)
{
    if (const auto *item = uploadItem(uploadID))
        copyUploadLink(*item);
}

QCoro::Task<void> AppModel::forgetCopiedUpload(QUuid uploadID, std::stop_token token)
{
    // A later copy of another row keeps its own time.
    const bool shown =
        co_await pauseFor(m_platform.sleep, copiedMarkShown, token); // not inside the condition: GCC 12 mishandles that
    // If row A is copied and then row B, the timer of A finds B marked and leaves it alone. A
    // stopped pause skips the comparison altogether.
    if (shown && m_copiedUploadID == uploadID)
        setCopiedUploadID(std::nullopt);
}

void AppModel::openGoogleDriveTrash()
{
    openLink(AppLinks::googleDriveTrash(), "trash", QStringLiteral("The browser did not open Google Drive's trash."));
}

} // namespace Pondwick
