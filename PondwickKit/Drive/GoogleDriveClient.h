#pragma once

#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/HTTPTransport.h"
#include "Drive/RetryPolicy.h"

#include <memory>

namespace Pondwick {

// The client of the Google Drive REST API (version 3): search, folder and account lookups,
// downloads, resumable uploads and the trash. It keeps no token: it asks the token source before
// every request and tells it after every HTTP 401. Its settings never change after construction,
// and a running operation keeps them alive even if the client itself goes away.
class GoogleDriveClient : public DriveSearchService, public DriveDownloadService, public DriveUploadService {
public:
    static constexpr qint64 defaultUploadChunkSize = 8 * 1024 * 1024;
    // How much of a failed download's body is read to classify it.
    static constexpr qint64 errorBodyLimit = 64 * 1024;

    static QUrl defaultBaseURL();       // https://www.googleapis.com/drive/v3
    static QUrl defaultUploadBaseURL(); // https://www.googleapis.com/upload/drive/v3

    // uploadChunkSize below 1 counts as 1.
    GoogleDriveClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<AccessTokenProviding> tokens,
                      QUrl baseURL = defaultBaseURL(), QUrl uploadBaseURL = defaultUploadBaseURL(),
                      qint64 uploadChunkSize = defaultUploadChunkSize,
                      RetryPolicy retryPolicy = RetryPolicy::standard());

    const QUrl &baseURL() const;
    const QUrl &uploadBaseURL() const;
    qint64 uploadChunkSize() const;
    const RetryPolicy &retryPolicy() const;

    // DriveSearchService
    QCoro::Task<SearchPage> search(SearchRequest request, std::stop_token token) override;
    QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token token) override;

    // One page of files; an empty page, with nothing sent, when the request has nothing to search for.
    QCoro::Task<SearchPage> listFiles(SearchRequest request, std::stop_token token);
    // The signed-in account's e-mail address; none when Drive names none.
    QCoro::Task<std::optional<QString>> accountEmail(std::stop_token token);

    // DriveDownloadService: the file's bytes in a new temporary file that the caller owns. No
    // temporary file is left behind when it throws.
    QCoro::Task<QString> download(DownloadTarget target, DownloadProgressHandler progress,
                                  std::stop_token token) override;

    // DriveUploadService: the file sent through one resumable upload in parts of uploadChunkSize
    // bytes, each read from the file just before it is sent.
    QCoro::Task<UploadedFile> upload(QString file, QString name, QString mimeType, std::optional<QString> parentID,
                                     UploadProgressHandlerOf progress, std::stop_token token) override;
    // A file Drive no longer has counts as trashed.
    QCoro::Task<void> moveToTrash(QString fileID, std::stop_token token) override;

    // The authorised send of every metadata request: one re-send after a 401 with a new token,
    // temporary failures and lost connections repeated under the retry policy. Returns every other
    // answer whatever its status. Throws DriveSearchError, or CancellationError when the token stops.
    QCoro::Task<HTTPAnswer> sendWithRetry(HTTPRequest request, std::stop_token token);

private:
    // The settings and the operations, which run on a shared copy of the settings so that the client
    // may go away meanwhile.
    class Core;
    std::shared_ptr<const Core> d;
};

} // namespace Pondwick
