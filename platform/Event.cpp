/*
 * Guards one flag with a mutex and lets threads sleep until it is set. Set wakes every waiter, but
 * each ends in TakeLocked, so an automatic event lets one through per signal.
 */
#include "platform/Event.h"

CEvent::CEvent(EventReset reset, bool signalled) : m_reset(reset), m_signalled(signalled) {}

void CEvent::Set()
{
    {
        std::lock_guard lock(m_lock);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void CEvent::Reset()
{
    std::lock_guard lock(m_lock);
    m_signalled = false;
}

// The caller must hold m_lock, so that test and consumption are one step.
bool CEvent::TakeLocked()
{
    if (!m_signalled)
        return false;
    if (m_reset == EventReset::automatic)
        m_signalled = false;
    return true;
}

bool CEvent::TryWait()
{
    std::lock_guard lock(m_lock);
    return TakeLocked();
}

bool CEvent::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    m_changed.wait_for(lock, timeout, [this] { return m_signalled; });
    return TakeLocked();
}

bool CEvent::Wait(std::stop_token stop)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, stop, [this] { return m_signalled; });
    // A signal present when stop is requested still returns true.
    return TakeLocked();
}

bool CEvent::IsSet() const
{
    std::lock_guard lock(m_lock);
    return m_signalled;
}
