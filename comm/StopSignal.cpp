/*
 * Raises a stop that stays set: the flag is stored before the descriptor and the waker are
 * signalled, so whoever they rouse already finds it.
 */
#include "comm/StopSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

CStopSignal::CStopSignal() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CStopSignal::~CStopSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CStopSignal::Set()
{
    m_set.store(true, std::memory_order_release);
    if (m_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_fd, &one, sizeof one);
    }
    std::lock_guard lock(m_wakerLock);
    // Runs under m_wakerLock, so a waker must not call SetWaker.
    if (m_waker)
        m_waker();
}

void CStopSignal::SetWaker(std::function<void()> waker)
{
    std::lock_guard lock(m_wakerLock);
    m_waker = std::move(waker);
    // A Set that ran before this installation found no waker to call, so the call is made up here.
    if (m_waker && IsSet())
        m_waker();
}
