/*
 * Answers a Drive client's requests from files, media and uploads held in memory. The constructor
 * hooks both API paths of the server to handle(), which takes one script entry per request and
 * then passes upload parts to uploadPart() and the rest to handleDrive(). An upload starts with a
 * POST that returns a session URL, grows with the PUTs to that URL, and once its last byte is in
 * becomes a stored file that later list, get and patch requests can see. The script entry goes
 * along to uploadPart() because a scripted 308 still has to keep the part's bytes.
 */
#include "FakeDrive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace Pondwick::Test {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray entries(const QList<FakeErrorEntry> &list)
{
    QJsonArray array;
    for (const auto &entry : list) {
        QJsonObject object{{"domain", "global"}, {"message", "failed"}};
        // An empty reason or location is left out of the object rather than sent as an empty
        // string.
        if (!entry.reason.isEmpty())
            object.insert("reason", entry.reason);
        if (!entry.location.isEmpty()) {
            object.insert("location", entry.location);
            object.insert("locationType", "parameter");
        }
        array.append(object);
    }
    return array;
}

// The identifier in a path such as /drive/v3/files/<id>.
QString lastComponent(const QByteArray &path)
{
    // Decoding comes after the split, so an encoded slash stays in the identifier:
    // /drive/v3/files/a%2Fb gives a/b, not b.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1)));
}

// A part's place in the file: "bytes a-b/total", "bytes */total" (a status query), or none.
struct ContentRange {
    bool query = false;
    qint64 first = 0;
    // Inclusive, so first 0 with last -1 is an empty range: last - first + 1 is 0.
    qint64 last = -1;
    qint64 total = 0;

    static std::optional<ContentRange> parse(const QByteArray &value)
    {
        static const QRegularExpression part(QStringLiteral(R"(^bytes (\d+)-(\d+)/(\d+)$)"));
        static const QRegularExpression status(QStringLiteral(R"(^bytes \*/(\d+)$)"));
        const QString text = QString::fromLatin1(value);
        if (const auto match = status.match(text); match.hasMatch())
            return ContentRange{true, 0, -1, match.captured(1).toLongLong()};
        if (const auto match = part.match(text); match.hasMatch())
            return ContentRange{false, match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                match.captured(3).toLongLong()};
        return std::nullopt;
    }
};

} // namespace

FakeDrive::FakeDrive(FakeGoogleServer &server) : m_server(server)
{
    // The server keeps this handler, and with it `this`, so no request may be served once the fake
    // is gone.
    const auto handler = [this](const RecordedRequest &request) { return handle(request); };
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH"}) {
        server.routePrefix(method, QString(apiPath) + QLatin1Char('/'), handler);
        server.routePrefix(method, QString(uploadPath) + QLatin1Char('/'), handler);
    }
}

QUrl FakeDrive::baseURL() const
{
    return m_server.url(QString(apiPath));
}

QUrl FakeDrive::uploadBaseURL() const
{
    return m_server.url(QString(uploadPath));
}

QByteArray FakeDrive::errorBody(int status, const QString &message, const QList<FakeErrorEntry> &errors,
                                const QList<FakeErrorEntry> &details)
{
    QJsonObject error{{"code", status}, {"message", message}, {"errors", entries(errors)}};
    if (!details.isEmpty())
        error.insert("details", entries(details));
    return compact(QJsonObject{{"error", error}});
}

FakeResponse FakeDrive::errorAnswer(int status, const QString &message, const QList<FakeErrorEntry> &errors,
                                    const QList<FakeErrorEntry> &details)
{
    return FakeResponse::json(status, errorBody(status, message, errors, details));
}

QByteArray FakeDrive::httpDate(const QDateTime &time)
{
    // GMT is literal text in the format, so the time has to be converted to UTC first. The C
    // locale keeps the day and month names English on any machine.
    return QLocale::c().toString(time.toTimeZone(QTimeZone::utc()), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

void FakeDrive::script(const QList<std::optional<FakeResponse>> &answers)
{
    m_script.append(answers);
}

void FakeDrive::addFile(const QJsonObject &file)
{
    const QString id = file.value("id").toString();
    // The hash has no order of its own, so m_fileOrder holds the order of listing. Adding a known
    // id again replaces the file but leaves it in its old place.
    if (!m_files.contains(id))
        m_fileOrder.append(id);
    m_files.insert(id, file);
}

std::optional<QJsonObject> FakeDrive::file(const QString &id) const
{
    const auto found = m_files.constFind(id);
    return found == m_files.cend() ? std::nullopt : std::optional(*found);
}

void FakeDrive::enqueuePage(const QJsonObject &page)
{
    m_pages.append(page);
}

void FakeDrive::setContent(const QString &id, const QByteArray &content, qint64 sliceSize,
                           std::chrono::milliseconds interval)
{
    m_media.insert(id, Media{content, sliceSize, interval});
}

FakeResponse FakeDrive::handle(const RecordedRequest &request)
{
    // The entry is used up before the kind of request is known, so status queries and requests
    // with a wrong token count against the script too.
    std::optional<FakeResponse> scripted;
    if (!m_script.isEmpty())
        scripted = m_script.takeFirst();
    if (request.method == "PUT" && QString::fromUtf8(request.path()) == uploadFilesPath())
        return uploadPart(request, scripted);
    if (scripted)
        return *scripted;
    if (!m_acceptedToken.isEmpty() && request.header("Authorization") != "Bearer " + m_acceptedToken.toUtf8())
        return errorAnswer(401, "Request had invalid authentication credentials.")
            .withHeader("WWW-Authenticate", "Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\"");
    return handleDrive(request);
}

FakeResponse FakeDrive::handleDrive(const RecordedRequest &request)
{
    const QString path = QString::fromUtf8(request.path());
    const QString id = lastComponent(request.path());
    const bool onFile = path.startsWith(filesPath() + QLatin1Char('/'));
    if (request.method == "GET" && path == filesPath()) {
        // The request's search query and page size are not looked at: a test that needs a
        // particular result queues it as a page.
        if (!m_pages.isEmpty())
            return FakeResponse::json(200, compact(m_pages.takeFirst()));
        QJsonArray files;
        for (const QString &fileID : std::as_const(m_fileOrder))
            files.append(m_files.value(fileID));
        return FakeResponse::json(200, compact(QJsonObject{{"files", files}, {"incompleteSearch", false}}));
    }
    // This has to come before the plain files get below, which matches the same path. Media is
    // stored apart from the files, so content set for an id without addFile() can be downloaded
    // while its description gives 404.
    if (request.method == "GET" && onFile && request.query().queryItemValue("alt") == QLatin1String("media")) {
        const auto media = m_media.constFind(id);
        if (media == m_media.cend())
            return errorAnswer(404, "File not found: " + id + ".", {{"notFound", "fileId"}});
        auto answer = FakeResponse::text(200, media->content, "application/octet-stream");
        if (media->sliceSize > 0)
            answer.inSlices(media->sliceSize, media->interval);
        return answer;
    }
    if (request.method == "GET" && onFile) {
        if (!m_files.contains(id))
            return errorAnswer(404, "File not found: " + id + ".", {{"notFound", "fileId"}});
        return FakeResponse::json(200, compact(m_files.value(id)));
    }
    if (request.method == "GET" && path == aboutPath()) {
        const QJsonObject user = m_email.isEmpty() ? QJsonObject() : QJsonObject{{"emailAddress", m_email}};
        return FakeResponse::json(200, compact(QJsonObject{{"user", user}}));
    }
    if (request.method == "PATCH" && onFile) {
        if (!m_files.contains(id))
            return errorAnswer(404, "File not found: " + id + ".", {{"notFound", "fileId"}});
        const QJsonObject change = QJsonDocument::fromJson(request.body).object();
        QJsonObject file = m_files.value(id);
        // Only top-level keys are merged: a nested object in the change replaces the stored one
        // whole, and keys the change doesn't name stay as they were.
        for (auto it = change.begin(); it != change.end(); ++it)
            file.insert(it.key(), it.value());
        m_files.insert(id, file);
        return FakeResponse::json(200, compact(QJsonObject{{"id", id}}));
    }
    if (request.method == "POST" && path == uploadFilesPath() &&
        request.query().queryItemValue("uploadType") == QLatin1String("resumable"))
        return startUpload(request);
    return errorAnswer(404, "Not Found");
}

FakeResponse FakeDrive::startUpload(const RecordedRequest &request)
{
    FakeUpload upload;
    upload.metadata = QJsonDocument::fromJson(request.body).object();
    upload.mimeType = request.header("X-Upload-Content-Type").value_or(QByteArray());
    bool known = false;
    // A missing header reads as an empty string, which fails to parse, so it gets the same 400 as
    // a malformed or negative length.
    upload.total = request.header("X-Upload-Content-Length").value_or(QByteArray()).toLongLong(&known);
    if (!known || upload.total < 0)
        return errorAnswer(400, "Invalid X-Upload-Content-Length.");
    m_uploads.append(upload);
    // The upload_id is the upload's place in m_uploads counted from 1, taken after the append.
    // uploadPart() subtracts the 1 again, so uploads must not be removed or reordered.
    const QUrl session =
        m_server.url(uploadFilesPath() + QStringLiteral("?uploadType=resumable&upload_id=%1").arg(m_uploads.size()));
    return FakeResponse::text(200, {}, "text/plain").withHeader("Location", session.toEncoded());
}

FakeResponse FakeDrive::progressAnswer(const FakeUpload &upload) const
{
    FakeResponse answer = FakeResponse::text(308, {});
    // With nothing kept there is no Range header, as no range can express zero bytes. With 4 bytes
    // kept it is bytes=0-3, and the client goes on from offset 4.
    if (upload.size > 0)
        answer.withHeader("Range", "bytes=0-" + QByteArray::number(upload.size - 1));
    return answer;
}

FakeResponse FakeDrive::uploadPart(const RecordedRequest &request, const std::optional<FakeResponse> &scripted)
{
    bool ok = false;
    const qsizetype index = request.query().queryItemValue("upload_id").toLongLong(&ok) - 1;
    if (!ok || index < 0 || index >= m_uploads.size())
        return scripted.value_or(errorAnswer(404, "No such upload."));
    FakeUpload &upload = m_uploads[index];

    // Without a Content-Range the body counts as starting at offset 0. A body shorter than the
    // total is then kept as a first part and answered with 308.
    ContentRange range{false, 0, request.body.size() - 1, upload.total};
    if (const auto header = request.header("Content-Range")) {
        const auto parsed = ContentRange::parse(*header);
        if (!parsed)
            return scripted.value_or(errorAnswer(400, "Failed to parse Content-Range header."));
        range = *parsed;
    }
    // A part may start at or before the end of the kept bytes but never beyond it, which would
    // leave a gap. Its length must also agree with the body: bytes 4-7/10 needs exactly 4 bytes.
    const bool fits =
        range.total == upload.total &&
        (range.query || (range.first <= upload.size && range.last - range.first + 1 == request.body.size()));
    // The part replaces everything from its first byte on. With 6 bytes kept, a 4-byte part
    // starting at 4 leaves size 8: the old bytes 0 to 3, then the new ones. The size is set even
    // when the bytes themselves are not stored.
    auto keep = [this, &upload, &range](const QByteArray &bytes) {
        upload.size = range.first + bytes.size();
        if (m_keepsBytes)
            upload.received = upload.received.left(range.first) + bytes;
    };

    if (scripted) {
        // Bytes kept here never complete the upload, even if they are its last. The file is then
        // made by the next part or status query that gets the fake's own handling.
        if (scripted->status == 308 && !range.query && fits)
            keep(request.body);
        return *scripted;
    }
    if (!m_acceptedToken.isEmpty() && request.header("Authorization") != "Bearer " + m_acceptedToken.toUtf8())
        return errorAnswer(401, "Request had invalid authentication credentials.");
    if (!fits)
        return errorAnswer(400, "The Content-Range does not match the upload.");
    // A client that lost the final answer can ask again or repeat the part, and gets the same file
    // instead of a second one.
    if (upload.complete())
        return FakeResponse::json(200, compact(m_files.value(upload.fileID)));
    if (!range.query) {
        const qint64 end = range.first + request.body.size();
        for (qsizetype i = 0; i < m_dropOffsets.size(); ++i) {
            const qint64 offset = m_dropOffsets[i];
            if (offset >= range.first && offset < end) {
                // Each offset works once, so the retry gets through. With an offset of 6, the part
                // 4-7 keeps 2 bytes and the size becomes 6, from where the client can resume.
                m_dropOffsets.removeAt(i);
                keep(request.body.left(offset - range.first));
                // The head announces 1024 bytes but the connection closes after 16, so the client
                // sees a broken transfer rather than a whole 503.
                return FakeResponse::text(503, QByteArray(1024, 'x')).cutAfter(16);
            }
        }
        keep(request.body);
    }
    // A status query reaches this point too, without having changed anything, and so reports the
    // progress so far.
    if (upload.size < upload.total)
        return progressAnswer(upload);
    upload.fileID = QStringLiteral("uploaded-%1").arg(index + 1);
    QJsonObject file{{"id", upload.fileID},
                     {"name", upload.metadata.value("name")},
                     {"mimeType", QString::fromUtf8(upload.mimeType)},
                     {"webViewLink", QStringLiteral("https://drive.google.com/file/d/%1/view").arg(upload.fileID)}};
    if (upload.metadata.contains("parents"))
        file.insert("parents", upload.metadata.value("parents"));
    addFile(file);
    return FakeResponse::json(200, compact(file));
}

} // namespace Pondwick::Test
