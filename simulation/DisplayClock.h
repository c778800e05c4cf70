#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct ControllerImage;

// The blink phase (toggling every 500 ms) and display tick (every display-update period) that
// the display blocks of one simulated controller share. Every block of a scan sees the same
// flags: a second tick at the same scan time changes nothing.
//
// One clock per controller image rather than one per process: two views simulating at once
// would otherwise clear each other's tick flags in the middle of a scan. The fields are relaxed
// atomics because a compiled schema may be reset on the user-interface thread and stepped on its
// simulation thread.
class CDisplayClock
{
public:
    static constexpr uint32_t kBlinkHalfPeriodMs = 500;

    // The clock of an image, shared by every block attached to it; a null image gets a clock of
    // its own.
    static std::shared_ptr<CDisplayClock> ForImage(const ControllerImage* image);

    void SetPeriod(uint32_t periodMs) { m_displayPeriodMs.store(periodMs, std::memory_order_relaxed); }
    uint32_t GetPeriod() const { return m_displayPeriodMs.load(std::memory_order_relaxed); }
    // Both stamps to nowMs (the flags stay as they are).
    void Restart(uint32_t nowMs);
    void Tick(uint32_t nowMs);
    // Moves both stamps by the paused interval, once per resume however many blocks ask.
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs);

    bool BlinkPhase() const { return m_blinkPhase.load(std::memory_order_relaxed); } // true: dark half
    bool BlinkToggled() const { return m_blinkToggled.load(std::memory_order_relaxed); }
    bool DisplayDue() const { return m_displayDue.load(std::memory_order_relaxed); }
    uint32_t BlinkStampMs() const { return m_blinkStampMs.load(std::memory_order_relaxed); }
    uint32_t DisplayStampMs() const { return m_displayStampMs.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_blinkPhase{false};
    std::atomic<bool> m_blinkToggled{false};
    std::atomic<uint32_t> m_blinkStampMs{0};
    std::atomic<uint32_t> m_displayStampMs{0};
    std::atomic<uint32_t> m_displayPeriodMs{0};
    std::atomic<bool> m_displayDue{false};
    std::atomic<uint64_t> m_lastShift{UINT64_MAX};
};
