/*
 * Keeps a hand-driven time in atomics, so one thread can move it while others read.
 */
#include "platform/ManualClockSource.h"

uint64_t CManualClockSource::MonotonicMs()
{
    const uint32_t step = m_stepPerReadMs.load(std::memory_order_relaxed);
    if (step == 0)
        return m_nowMs.load(std::memory_order_relaxed);
    // fetch_add returns the time before the step: from 100 with step 5, readings are 100, then
    // 105.
    return m_nowMs.fetch_add(step, std::memory_order_relaxed);
}

void CManualClockSource::SleepMs(uint32_t ms, std::stop_token stop)
{
    if (stop.stop_requested())
        return;
    m_sleptMs.fetch_add(ms, std::memory_order_relaxed);
    m_nowMs.fetch_add(ms, std::memory_order_relaxed);
}
