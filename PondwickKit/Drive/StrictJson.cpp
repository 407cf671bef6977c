/*
 * Reads JSON without silent conversions: a value of the wrong type throws Unreadable, while a
 * missing or null member gives none. The as... functions check a value that must be there. The
 * lookups by key go through typed(), which finds the member and hands it to such a check.
 */
#include "StrictJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace Pondwick::StrictJson {

namespace {

// The member, or none when it is missing or null.
std::optional<QJsonValue> member(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // A missing key reads as undefined, so both ways of leaving a member out end up the same.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

} // namespace

QJsonObject parseObject(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON with an array at the top is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Unreadable{};
    return document.object();
}

QJsonObject asObject(const QJsonValue &value)
{
    // The check has to come first, since toObject() would turn any other type into an empty
    // object.
    if (!value.isObject())
        throw Unreadable{};
    return value.toObject();
}

QString asString(const QJsonValue &value)
{
    if (!value.isString())
        throw Unreadable{};
    return value.toString();
}

bool asBoolean(const QJsonValue &value)
{
    // Without this, toBool() would read the text "true" or the number 1 as false.
    if (!value.isBool())
        throw Unreadable{};
    return value.toBool();
}

QStringList asStrings(const QJsonValue &value)
{
    if (!value.isArray())
        throw Unreadable{};
    const QJsonArray entries = value.toArray();
    QStringList list;
    list.reserve(entries.size());
    // One bad entry fails the whole list. Null gets no leniency here: ["a", null] throws, although
    // a null member counts as missing.
    for (const QJsonValue &entry : entries)
        list.append(asString(entry));
    return list;
}

QList<QJsonObject> asObjects(const QJsonValue &value)
{
    if (!value.isArray())
        throw Unreadable{};
    const QJsonArray entries = value.toArray();
    QList<QJsonObject> list;
    list.reserve(entries.size());
    for (const QJsonValue &entry : entries)
        list.append(asObject(entry));
    return list;
}

namespace {

// The member read by convert, none when it is missing or null.
template<typename Convert>
auto typed(const QJsonObject &object, QLatin1StringView key, Convert convert)
    -> std::optional<decltype(convert(QJsonValue()))>
{
    const auto value = member(object, key);
    if (!value)
        return std::nullopt;
    // Runs only for a member that is present, and what convert throws passes on to the caller.
    return convert(*value);
}

} // namespace

std::optional<QString> string(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, asString);
}

// None stays distinct from false, so the caller picks the default.
std::optional<bool> boolean(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, asBoolean);
}

std::optional<QJsonObject> object(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, asObject);
}

// Checks only that the member is an array; its entries may be of any type. An empty array gives an
// empty one, not none.
std::optional<QJsonArray> array(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, [](const QJsonValue &value) {
        if (!value.isArray())
            throw Unreadable{};
        return value.toArray();
    });
}

std::optional<QStringList> strings(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, asStrings);
}

std::optional<QList<QJsonObject>> objects(const QJsonObject &object, QLatin1StringView key)
{
    return typed(object, key, asObjects);
}

} // namespace Pondwick::StrictJson
