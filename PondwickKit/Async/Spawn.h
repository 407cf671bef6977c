#pragma once

#include "SharedResult.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stop_token>

namespace Pondwick {

using TaskBody = std::function<QCoro::Task<void>(std::stop_token)>;

// The handle of a spawned task: an identity, its stop source and its completion. Copies refer to
// the same task; an empty handle refers to none.
class TaskHandle {
public:
    TaskHandle() = default;

    quint64 id() const { return d ? d->id : 0; }
    bool isValid() const { return d != nullptr; }
    void cancel() const
    {
        if (d)
            d->source.request_stop();
    }
    bool isCancelled() const { return d && d->source.stop_requested(); }
    std::stop_token token() const { return d ? d->source.get_token() : std::stop_token{}; }
    bool isFinished() const { return d && d->finished.isSettled(); }
    // Settles when the body returns (value) or throws (that exception, CancellationError included);
    // a task cancelled before it started settles with CancellationError and never runs its body.
    SharedResult<void> completion() const { return d ? d->finished : SharedResult<void>{}; }

    bool operator==(const TaskHandle &other) const { return d == other.d; }

private:
    friend TaskHandle spawn(TaskBody body);
    struct State {
        quint64 id = 0;
        std::stop_source source;
        SharedResult<void> finished;
    };
    explicit TaskHandle(std::shared_ptr<State> state) : d(std::move(state)) {}
    std::shared_ptr<State> d;
};

// Starts body on the next turn of the event loop; the handle exists (and can be stored or
// cancelled) before the body runs.
TaskHandle spawn(TaskBody body);

// Owns the tasks an object starts: destroying the scope cancels every task that still runs.
// A body that captures its owner must return without touching it once it sees CancellationError.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;
    ~TaskScope() { cancelAll(); }

    TaskHandle spawn(TaskBody body);
    void cancelAll();
    std::size_t runningCount();

private:
    void prune();
    std::vector<TaskHandle> m_tasks;
};

} // namespace Pondwick
