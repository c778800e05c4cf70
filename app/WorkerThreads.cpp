/*
 * Keeps the worker threads in one locked list and ends them by emptying that list, which the
 * destructor does too.
 */
#include "app/WorkerThreads.h"

CWorkerThreads::~CWorkerThreads()
{
    StopAndJoinAll();
}

void CWorkerThreads::Start(std::function<void(std::stop_token)> body)
{
    std::lock_guard lock(m_lock);
    m_threads.emplace_back([body = std::move(body)](std::stop_token token) { body(token); });
}

void CWorkerThreads::StopAndJoinAll()
{
    // The threads are joined outside the lock, so a worker that calls Count or Start while
    // stopping cannot deadlock.
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(m_lock);
        threads.swap(m_threads);
    }
    // Ask all first, so that threads waiting on one another all see the stop.
    for (auto& thread : threads)
        thread.request_stop();
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}

size_t CWorkerThreads::Count() const
{
    std::lock_guard lock(m_lock);
    return m_threads.size();
}
