/*
 * Runs coroutines that report only through a shared handle state. spawn() fills in the id and
 * passes the stop token and completion to runSpawned(), which waits a turn, runs the body and
 * settles the completion. TaskScope keeps the handles and drops finished ones when it spawns or
 * counts.
 */
#include "Spawn.h"

#include "Sleep.h"

#include <QDebug>

#include <atomic>

namespace Pondwick {

namespace {

std::atomic<quint64> nextTaskID{1};

// body is held by value so that a lambda's captures outlive the coroutine it returns.
QCoro::Task<void> runSpawned(TaskBody body, std::stop_token token, SharedResult<void> finished)
{
    co_await nextTurn();
    if (token.stop_requested()) {
        finished.reject(std::make_exception_ptr(CancellationError{}));
        co_return;
    }
    try {
        co_await body(token);
        finished.resolve();
    } catch (const CancellationError &) {
        finished.reject(std::current_exception());
    } catch (const std::exception &error) {
        qWarning("task ended with an unhandled error: %s", error.what());
        finished.reject(std::current_exception());
    } catch (...) {
        qWarning("task ended with an unhandled error");
        finished.reject(std::current_exception());
    }
}

} // namespace

TaskHandle spawn(TaskBody body)
{
    auto state = std::make_shared<TaskHandle::State>();
    state->id = nextTaskID.fetch_add(1);
    TaskHandle handle(state);
    runSpawned(std::move(body), state->source.get_token(), state->finished);
    return handle;
}

TaskHandle TaskScope::spawn(TaskBody body)
{
    prune();
    auto handle = Pondwick::spawn(std::move(body));
    m_tasks.push_back(handle);
    return handle;
}

void TaskScope::cancelAll()
{
    // Stop callbacks run inside cancel() and may reach this scope again, so the loop walks a list
    // of its own.
    auto tasks = std::move(m_tasks);
    m_tasks.clear();
    for (const auto &task : tasks)
        task.cancel();
}

std::size_t TaskScope::runningCount()
{
    prune();
    return m_tasks.size();
}

void TaskScope::prune()
{
    std::erase_if(m_tasks, [](const TaskHandle &task) { return task.isFinished(); });
}

} // namespace Pondwick
