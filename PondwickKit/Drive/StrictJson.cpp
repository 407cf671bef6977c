#include "StrictJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace Pondwick::StrictJson {

namespace {

// The member, or none when it is missing or null.
std::optional<QJsonValue> member(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

} // namespace

QJsonObject parseObject(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Unreadable{};
    return document.object();
}

QJsonObject asObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw Unreadable{};
    return value.toObject();
}

namespace {

// The member converted, none when it is missing or null; Unreadable when it has another type.
template<typename Convert>
auto typed(const QJsonObject &object, QLatin1StringView key, QJsonValue::Type type, Convert convert)
    -> std::optional<decltype(convert(QJsonValue()))>
{
    const auto value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->type() != type)
        throw Unreadable{};
    return convert(*value);
}

} // namespace

std::optional<QString> string(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, QJsonValue::String, [](const QJsonValue &v) { return v.toString(); });
}

std::optional<bool> boolean(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, QJsonValue::Bool, [](const QJsonValue &v) { return v.toBool(); });
}

std::optional<QJsonObject> object(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, QJsonValue::Object, [](const QJsonValue &v) { return v.toObject(); });
}

std::optional<QJsonArray> array(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, QJsonValue::Array, [](const QJsonValue &v) { return v.toArray(); });
}

std::optional<QStringList> strings(const QJsonObject &object, QLatin1StringView key)
{
    const auto entries = array(object, key);
    if (!entries)
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &entry : *entries) {
        if (!entry.isString())
            throw Unreadable{};
        list.append(entry.toString());
    }
    return list;
}

std::optional<QList<QJsonObject>> objects(const QJsonObject &object, QLatin1StringView key)
{
    const auto entries = array(object, key);
    if (!entries)
        return std::nullopt;
    QList<QJsonObject> list;
    for (const QJsonValue &entry : *entries)
        list.append(asObject(entry));
    return list;
}

} // namespace Pondwick::StrictJson
