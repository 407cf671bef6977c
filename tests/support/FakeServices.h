/*
 * Stands in for the Drive and sign-in services with calls that a test finishes by hand. Most
 * overrides pack their arguments into one value and pass it with the stop token to a GatedCalls
 * member, whose task the caller awaits. Each operation has its own gate, so a test can answer a
 * folder lookup while a search is still waiting. abandon() and waiting() cover all gates of their
 * class, so a new gate must be added to both.
 */
#pragma once

#include "Drive/DriveServices.h"
#include "GatedCalls.h"
#include "OAuth/AuthManaging.h"

#include <QStringList>

#include <variant>

namespace Pondwick::Test {

// The Drive client's search role; every call waits for the test's answer.
class FakeSearchService : public DriveSearchService {
public:
    GatedCalls<SearchPage, SearchRequest> searches;
    // std::nullopt is an answer in its own right here, not a call still waiting.
    GatedCalls<std::optional<FolderInfo>, QString> folders;

    QCoro::Task<SearchPage> search(SearchRequest request, std::stop_token token) override
    {
        return searches.wait(std::move(request), std::move(token));
    }
    QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token token) override
    {
        return folders.wait(std::move(id), std::move(token));
    }

    void abandon()
    {
        searches.abandon();
        folders.abandon();
    }
    int waiting() const { return searches.waiting() + folders.waiting(); }
};

// The Drive client's download role; the answer is the temporary file's path.
class FakeDownloadService : public DriveDownloadService {
public:
    // A gate takes one value per call, so the progress handler travels with the target it reports
    // on.
    struct Download {
        DownloadTarget target;
        DownloadProgressHandler progress;
    };
    GatedCalls<QString, Download> downloads;

    QCoro::Task<QString> download(DownloadTarget target, DownloadProgressHandler progress,
                                  std::stop_token token) override
    {
        return downloads.wait({std::move(target), std::move(progress)}, std::move(token));
    }

    void abandon() { downloads.abandon(); }
    int waiting() const { return downloads.waiting(); }
};

// The Drive client's upload role.
class FakeUploadService : public DriveUploadService {
public:
    struct Upload {
        QString file;
        QString name;
        QString mimeType;
        std::optional<QString> parentID;
        UploadProgressHandlerOf progress;
    };
    GatedCalls<UploadedFile, Upload> uploads;
    GatedCalls<void, QString> trashes;

    QCoro::Task<UploadedFile> upload(QString file, QString name, QString mimeType, std::optional<QString> parentID,
                                     UploadProgressHandlerOf progress, std::stop_token token) override
    {
        // The values fill Upload in the order of its fields. The first three are all QString, so
        // swapping two would compile and only mix up what the test sees.
        return uploads.wait(
            {std::move(file), std::move(name), std::move(mimeType), std::move(parentID), std::move(progress)},
            std::move(token));
    }
    QCoro::Task<void> moveToTrash(QString fileID, std::stop_token token) override
    {
        return trashes.wait(std::move(fileID), std::move(token));
    }

    void abandon()
    {
        uploads.abandon();
        trashes.abandon();
    }
    int waiting() const { return uploads.waiting() + trashes.waiting(); }
};

// The sign-in manager. Cancelling a sign-in and signing out end the running sign-ins with
// CancellationError, as the real one does; `events` records those calls in order.
class FakeAuth : public AuthManaging {
public:
    struct SignIn {
        std::optional<QStringList> scopes;
        std::optional<QString> loginHint;
    };
    // std::monostate marks a call without arguments.
    GatedCalls<bool, std::monostate> savedSignInChecks;
    GatedCalls<void, SignIn> signIns;
    // An unset set and an empty one are different answers, and a test can give either.
    GatedCalls<std::optional<QSet<QString>>, std::monostate> scopeReads;
    // "cancelSignIn", "signOut", "invalidateAccessToken"
    QStringList events;

    // The interface passes no stop token, and the default one given here can never signal a stop.
    QCoro::Task<bool> hasSavedSignIn() override { return savedSignInChecks.wait({}, {}); }
    QCoro::Task<void> signIn(std::optional<QStringList> scopes, std::optional<QString> loginHint,
                             std::stop_token token) override
    {
        return signIns.wait({std::move(scopes), std::move(loginHint)}, std::move(token));
    }
    void cancelSignIn() override
    {
        // Logged before the sign-ins end, so the entry stands ahead of any events their ending
        // leads to. signOut() keeps the same order.
        events.append(QStringLiteral("cancelSignIn"));
        signIns.abandon();
    }
    QCoro::Task<std::optional<QSet<QString>>> grantedScopes(std::stop_token token) override
    {
        return scopeReads.wait({}, std::move(token));
    }
    // Waits for no answer from the test, and leaves saved sign-in checks and scope reads waiting.
    QCoro::Task<void> signOut() override
    {
        events.append(QStringLiteral("signOut"));
        signIns.abandon();
        co_return;
    }
    // Completes at once with the same token, even after invalidateAccessToken(), which only leaves
    // an event.
    QCoro::Task<QString> accessToken(std::stop_token) override { co_return QStringLiteral("fake-access-token"); }
    void invalidateAccessToken() override { events.append(QStringLiteral("invalidateAccessToken")); }

    // Unlike cancelSignIn(), this ends the sign-ins without adding to `events`.
    void abandon()
    {
        savedSignInChecks.abandon();
        signIns.abandon();
        scopeReads.abandon();
    }
    int waiting() const { return savedSignInChecks.waiting() + signIns.waiting() + scopeReads.waiting(); }
};

} // namespace Pondwick::Test
