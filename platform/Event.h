#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

enum class EventReset
{
    automatic, // a successful wait or test consumes the signal
    manual,    // stays signalled until Reset
};

// A signalled/unsignalled flag that threads wait on, in the manner of the system's events.
// Every wait either has a time-out or can be interrupted by a stop token.
class CEvent
{
public:
    explicit CEvent(EventReset reset = EventReset::automatic, bool signalled = false);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();

    // A wait with a zero time-out: true when signalled (an automatic event is then consumed).
    bool TryWait();
    // True when signalled within the time-out.
    bool WaitFor(std::chrono::milliseconds timeout);
    // True when signalled; false when stop was requested first.
    bool Wait(std::stop_token stop);
    // Looks without consuming.
    bool IsSet() const;

private:
    bool TakeLocked();

    mutable std::mutex m_lock;
    std::condition_variable_any m_changed;
    const EventReset m_reset;
    bool m_signalled;
};
