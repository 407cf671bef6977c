#pragma once

#include "Drive/HTTPTransport.h"
#include "Drive/Models.h"

#include <QCoroTask>

#include <algorithm>
#include <functional>
#include <optional>
#include <stop_token>

namespace Pondwick {

// The file Drive created for an upload.
struct UploadedFile {
    QString id;
    QString name; // empty when Drive named none
    std::optional<QUrl> webViewURL;
    bool operator==(const UploadedFile &) const = default;
};

struct UploadProgress {
    qint64 bytesSent = 0;
    qint64 bytesTotal = 0;

    // bytesSent / bytesTotal within [0, 1]; 1 for an empty file.
    double fraction() const
    {
        if (bytesTotal <= 0)
            return 1.0;
        return std::clamp(double(bytesSent) / double(bytesTotal), 0.0, 1.0);
    }
    bool operator==(const UploadProgress &) const = default;
};

using UploadProgressHandlerOf = std::function<void(const UploadProgress &)>;

// Search and folder lookup.
class DriveSearchService {
public:
    virtual ~DriveSearchService() = default;
    virtual QCoro::Task<SearchPage> search(SearchRequest request, std::stop_token token) = 0;
    // None when the folder is missing or not visible.
    virtual QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token token) = 0;
};

// File download into a temporary file that the caller moves or deletes.
class DriveDownloadService {
public:
    virtual ~DriveDownloadService() = default;
    virtual QCoro::Task<QString> download(DownloadTarget target, DownloadProgressHandler progress,
                                          std::stop_token token) = 0;
};

// Upload and move to the trash.
class DriveUploadService {
public:
    virtual ~DriveUploadService() = default;
    // parentID: none means My Drive.
    virtual QCoro::Task<UploadedFile> upload(QString file, QString name, QString mimeType,
                                             std::optional<QString> parentID, UploadProgressHandlerOf progress,
                                             std::stop_token token) = 0;
    virtual QCoro::Task<void> moveToTrash(QString fileID, std::stop_token token) = 0;
};

// The source of bearer tokens: asked before every request, told after every HTTP 401.
class AccessTokenProviding {
public:
    virtual ~AccessTokenProviding() = default;
    virtual QCoro::Task<QString> accessToken(std::stop_token token) = 0;
    virtual void invalidateAccessToken() = 0;
};

} // namespace Pondwick
