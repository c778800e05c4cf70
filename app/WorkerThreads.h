#pragma once

#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// The application's worker threads (communication, channel, calibration). Shut-down asks every
// one to stop and joins it before anything a worker uses is destroyed.
class CWorkerThreads
{
public:
    ~CWorkerThreads();

    // Starts body on a new thread; body must return soon after its stop token is requested.
    void Start(std::function<void(std::stop_token)> body);
    // Requests stop on every thread, then joins them all. Safe to call twice.
    void StopAndJoinAll();
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::jthread> m_threads;
};
