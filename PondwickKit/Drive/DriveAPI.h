#pragma once

#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/HTTPTransport.h"
#include "Drive/Models.h"

#include <QSet>

#include <optional>

// The requests of Google Drive's REST API (version 3) and the reading of its answers, without any
// sending: what GoogleDriveClient builds and decodes.
namespace Pondwick::DriveAPI {

using QueryItems = QList<QPair<QString, QString>>;
// base with each component appended as one path component and the query items in this order.
QUrl endpoint(const QUrl &base, const QStringList &components, const QueryItems &items);

// Requests (without the bearer token, which is added when each is sent).
std::optional<HTTPRequest> makeURLRequest(const SearchRequest &request, const QUrl &baseURL);
HTTPRequest makeFolderRequest(const QString &id, const QUrl &baseURL);
HTTPRequest makeAboutRequest(const QUrl &baseURL);
HTTPRequest makeDownloadRequest(const DownloadTarget &target, const QUrl &baseURL);
HTTPRequest makeStartRequest(const QString &name, const QString &mimeType, qint64 size,
                             const std::optional<QString> &parentID, const QUrl &uploadBaseURL);
HTTPRequest makeTrashRequest(const QString &fileID, const QUrl &baseURL);

// Answers.
SearchPage decodePage(const QByteArray &data);
std::optional<QDateTime> parseDate(const QString &text);
// A signed decimal integer: an optional sign and digits only, without overflow.
std::optional<qint64> parseInteger(QStringView text);
UploadedFile decodeUploadedFile(const QByteArray &data);
// The offset after the bytes a 308 answer confirms; 0 when its Range is missing or unusable
// (anything but "bytes=0-N", or reaching beyond the file's total size).
qint64 nextOffset(const HTTPResponse &response, qint64 total);

// The classification of a failed answer.
DriveSearchError error(int status, const QByteArray &data, const HTTPResponse &response);
// Whether a status is repeated at once.
bool isTemporary(int status, const QByteArray &data);
// The seconds of a Retry-After header given as a number; none for any other form.
std::optional<double> retryAfter(const HTTPResponse &response);
// The reasons of Google's error envelope.
QSet<QString> reasons(const QByteArray &data);
// A browser link, kept only when it is an absolute http or https URL with a host.
std::optional<QUrl> webURL(const QString &link);

// The size of a local file; DriveSearchError for a folder or a file that cannot be read.
qint64 fileSize(const QString &file);
// The error of a file to upload that cannot be read.
DriveSearchError unreadableFile();

} // namespace Pondwick::DriveAPI
