#pragma once

#include <exception>
#include <functional>
#include <stop_token>

namespace Pondwick {

// Thrown into a coroutine whose stop token was triggered. Callers that must not report
// cancellation as a failure catch it before anything else.
class CancellationError : public std::exception {
public:
    const char *what() const noexcept override { return "CancellationError()"; }
};

inline void throwIfCancelled(const std::stop_token &token)
{
    if (token.stop_requested())
        throw CancellationError{};
}

inline bool isCancellation(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Runs fn on a later turn of the main event loop. Stop callbacks use it so that a coroutine is
// never resumed from inside the code that requested the stop (often a destructor).
void postToMainLoop(std::function<void()> fn);

} // namespace Pondwick
