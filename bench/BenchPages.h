#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>

// Search pages as Drive answers them: every field the search asks for, with the mix of files a
// search finds (folders, shortcuts, shared drives, files without some dates).
namespace Pondwick::Bench {

// The i-th file of a page, in the given folder.
inline QJsonObject searchFile(int i, const QString &parent)
{
    const QString id = QStringLiteral("1a2B3c4D5e6F7g8H9i0JkLmNoPqRsT%1").arg(i, 3, 10, QLatin1Char('0'));
    QJsonObject file{
        {"id", id},
        {"name", QStringLiteral("Quarterly report %1 – final (revised).pdf").arg(i)},
        {"mimeType", i % 7 == 0 ? "application/vnd.google-apps.folder" : "application/pdf"},
        {"modifiedTime", QStringLiteral("2024-0%1-1%2T1%3:2%4:3%5.%6Z")
                             .arg(1 + i % 9)
                             .arg(i % 10)
                             .arg(i % 10)
                             .arg(i % 10)
                             .arg(i % 10)
                             .arg(100 + i % 900)},
        {"createdTime", "2023-11-02T08:15:00.000Z"},
        {"webViewLink", QStringLiteral("https://drive.google.com/file/d/%1/view?usp=drivesdk").arg(id)},
        {"parents", QJsonArray{parent}},
        {"owners", QJsonArray{QJsonObject{{"displayName", "Ada Lovelace"}, {"me", i % 3 == 0}}}},
        {"size", QString::number(1024 * 1024 + i * 4096)},
        {"capabilities", QJsonObject{{"canDownload", i % 11 != 0}}},
    };
    if (i % 2 == 0)
        file.insert("viewedByMeTime", "2024-03-05T10:00:00.5+01:00");
    if (i % 10 == 0)
        file.insert("resourceKey", "0-AbCdEfGhIjKl");
    if (i % 13 == 0)
        file.insert("shortcutDetails", QJsonObject{{"targetId", "targetFile"}, {"targetMimeType", "text/plain"}});
    return file;
}

// A page of `count` files from `first` on, each in the folder `parentOf` names for it.
inline QJsonObject searchPage(int first, int count, const std::function<QString(int)> &parentOf)
{
    QJsonArray files;
    for (int i = first; i < first + count; ++i)
        files.append(searchFile(i, parentOf(i)));
    return QJsonObject{
        {"files", files}, {"nextPageToken", "~!!~AI9FV7QzZ0a1b2c3d4e5f6g7h8i9j0"}, {"incompleteSearch", false}};
}

// One page of 100 files over five folders, as bytes on the wire.
inline QByteArray searchPageBytes()
{
    return QJsonDocument(
               searchPage(0, 100, [](int i) { return QStringLiteral("0AbCdEfGhIjKlMnOpQrStUvWxYz%1").arg(i % 5); }))
        .toJson(QJsonDocument::Compact);
}

} // namespace Pondwick::Bench
