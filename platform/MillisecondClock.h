#pragma once

#include <cstdint>
#include <stop_token>

// The controller run-time's millisecond clock: values count from the clock base and wrap within
// 0..kClockWrapMs. All time of the program (scans, text lines, communication timeouts) is read
// through here, so tests install a source of their own and time passes instantly for them.

inline constexpr uint32_t kClockWrapMs = 28'800'000; // 8 hours

// Where the clock takes its time from. The default is the steady clock of the process, and the
// system clock for the time of day.
class IClockSource
{
public:
    virtual ~IClockSource() = default;
    // Milliseconds on a time line that never goes back.
    virtual uint64_t MonotonicMs() = 0;
    // Seconds since 1970-01-01 00:00 UTC by the calendar; may jump when the time of day is set.
    virtual int64_t WallClockSeconds() = 0;
    // Waits about ms milliseconds of this source's time. Returns early once stop is requested.
    virtual void SleepMs(uint32_t ms, std::stop_token stop) = 0;
};

// Installs a source (null restores the steady clock) and sets the base to 0 on it, so that a
// test source's time is the clock value until its first wrap. Not for use while other threads
// read the clock.
void SetClockSource(IClockSource* source);
IClockSource& ClockSource();

// Makes the clock count from now.
void ResetClockBase();

// Milliseconds since the base, 0..kClockWrapMs. Past kClockWrapMs the base moves forward by
// whole wrap periods, so readings stay continuous across the wrap. Safe from every thread.
uint32_t ReadClockMs();

// The current source's time of day in seconds since the epoch, for what is stamped with the date
// (unique ids, file times); the millisecond clock above is for measuring intervals.
int64_t ReadWallClockSeconds();

// now - then across one wrap; assumes less than 8 hours lie between the two readings.
constexpr uint32_t ElapsedMs(uint32_t now, uint32_t then)
{
    return now >= then ? now - then : now - then + kClockWrapMs;
}

// Waits until ms milliseconds have passed on ReadClockMs. It sleeps rather than spinning, and the
// second form returns early when stop is requested. Returns 0 after the full wait, 1 when stopped.
int DelayMs(uint32_t ms);
int DelayMs(uint32_t ms, std::stop_token stop);

// The hook the run-time code calls at its fixed points; nothing to do on the PC.
inline void PlatformNoOp() {}

// The scan's yield point; nothing to do on the PC.
inline int PlatformYield()
{
    return 0;
}

// Installs a clock source for the lifetime of this object and restores the previous one.
class CScopedClockSource
{
public:
    explicit CScopedClockSource(IClockSource& source);
    ~CScopedClockSource();
    CScopedClockSource(const CScopedClockSource&) = delete;
    CScopedClockSource& operator=(const CScopedClockSource&) = delete;

private:
    IClockSource* m_previous;
};
