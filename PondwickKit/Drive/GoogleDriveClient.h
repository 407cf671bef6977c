#pragma once

#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/HTTPTransport.h"
#include "Drive/RetryPolicy.h"

#include <QSet>

#include <memory>

namespace Pondwick {

// The client of the Google Drive REST API (version 3): search, folder and account lookups. It keeps
// no token: it asks the token source before every request and tells it after every HTTP 401. Its settings never change
// after construction, and a running operation keeps them alive even if the client itself goes away.
class GoogleDriveClient : public DriveSearchService {
public:
    static constexpr qint64 defaultUploadChunkSize = 8 * 1024 * 1024;

    static QUrl defaultBaseURL();       // https://www.googleapis.com/drive/v3
    static QUrl defaultUploadBaseURL(); // https://www.googleapis.com/upload/drive/v3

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

    // Answers.
    static SearchPage decodePage(const QByteArray &data);
    static std::optional<QDateTime> parseDate(const QString &text);
    // A signed decimal integer: an optional sign and digits only, without overflow.
    static std::optional<qint64> parseInteger(QStringView text);

    // The classification of a failed answer.
    static DriveSearchError error(int status, const QByteArray &data, const HTTPResponse &response);
    // Whether a status is repeated at once.
    static bool isTemporary(int status, const QByteArray &data);
    // The seconds of a Retry-After header given as a number; none for any other form.
    static std::optional<double> retryAfter(const HTTPResponse &response);
    // The reasons of Google's error envelope.
    static QSet<QString> reasons(const QByteArray &data);
    // A browser link, kept only when it is an http or https URL.
    static std::optional<QUrl> webURL(const QString &link);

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

    Shared d;
};

} // namespace Pondwick
