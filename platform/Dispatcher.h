#pragma once

#include <deque>
#include <functional>
#include <mutex>

// The one road from a worker thread to the user-interface thread: a worker posts a task and
// never touches a window itself. The program runs tasks through wx's CallAfter; tests drain a
// queue on the test thread.
class IDispatcher
{
public:
    virtual ~IDispatcher() = default;
    // Any thread. The task runs later on the user-interface thread.
    virtual void Post(std::function<void()> task) = 0;
};

// A queue that the owning thread drains with RunPending (tests, and the program before its
// event loop runs).
class CQueueDispatcher : public IDispatcher
{
public:
    void Post(std::function<void()> task) override;
    // Runs every task queued so far, including tasks those tasks post; returns how many ran.
    size_t RunPending();
    size_t PendingCount() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
};

// The process's dispatcher; null restores a queue that nobody drains (tasks are dropped).
void SetDispatcher(IDispatcher* dispatcher);
IDispatcher& Dispatcher();
