#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// A channel's stop: a manual-reset flag with an eventfd that port waits poll beside their line,
// and a waker for waits that cannot poll a descriptor (the memory pipe's condition variable), so
// that setting it ends any blocked read or write within one poll.
class CStopSignal
{
public:
    CStopSignal();
    ~CStopSignal();
    CStopSignal(const CStopSignal&) = delete;
    CStopSignal& operator=(const CStopSignal&) = delete;

    void Set();
    bool IsSet() const { return m_set.load(std::memory_order_acquire); }
    const std::atomic<bool>& Flag() const { return m_set; }
    // Readable once set; -1 when the descriptor could not be made (the flag still works).
    int Fd() const { return m_fd; }
    // The waker runs once at Set, and at once when installed after Set; empty removes it.
    void SetWaker(std::function<void()> waker);

private:
    std::atomic<bool> m_set{false};
    int m_fd = -1;
    std::mutex m_wakerLock;
    std::function<void()> m_waker;
};
