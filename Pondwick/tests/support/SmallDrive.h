#pragma once

// A small Google Drive on the fake Google server of tests/support, over HTTPS: a few folders and
// files with contents, searched by name and type and paged as Drive pages, with the sign-in's
// endpoints beside it. Tests put faults in front of its answers and read what it received.

#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeOAuth.h"
#include "Model/AppEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace Pondwick::Test {

class SmallDrive {
public:
    static constexpr QLatin1String folderType{"application/vnd.google-apps.folder"};

    SmallDrive() : server(FakeGoogleServer::Scheme::https), oauth(server), drive(server)
    {
        // Newer than the fake Drive's own routes, so these answer first.
        server.route("GET", FakeDrive::filesPath(), [this](const RecordedRequest &request) { return list(request); });
    }

    FakeGoogleServer server;
    FakeOAuth oauth;
    FakeDrive drive;

    // Answers the file list gives, in order, before it answers as itself again.
    QList<FakeResponse> listFaults;
    // Drive no longer takes any access token, as after Google ended the sign-in.
    bool rejectsTokens = false;

    // Where the program sends its requests: this server for every one of Google's.
    AppEnvironment::GoogleServers servers() const
    {
        const GoogleOAuthConfig config = oauth.config();
        return {config.authorizationEndpoint, config.tokenEndpoint, config.revocationEndpoint, drive.baseURL(),
                drive.uploadBaseURL()};
    }

    // The client configuration for this server's client, as make-client-config writes it.
    QByteArray clientConfiguration() const
    {
        const GoogleOAuthConfig config = oauth.config();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>ClientID</key><string>" +
               config.clientID.toUtf8() + "</string><key>ClientSecret</key><string>" +
               config.clientSecret.value_or(QString()).toUtf8() + "</string></dict></plist>\n";
    }

    void addFolder(const QString &id, const QString &name, const QString &parent = {})
    {
        add(QJsonObject{{"id", id}, {"name", name}, {"mimeType", QString(folderType)}}, parent);
    }
    // A file with its content; `viewed` files are among the recently opened.
    void addFile(const QString &id, const QString &name, const QString &mimeType, const QString &parent,
                 const QByteArray &content, bool viewed = false)
    {
        QJsonObject file{{"id", id},
                         {"name", name},
                         {"mimeType", mimeType},
                         {"size", QString::number(content.size())},
                         {"modifiedTime", "2024-05-02T09:30:00.000Z"}};
        if (viewed)
            file.insert("viewedByMeTime", "2024-05-03T10:00:00.000Z");
        add(file, parent);
        drive.setContent(id, content);
    }
    // A file's page in Drive's web site, here on this server.
    QString webLink(const QString &id) const { return server.url(QStringLiteral("/file/d/") + id).toString(); }

    // The file lists it was asked for, in order.
    QList<RecordedRequest> lists() const { return server.requests("GET", FakeDrive::filesPath()); }
    // The files and folders looked up one by one (folder paths), by id.
    QStringList lookups() const
    {
        QStringList ids;
        for (const auto &request : server.requests()) {
            const QString path = QString::fromUtf8(request.path());
            if (request.method == "GET" && path.startsWith(FakeDrive::filesPath() + QLatin1Char('/')) &&
                request.query().queryItemValue("alt") != QLatin1String("media"))
                ids.append(path.mid(FakeDrive::filesPath().size() + 1));
        }
        return ids;
    }
    // The media requests of a file.
    int downloadsOf(const QString &id) const
    {
        int count = 0;
        for (const auto &request : server.requests("GET", FakeDrive::filePath(id)))
            count += request.query().queryItemValue("alt") == QLatin1String("media");
        return count;
    }

private:
    void add(QJsonObject file, const QString &parent)
    {
        const QString id = file.value("id").toString();
        file.insert("webViewLink", webLink(id));
        if (!parent.isEmpty())
            file.insert("parents", QJsonArray{parent});
        drive.addFile(file);
        m_order.append(id);
    }

    // Drive's files list for the clauses the program sends: every "name contains" word, any of the
    // "mimeType =" types, the recently opened files; pages of `pageSize` with a page token.
    FakeResponse list(const RecordedRequest &request)
    {
        if (!listFaults.isEmpty())
            return listFaults.takeFirst();
        if (rejectsTokens)
            return FakeDrive::errorAnswer(401, "Request had invalid authentication credentials.");
        const QUrlQuery query = request.query();
        const QString q = query.queryItemValue("q", QUrl::FullyDecoded);
        QStringList words;
        static const QRegularExpression nameClause(QStringLiteral(R"(name contains '((?:[^'\\]|\\.)*)')"));
        for (const auto &match : nameClause.globalMatch(q))
            words.append(match.captured(1).replace(QStringLiteral("\\'"), QStringLiteral("'")));
        QStringList types;
        static const QRegularExpression typeClause(QStringLiteral(R"(mimeType = '([^']*)')"));
        for (const auto &match : typeClause.globalMatch(q))
            types.append(match.captured(1));
        const bool recent = q.contains(QLatin1String("viewedByMeTime"));

        QJsonArray found;
        for (const QString &id : std::as_const(m_order)) {
            const QJsonObject file = *drive.file(id);
            const QString name = file.value("name").toString();
            const QString type = file.value("mimeType").toString();
            if (recent && (!file.contains("viewedByMeTime") || type == folderType))
                continue;
            if (!types.isEmpty() && !types.contains(type))
                continue;
            if (!std::ranges::all_of(words,
                                     [&](const QString &word) { return name.contains(word, Qt::CaseInsensitive); }))
                continue;
            found.append(file);
        }
        const int size = qMax(1, query.queryItemValue("pageSize").toInt());
        const int from = query.queryItemValue("pageToken").toInt();
        QJsonObject page{{"files", QJsonArray()}, {"incompleteSearch", false}};
        QJsonArray files;
        for (int i = from; i < qMin<int>(found.size(), from + size); ++i)
            files.append(found.at(i));
        page.insert("files", files);
        if (from + size < found.size())
            page.insert("nextPageToken", QString::number(from + size));
        return FakeResponse::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
    }

    QStringList m_order;
};

} // namespace Pondwick::Test
