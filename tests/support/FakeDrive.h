#pragma once

#include "FakeGoogleServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>

#include <optional>

namespace Pondwick::Test {

// One entry of Google's error envelope.
struct FakeErrorEntry {
    QString reason;
    QString location;
};

// One resumable upload as the fake received it.
struct FakeUpload {
    QJsonObject metadata; // the body of the request that opened it
    QByteArray mimeType;  // X-Upload-Content-Type
    qint64 total = 0;     // X-Upload-Content-Length
    qint64 size = 0;      // the bytes kept so far
    QByteArray received;  // those bytes in file order, unless the fake is told to count only
    QString fileID;       // set once complete
    bool complete() const { return !fileID.isEmpty(); }
};

// Google Drive v3 on a FakeGoogleServer: files list, files get, about, media downloads, resumable
// uploads and the trash, with Google's error envelope. Every request first takes the next entry
// of the script, if any: an answer given as is, or none for the fake's own handling.
class FakeDrive {
public:
    static constexpr QLatin1String apiPath{"/drive/v3"};
    static constexpr QLatin1String uploadPath{"/upload/drive/v3"};

    explicit FakeDrive(FakeGoogleServer &server);

    QUrl baseURL() const;       // the server's /drive/v3
    QUrl uploadBaseURL() const; // the server's /upload/drive/v3
    static QString filesPath() { return QString(apiPath) + QLatin1String("/files"); }
    static QString filePath(const QString &id) { return filesPath() + QLatin1Char('/') + id; }
    static QString aboutPath() { return QString(apiPath) + QLatin1String("/about"); }
    static QString uploadFilesPath() { return QString(uploadPath) + QLatin1String("/files"); }

    // ----- Answers
    static QByteArray errorBody(int status, const QString &message, const QList<FakeErrorEntry> &errors = {},
                                const QList<FakeErrorEntry> &details = {});
    static FakeResponse errorAnswer(int status, const QString &message = {}, const QList<FakeErrorEntry> &errors = {},
                                    const QList<FakeErrorEntry> &details = {});
    // The IMF-fixdate form of an HTTP date, as in Retry-After.
    static QByteArray httpDate(const QDateTime &time);

    // ----- Script: the next requests' answers in order; none leaves a request to the fake's own
    // handling. A scripted 308 to an upload part keeps the part's bytes; any other scripted answer
    // to a part drops them.
    void script(const QList<std::optional<FakeResponse>> &answers);
    qsizetype scriptLeft() const { return m_script.size(); }

    // ----- Drive's contents
    // Files by id, as Drive describes them; files get answers with the stored object.
    void addFile(const QJsonObject &file);
    std::optional<QJsonObject> file(const QString &id) const;
    // The pages files list answers with, in order; once used up, one page of every stored file.
    void enqueuePage(const QJsonObject &page);
    void setEmail(const QString &email) { m_email = email; }
    // Media: the content of a file, sent in slices of sliceSize bytes every interval.
    void setContent(const QString &id, const QByteArray &content, qint64 sliceSize = 0,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(0));
    // Only this bearer token is accepted; others get 401. Empty: every token.
    void acceptOnly(const QString &token) { m_acceptedToken = token; }

    // ----- Uploads
    // The connection drops once a part reaches each of these file offsets: the bytes before the
    // offset are kept, the rest of the part is lost, and the answer is cut short.
    void dropUploadAt(const QList<qint64> &offsets) { m_dropOffsets = offsets; }
    const QList<FakeUpload> &uploads() const { return m_uploads; }
    // Count the bytes of uploads without keeping them (for large uploads).
    void setKeepsUploadedBytes(bool keeps) { m_keepsBytes = keeps; }

private:
    FakeResponse handle(const RecordedRequest &request);
    FakeResponse handleDrive(const RecordedRequest &request);
    FakeResponse startUpload(const RecordedRequest &request);
    FakeResponse uploadPart(const RecordedRequest &request, const std::optional<FakeResponse> &scripted);
    FakeResponse progressAnswer(const FakeUpload &upload) const;

    FakeGoogleServer &m_server;
    QList<std::optional<FakeResponse>> m_script;
    QHash<QString, QJsonObject> m_files;
    QStringList m_fileOrder;
    QList<QJsonObject> m_pages;
    QString m_email;
    struct Media {
        QByteArray content;
        qint64 sliceSize = 0;
        std::chrono::milliseconds interval{0};
    };
    QHash<QString, Media> m_media;
    QString m_acceptedToken;
    QList<qint64> m_dropOffsets;
    QList<FakeUpload> m_uploads;
    bool m_keepsBytes = true;
};

} // namespace Pondwick::Test
