#pragma once

#include "Async/SharedResult.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <stop_token>
#include <type_traits>

namespace Pondwick::Test {

// One call of a fake service, held until the test answers it. The caller's stop token ends the
// wait with CancellationError, as it ends a real service's work.
template<typename T, typename Args> struct GatedCall {
    Args args;
    std::stop_token token;
    SharedResult<T> result;

    bool isCancelled() const { return token.stop_requested(); }
    bool isSettled() const { return result.isSettled(); }
    template<typename... V> void resolve(V &&...value) { result.resolve(std::forward<V>(value)...); }
    template<typename E> void fail(E error) { result.reject(std::make_exception_ptr(std::move(error))); }
};

// The calls of one operation of a fake service, in the order they came.
template<typename T, typename Args> class GatedCalls {
public:
    using Call = GatedCall<T, Args>;

    // Plays a service whose answer was already on its way when the caller stopped: the answer
    // still arrives.
    bool answersAfterStop = false;

    // Records the call and waits for the test's answer.
    QCoro::Task<T> wait(Args args, std::stop_token token)
    {
        auto call = std::make_shared<Call>(Call{std::move(args), token, {}});
        m_calls.append(call);
        const Waiting waiting(m_waiting);
        const std::stop_token heard = answersAfterStop ? std::stop_token() : token;
        if constexpr (std::is_void_v<T>)
            co_await call->result.wait(heard);
        else
            co_return co_await call->result.wait(heard);
    }

    qsizetype size() const { return m_calls.size(); }
    bool isEmpty() const { return m_calls.isEmpty(); }
    Call &at(qsizetype index) const { return *m_calls.at(index); }
    Call &last() const { return *m_calls.last(); }
    // Callers still inside a call, answered or not.
    int waiting() const { return *m_waiting; }

    // Ends every unanswered call with CancellationError, so that no caller is left waiting when a
    // test ends.
    void abandon()
    {
        for (const auto &call : m_calls) {
            if (!call->isSettled())
                call->fail(CancellationError{});
        }
    }

private:
    struct Waiting {
        explicit Waiting(std::shared_ptr<int> counter) : count(std::move(counter)) { ++*count; }
        ~Waiting() { --*count; }
        std::shared_ptr<int> count;
    };

    QList<std::shared_ptr<Call>> m_calls;
    std::shared_ptr<int> m_waiting = std::make_shared<int>(0);
};

} // namespace Pondwick::Test
