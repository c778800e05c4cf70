/*
 * Implements the program's wrapping millisecond clock on top of a replaceable time source.
 * ReadClockMs takes the source's monotonic time and subtracts a shared base, which it moves
 * forward by whole periods once more than one period has passed. The delays measure their progress
 * with ReadClockMs but sleep through the source, so an installed source controls both. The source
 * pointer and the base are process-wide atomics.
 */
#include "platform/MillisecondClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class CSteadyClockSource : public IClockSource
{
public:
    uint64_t MonotonicMs() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_origin;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    int64_t WallClockSeconds() override
    {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    }

    void SleepMs(uint32_t ms, std::stop_token stop) override
    {
        const auto duration = std::chrono::milliseconds(ms);
        // A token without a stop state can never be triggered, so a plain sleep is enough.
        if (!stop.stop_possible()) {
            std::this_thread::sleep_for(duration);
            return;
        }
        std::mutex mutex;
        std::condition_variable_any wakeUp;
        std::unique_lock lock(mutex);
        // Nothing notifies this local condition variable. The predicate that stays false makes
        // spurious wake-ups continue waiting, so only the timeout or a stop request ends it.
        wakeUp.wait_for(lock, stop, duration, [] { return false; });
    }

private:
    const std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};

CSteadyClockSource& SteadySource()
{
    static CSteadyClockSource source;
    return source;
}

// Null selects the steady clock. The pointer is not owned, so an installed source must outlive its
// installation.
std::atomic<IClockSource*> g_source{nullptr};
std::atomic<uint64_t> g_baseMs{0};

IClockSource& CurrentSource()
{
    IClockSource* source = g_source.load(std::memory_order_acquire);
    return source ? *source : SteadySource();
}

int Delay(uint32_t ms, std::stop_token stop)
{
    const uint32_t start = ReadClockMs();
    if (ms == 0)
        return 0;
    IClockSource& source = CurrentSource();
    for (;;) {
        // Elapsed time can be told across one wrap only and never exceeds kClockWrapMs, so ms must
        // not be larger than that. The loop sleeps again for the remainder if a sleep ends early.
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), start);
        if (elapsed >= ms)
            return 0;
        // Tested after the elapsed time, so a wait that has already run its full length returns 0
        // even when stop was requested.
        if (stop.stop_requested())
            return 1;
        source.SleepMs(ms - elapsed, stop);
    }
}

} // namespace

void SetClockSource(IClockSource* source)
{
    g_source.store(source, std::memory_order_release);
    g_baseMs.store(0, std::memory_order_relaxed);
}

IClockSource& ClockSource()
{
    return CurrentSource();
}

void ResetClockBase()
{
    g_baseMs.store(CurrentSource().MonotonicMs(), std::memory_order_relaxed);
}

uint32_t ReadClockMs()
{
    const uint64_t now = CurrentSource().MonotonicMs();
    uint64_t base = g_baseMs.load(std::memory_order_relaxed);
    for (;;) {
        // With base 28,800,000 and a reading of 28,799,990, the reading is 10 behind and gives
        // 28,799,990.
        if (now < base) {
            // Another thread moved the base past this (older) reading: it lies in the
            // previous period.
            const uint64_t behind = (base - now) % kClockWrapMs;
            return behind == 0 ? 0 : static_cast<uint32_t>(kClockWrapMs - behind);
        }
        const uint64_t sinceBase = now - base;
        // The limit itself is still a valid value: 28,800,000 after the base is returned as it is,
        // and one millisecond later the base moves one period and the result is 1.
        if (sinceBase <= kClockWrapMs)
            return static_cast<uint32_t>(sinceBase);
        // Advance by whole periods so that the value continues from the wrap without a jump.
        const uint64_t periods = (sinceBase - 1) / kClockWrapMs;
        const uint64_t newBase = base + periods * kClockWrapMs;
        // On failure, which may also be spurious, the exchange reloads base and the loop computes
        // everything again.
        if (g_baseMs.compare_exchange_weak(base, newBase, std::memory_order_relaxed))
            return static_cast<uint32_t>(now - newBase);
        // base now holds what another thread stored; try again with it.
    }
}

int64_t ReadWallClockSeconds()
{
    return CurrentSource().WallClockSeconds();
}

int DelayMs(uint32_t ms)
{
    return Delay(ms, std::stop_token{});
}

int DelayMs(uint32_t ms, std::stop_token stop)
{
    return Delay(ms, stop);
}

CScopedClockSource::CScopedClockSource(IClockSource& source)
    : m_previous(g_source.load(std::memory_order_acquire))
{
    SetClockSource(&source);
}

// Nested scopes must end in reverse order, or a source is reinstated out of turn. Restoring also
// sets the base to 0, so an earlier ResetClockBase does not carry over.
CScopedClockSource::~CScopedClockSource()
{
    SetClockSource(m_previous);
}
