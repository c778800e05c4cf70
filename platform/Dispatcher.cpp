/*
 * Hands tasks to the thread that drains the queue, first posted, first run. The process-wide
 * pointer starts at a dispatcher that drops its tasks; SetDispatcher takes no ownership, so the
 * object must outlive its use.
 */
#include "platform/Dispatcher.h"

#include <atomic>

void CQueueDispatcher::Post(std::function<void()> task)
{
    std::lock_guard lock(m_lock);
    m_tasks.push_back(std::move(task));
}

size_t CQueueDispatcher::RunPending()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_lock);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs with the lock released, so a task can call Post on this queue without deadlock.
        if (task)
            task();
        ++ran;
    }
}

size_t CQueueDispatcher::PendingCount() const
{
    std::lock_guard lock(m_lock);
    return m_tasks.size();
}

namespace {
class DroppingDispatcher : public IDispatcher
{
public:
    void Post(std::function<void()>) override {}
};

DroppingDispatcher g_dropping;
std::atomic<IDispatcher*> g_dispatcher{&g_dropping};
} // namespace

void SetDispatcher(IDispatcher* dispatcher)
{
    g_dispatcher.store(dispatcher ? dispatcher : &g_dropping);
}

IDispatcher& Dispatcher()
{
    return *g_dispatcher.load();
}
