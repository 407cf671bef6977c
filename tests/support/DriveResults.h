#pragma once

#include "Async/Cancellation.h"
#include "Drive/DriveSearchError.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace Pondwick::Test {

// The value of a finished task, or how it failed: a DriveSearchError's description,
// "CancellationError", or "other: " and the error's text.
template<typename T> struct Result {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    QString failure;
};

template<typename T> Result<T> resultOf(QCoro::Task<T> &&task)
{
    Result<T> result;
    try {
        if constexpr (std::is_void_v<T>) {
            Test::await(task);
            result.value = true;
        } else {
            result.value = Test::await(task);
        }
    } catch (const DriveSearchError &error) {
        result.failure = error.description();
    } catch (const CancellationError &) {
        result.failure = QStringLiteral("CancellationError");
    } catch (const std::exception &error) {
        result.failure = QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return result;
}

using QueryItems = QList<QPair<QString, QString>>;

// The query items of a raw request target, in order and decoded.
inline QueryItems queryItems(const QByteArray &target)
{
    QueryItems items;
    const auto question = target.indexOf('?');
    if (question < 0)
        return items;
    for (const QByteArray &pair : target.mid(question + 1).split('&')) {
        const auto equals = pair.indexOf('=');
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

} // namespace Pondwick::Test
