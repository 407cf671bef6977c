#pragma once

#include "Drive/Models.h"

#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace Pondwick::Test {

// Runs the event loop until the task ends, at most `limit`.
template<typename T> bool finishes(QCoro::Task<T> &task, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(limit);
    while (!task.isReady() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return task.isReady();
}

// The task's value, or its exception rethrown, after running the event loop at most `limit`.
// (QCoro::waitFor never returns when the task throws.) A task that does not end aborts the test
// program: its frame still refers to this function's locals.
template<typename T> T await(QCoro::Task<T> &task, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = [](QCoro::Task<T> &awaited, std::optional<Stored> &out, std::exception_ptr &failure,
                     bool &finished) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await awaited;
                out.emplace();
            } else {
                out.emplace(co_await awaited);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    }(task, value, error, done);
    QDeadlineTimer deadline(limit);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        qFatal("awaited task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

template<typename T> T await(QCoro::Task<T> &&task, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return await(task, limit);
}

// Runs the event loop for `duration`.
void spin(std::chrono::milliseconds duration);

// The raw value of every case, in case order; an entry is empty where a case has none or its raw
// value reads back as another case.
template<typename E> QStringList rawValuesOf()
{
    QStringList raws;
    for (const E member : allCases<E>()) {
        const QString raw = rawValue(member);
        raws.append(fromRawValue<E>(raw) == std::optional(member) ? raw : QString());
    }
    return raws;
}

} // namespace Pondwick::Test
