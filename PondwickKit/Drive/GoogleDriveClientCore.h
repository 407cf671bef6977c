#pragma once

#include "Drive/DriveAPI.h"
#include "Drive/GoogleDriveClient.h"

#include <variant>

namespace Pondwick {

// The client's settings and its operations. The operations are static and take a shared copy of
// the settings, so a running one keeps them alive when the client goes away.
class GoogleDriveClient::Core {
public:
    std::shared_ptr<HTTPTransport> transport;
    std::shared_ptr<AccessTokenProviding> tokens;
    QUrl baseURL;
    QUrl uploadBaseURL;
    qint64 uploadChunkSize;
    RetryPolicy retryPolicy;

    using Shared = std::shared_ptr<const Core>;
    // The success of one upload request: the offset Drive wants the rest of the file from, or the
    // finished file.
    using PartAnswer = std::variant<qint64, UploadedFile>;
    using Outcome = RetryPolicy::Outcome<PartAnswer>;

    static QCoro::Task<HTTPAnswer> send(Shared s, HTTPRequest request, std::stop_token token);
    static QCoro::Task<HTTPAnswer> sendWithRefresh(Shared s, HTTPRequest request, std::stop_token token);
    static QCoro::Task<RetryPolicy::Outcome<HTTPAnswer>> sendAttempt(Shared s, HTTPRequest request,
                                                                     std::stop_token token);
    static QCoro::Task<HTTPAnswer> sendWithRetry(Shared s, HTTPRequest request, std::stop_token token);
    static QCoro::Task<SearchPage> listFiles(Shared s, SearchRequest request, std::stop_token token);
    static QCoro::Task<std::optional<FolderInfo>> folder(Shared s, QString id, std::stop_token token);
    static QCoro::Task<std::optional<QString>> accountEmail(Shared s, std::stop_token token);

    static QCoro::Task<HTTPDownload> fetch(Shared s, HTTPRequest request, DownloadProgressHandler progress,
                                           std::stop_token token);
    static QCoro::Task<RetryPolicy::Outcome<QString>>
    downloadAttempt(Shared s, HTTPRequest request, DownloadProgressHandler progress, std::stop_token token);
    static QCoro::Task<QString> download(Shared s, DownloadTarget target, DownloadProgressHandler progress,
                                         std::stop_token token);

    static QCoro::Task<QUrl> startUpload(Shared s, QString name, QString mimeType, qint64 size,
                                         std::optional<QString> parentID, std::stop_token token);
    // The parts of one upload sent one after another: the last one's offset and body. Only the
    // transport's follower writes to it while they run; the loop reads it once they end.
    struct PartChain {
        QUrl session; // none: a status query, which nothing follows
        std::shared_ptr<const LocalFiles::Descriptor> file;
        QString path;
        qint64 offset = 0;
        UploadBody body;
    };
    static QCoro::Task<Outcome> sendPart(Shared s, std::shared_ptr<PartChain> chain, qint64 size,
                                         UploadProgressHandlerOf progress, std::stop_token token);
    static QCoro::Task<Outcome> exchange(Shared s, UploadStep first, std::shared_ptr<PartChain> chain, qint64 total,
                                         UploadProgressHandler progress, std::stop_token token);
    static QCoro::Task<UploadedFile> upload(Shared s, QString file, QString name, QString mimeType,
                                            std::optional<QString> parentID, UploadProgressHandlerOf progress,
                                            std::stop_token token);
    static QCoro::Task<void> moveToTrash(Shared s, QString fileID, std::stop_token token);
};

} // namespace Pondwick
