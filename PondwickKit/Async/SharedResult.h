/*
 * Couples a one-time outcome with the list of coroutines suspended on it. wait() makes an Awaiter
 * that either passes straight through or adds a Waiter to the shared State. Settling stores the
 * outcome first, then empties the list and posts a resumption for each waiter, whose
 * await_resume() reads the outcome back from State. A stop takes the same posted path with its
 * waiter marked cancelled. State has no lock, so settling, waiting and stop requests belong on the
 * main loop's thread.
 */
#pragma once

#include "Cancellation.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <variant>
#include <vector>

namespace Pondwick {

// A result that any number of coroutines await. Settling it (value or exception) resumes every
// waiter on the next turn of the event loop; a waiter whose stop token triggers leaves alone with
// CancellationError while the others keep waiting. Copies share one state.
template<typename T> class SharedResult {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Waiter {
        std::coroutine_handle<> handle;
        bool resumed = false;
        bool cancelled = false;
    };

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::shared_ptr<Waiter>> waiters;
        bool settled() const { return value.has_value() || error != nullptr; }
    };

    static void resumeLater(const std::shared_ptr<Waiter> &waiter)
    {
        // The captured pointer keeps the flags alive after the coroutine is gone. If a stop
        // arrives between settling and the resumption, two posts are queued: the first resumes
        // with CancellationError, the second finds resumed set and returns.
        postToMainLoop([waiter] {
            if (waiter->resumed)
                return;
            waiter->resumed = true;
            waiter->handle.resume();
        });
    }

    void settle()
    {
        auto waiters = std::move(d->waiters);
        d->waiters.clear();
        for (const auto &waiter : waiters)
            resumeLater(waiter);
    }

public:
    SharedResult() : d(std::make_shared<State>()) {}

    bool isSettled() const { return d->settled(); }

    // Waiters still waiting; a waiter leaves as soon as its stop token triggers.
    std::size_t waiterCount() const { return d->waiters.size(); }

    template<typename U = T>
    requires(!std::is_void_v<U>) bool resolve(U value)
    {
        // The first outcome stands: after resolve(1), resolve(2) returns false and waiters still
        // get 1.
        if (d->settled())
            return false;
        d->value.emplace(std::move(value));
        settle();
        return true;
    }

    template<typename U = T>
    requires std::is_void_v<U>
    bool resolve()
    {
        if (d->settled())
            return false;
        d->value.emplace();
        settle();
        return true;
    }

    bool reject(std::exception_ptr error)
    {
        // A null error is refused because State::settled() recognises a failure by its non-null
        // pointer.
        if (d->settled() || !error)
            return false;
        d->error = std::move(error);
        settle();
        return true;
    }

    class Awaiter {
    public:
        Awaiter(std::shared_ptr<State> state, std::stop_token token)
            : m_state(std::move(state)), m_token(std::move(token))
        {
        }

        // An outcome already present beats a stopped token: without a Waiter, await_resume()
        // returns or rethrows it. Only an unsettled result then throws CancellationError.
        bool await_ready() const { return m_state->settled() || m_token.stop_requested(); }

        void await_suspend(std::coroutine_handle<> handle)
        {
            m_waiter = std::make_shared<Waiter>(Waiter{handle});
            // Listed before the callback is made, since std::stop_callback runs its handler at
            // once if the stop has already been requested, and the handler removes this entry.
            m_state->waiters.push_back(m_waiter);
            if (m_token.stop_possible()) {
                m_onStop = std::make_unique<std::stop_callback<StopHandler>>(m_token, StopHandler{m_waiter, m_state});
            }
        }

        T await_resume()
        {
            m_onStop.reset();
            if ((m_waiter && m_waiter->cancelled) || !m_state->settled())
                throw CancellationError{};
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            if constexpr (!std::is_void_v<T>)
                return *m_state->value;
        }

    private:
        struct StopHandler {
            std::shared_ptr<Waiter> waiter;
            std::weak_ptr<State> state;
            void operator()() const
            {
                if (waiter->resumed || waiter->cancelled)
                    return;
                waiter->cancelled = true;
                // Leaving the list now keeps a later settle() from posting this waiter again; if
                // settle() has already emptied it, nothing is erased.
                if (auto s = state.lock())
                    std::erase(s->waiters, waiter);
                resumeLater(waiter);
            }
        };

        std::shared_ptr<State> m_state;
        std::stop_token m_token;
        std::shared_ptr<Waiter> m_waiter;
        std::unique_ptr<std::stop_callback<StopHandler>> m_onStop; // movable awaiter
    };

    Awaiter wait(std::stop_token token = {}) const { return Awaiter(d, std::move(token)); }

    bool operator==(const SharedResult &other) const { return d == other.d; }

private:
    std::shared_ptr<State> d;
};

} // namespace Pondwick
