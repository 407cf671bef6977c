#pragma once

#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/HTTPTransport.h"
#include "Drive/RetryPolicy.h"

#include <QSet>

#include <memory>
#include <variant>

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

    // The success of one upload request: the offset Drive wants the rest of the file from, or the
    // finished file.
    using UploadStep = std::variant<qint64, UploadedFile>;

    // uploadChunkSize below 1 counts as 1.
    GoogleDriveClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<AccessTokenProviding> tokens,
                      QUrl baseURL = defaultBaseURL(), QUrl uploadBaseURL = defaultUploadBaseURL(),
                      qint64 uploadChunkSize = defaultUploadChunkSize,
                      RetryPolicy retryPolicy = RetryPolicy::standard());

    const QUrl &baseURL() const { return d->baseURL; }
    const QUrl &uploadBaseURL() const { return d->uploadBaseURL; }
    qint64 uploadChunkSize() const { return d->uploadChunkSize; }
    const RetryPolicy &retryPolicy() const { return d->retryPolicy; }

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

    using QueryItems = QList<QPair<QString, QString>>;
    // base with each component appended as one path component and the query items in this order.
    static QUrl endpoint(const QUrl &base, const QStringList &components, const QueryItems &items);

    // Requests (without the bearer token, which is added when each is sent).
    static std::optional<HTTPRequest> makeURLRequest(const SearchRequest &request, const QUrl &baseURL);
    static HTTPRequest makeFolderRequest(const QString &id, const QUrl &baseURL);
    static HTTPRequest makeAboutRequest(const QUrl &baseURL);
    static HTTPRequest makeDownloadRequest(const DownloadTarget &target, const QUrl &baseURL);
    static HTTPRequest makeStartRequest(const QString &name, const QString &mimeType, qint64 size,
                                        const std::optional<QString> &parentID, const QUrl &uploadBaseURL);
    static HTTPRequest makeTrashRequest(const QString &fileID, const QUrl &baseURL);

    // Answers.
    static SearchPage decodePage(const QByteArray &data);
    static std::optional<QDateTime> parseDate(const QString &text);
    // A signed decimal integer: an optional sign and digits only, without overflow.
    static std::optional<qint64> parseInteger(QStringView text);
    static UploadedFile decodeUploadedFile(const QByteArray &data);
    // The offset after the bytes a 308 answer confirms; 0 when its Range is missing or unusable
    // (anything but "bytes=0-N", or reaching beyond the file's total size).
    static qint64 nextOffset(const HTTPResponse &response, qint64 total);

    // The classification of a failed answer.
    static DriveSearchError error(int status, const QByteArray &data, const HTTPResponse &response);
    // Whether a status is repeated at once.
    static bool isTemporary(int status, const QByteArray &data);
    // The seconds of a Retry-After header given as a number; none for any other form.
    static std::optional<double> retryAfter(const HTTPResponse &response);
    // The reasons of Google's error envelope.
    static QSet<QString> reasons(const QByteArray &data);
    // A browser link, kept only when it is an absolute http or https URL with a host.
    static std::optional<QUrl> webURL(const QString &link);

    // The size of a local file; DriveSearchError for a folder or a file that cannot be read.
    static qint64 fileSize(const QString &file);

private:
    struct Settings {
        std::shared_ptr<HTTPTransport> transport;
        std::shared_ptr<AccessTokenProviding> tokens;
        QUrl baseURL;
        QUrl uploadBaseURL;
        qint64 uploadChunkSize;
        RetryPolicy retryPolicy;
    };
    using Shared = std::shared_ptr<const Settings>;

    // The operations run on a shared copy of the settings, so the client may go away meanwhile.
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
    static QCoro::Task<RetryPolicy::Outcome<UploadStep>> sendPart(Shared s, int file, QString path, qint64 offset,
                                                                  qint64 size, QUrl session,
                                                                  UploadProgressHandlerOf progress,
                                                                  std::stop_token token);
    static QCoro::Task<RetryPolicy::Outcome<UploadStep>> exchange(Shared s, HTTPRequest request, QByteArray body,
                                                                  qint64 total, UploadProgressHandler progress,
                                                                  std::stop_token token);
    static QCoro::Task<UploadedFile> upload(Shared s, QString file, QString name, QString mimeType,
                                            std::optional<QString> parentID, UploadProgressHandlerOf progress,
                                            std::stop_token token);
    static QCoro::Task<void> moveToTrash(Shared s, QString fileID, std::stop_token token);

    Shared d;
};

} // namespace Pondwick
