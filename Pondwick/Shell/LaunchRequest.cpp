#include "Shell/LaunchRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Pondwick {

namespace {

const QString requestKey = QStringLiteral("request");
const QString filesKey = QStringLiteral("files");
const QString reopenValue = QStringLiteral("reopen");
const QString openValue = QStringLiteral("open");
const QString settingsValue = QStringLiteral("settings");

std::optional<QString> pathOf(const QString &argument, const QString &workingFolder)
{
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
        return std::nullopt;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        // A file on another computer is no local file.
        if (!url.isValid() || !url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
            return std::nullopt;
        return QDir::cleanPath(url.toLocalFile());
    }
    // Another scheme ("https://…"): not a file.
    if (argument.contains(QLatin1String("://")))
        return std::nullopt;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

} // namespace

LaunchRequest LaunchRequest::fromArguments(const QStringList &arguments, const QString &workingFolder)
{
    LaunchRequest request;
    for (const auto &argument : arguments) {
        if (request.files.size() == maxFiles)
            break;
        if (const auto path = pathOf(argument, workingFolder))
            request.files.append(*path);
    }
    if (!request.files.isEmpty())
        request.kind = Kind::open;
    else if (arguments.contains(settingsArgument))
        request.kind = Kind::settings;
    return request;
}

QStringList LaunchRequest::existingFiles(const QStringList &paths)
{
    QStringList existing;
    for (const auto &path : paths) {
        const QFileInfo info(path);
        if (info.isAbsolute() && QDir::cleanPath(path) == path && info.exists())
            existing.append(path);
    }
    return existing;
}

QByteArray LaunchRequest::encode() const
{
    QJsonObject object;
    switch (kind) {
    case Kind::reopen:
        object.insert(requestKey, reopenValue);
        break;
    case Kind::open:
        object.insert(requestKey, openValue);
        object.insert(filesKey, QJsonArray::fromStringList(files));
        break;
    case Kind::settings:
        object.insert(requestKey, settingsValue);
        break;
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<LaunchRequest> LaunchRequest::decode(const QByteArray &message)
{
    if (message.size() > maxMessageSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(requestKey);
    if (kind == QJsonValue(reopenValue) && object.size() == 1)
        return LaunchRequest{};
    if (kind == QJsonValue(settingsValue) && object.size() == 1)
        return LaunchRequest{Kind::settings, {}};
    if (kind != QJsonValue(openValue) || object.size() != 2 || !object.value(filesKey).isArray())
        return std::nullopt;
    const QJsonArray listed = object.value(filesKey).toArray();
    if (listed.size() > maxFiles)
        return std::nullopt;
    QStringList paths;
    for (const auto &entry : listed) {
        if (!entry.isString())
            return std::nullopt;
        paths.append(entry.toString());
    }
    LaunchRequest request{Kind::open, existingFiles(paths)};
    if (request.files.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace Pondwick
