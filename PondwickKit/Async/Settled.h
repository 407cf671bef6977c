#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Pondwick {

// How awaited work ended: its value, or the exception it threw (CancellationError included).
template<typename T> struct Settled {
    std::optional<T> value;
    std::exception_ptr error;

    bool succeeded() const { return error == nullptr; }
};

template<> struct Settled<void> {
    std::exception_ptr error;

    bool succeeded() const { return error == nullptr; }
};

// Awaits a task and returns how it ended instead of throwing.
template<typename T> QCoro::Task<Settled<T>> settled(QCoro::Task<T> task)
{
    Settled<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// The same for an awaiter, such as the wait of a SharedResult.
template<typename Awaiter>
requires requires(Awaiter &awaiter)
{
    awaiter.await_resume();
}
QCoro::Task<Settled<std::decay_t<decltype(std::declval<Awaiter &>().await_resume())>>> settled(Awaiter awaiter)
{
    using T = std::decay_t<decltype(std::declval<Awaiter &>().await_resume())>;
    Settled<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(awaiter);
        else
            outcome.value.emplace(co_await std::move(awaiter));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace Pondwick
