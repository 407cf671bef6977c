#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// Reading JSON answers strictly: a member of the wrong type makes the whole answer unreadable,
// while a missing member or `null` counts as absent.
namespace Pondwick::StrictJson {

// Thrown by the readers below on a member of the wrong type.
class Unreadable : public std::exception {
public:
    const char *what() const noexcept override { return "unreadable JSON"; }
};

// The body as a JSON object; throws Unreadable when it is not one.
QJsonObject parseObject(const QByteArray &data);

// A value that must be of that type; throws Unreadable otherwise.
QJsonObject asObject(const QJsonValue &value);
QString asString(const QJsonValue &value);
bool asBoolean(const QJsonValue &value);
// An array whose entries are all strings, or all objects.
QStringList asStrings(const QJsonValue &value);
QList<QJsonObject> asObjects(const QJsonValue &value);

std::optional<QString> string(const QJsonObject &object, QLatin1StringView key);
std::optional<bool> boolean(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonObject> object(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonArray> array(const QJsonObject &object, QLatin1StringView key);
// An array whose entries are all strings.
std::optional<QStringList> strings(const QJsonObject &object, QLatin1StringView key);
// An array whose entries are all objects.
std::optional<QList<QJsonObject>> objects(const QJsonObject &object, QLatin1StringView key);

} // namespace Pondwick::StrictJson
