#pragma once

#include "platform/MillisecondClock.h"

#include <atomic>
#include <cstdint>

// A clock source whose time moves only when told to: tests and benchmarks install it (with
// CScopedClockSource) so that waits end at once. A sleep advances the time by its length.
class CManualClockSource : public IClockSource
{
public:
    explicit CManualClockSource(uint64_t startMs = 0) : m_nowMs(startMs) {}

    uint64_t MonotonicMs() override;
    void SleepMs(uint32_t ms, std::stop_token stop) override;
    // The time of day stays where it was set: it does not follow the millisecond time.
    int64_t WallClockSeconds() override { return m_wallClockSeconds.load(std::memory_order_relaxed); }
    void SetWallClockSeconds(int64_t seconds)
    {
        m_wallClockSeconds.store(seconds, std::memory_order_relaxed);
    }

    void SetMs(uint64_t ms) { m_nowMs.store(ms, std::memory_order_relaxed); }
    void AdvanceMs(uint64_t ms) { m_nowMs.fetch_add(ms, std::memory_order_relaxed); }
    uint64_t NowMs() const { return m_nowMs.load(std::memory_order_relaxed); }

    // Moves the time on by stepMs at every reading (0, the default, keeps it still), for code
    // that polls the clock in a loop.
    void SetStepPerReadMs(uint32_t stepMs) { m_stepPerReadMs.store(stepMs, std::memory_order_relaxed); }

    // Total of all sleeps asked for, so tests can see that a wait happened and how long it was.
    uint64_t SleptMs() const { return m_sleptMs.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_nowMs;
    std::atomic<uint32_t> m_stepPerReadMs{0};
    std::atomic<uint64_t> m_sleptMs{0};
    std::atomic<int64_t> m_wallClockSeconds{0};
};
