/*
 * Provides the blink and display-update timing that the blocks of one controller share. A registry
 * hands out one clock per image and holds it only weakly, so a clock lives as long as its users.
 * Tick advances the stamps and sets the flags, and ShiftTimeBase moves the stamps when the time
 * base changes.
 */
#include "simulation/DisplayClock.h"

#include "platform/MillisecondClock.h"
#include "simulation/ExecBlock.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_registryLock;
std::map<const ControllerImage*, std::weak_ptr<CDisplayClock>> g_registry;
} // namespace

std::shared_ptr<CDisplayClock> CDisplayClock::ForImage(const ControllerImage* image)
{
    if (image == nullptr)
        return std::make_shared<CDisplayClock>();
    std::lock_guard lock(g_registryLock);
    // Dropping dead entries on each lookup keeps the map from growing as images come and go.
    for (auto it = g_registry.begin(); it != g_registry.end();) {
        if (it->second.expired())
            it = g_registry.erase(it);
        else
            ++it;
    }
    auto& slot = g_registry[image];
    std::shared_ptr<CDisplayClock> clock = slot.lock();
    if (!clock) {
        clock = std::make_shared<CDisplayClock>();
        slot = clock;
    }
    return clock;
}

void CDisplayClock::Restart(uint32_t nowMs)
{
    m_blinkStampMs.store(nowMs, std::memory_order_relaxed);
    m_displayStampMs.store(nowMs, std::memory_order_relaxed);
    // Stands for no shift seen yet, so the first resume after a restart is not taken for a repeat.
    m_lastShift.store(UINT64_MAX, std::memory_order_relaxed);
}

void CDisplayClock::Tick(uint32_t nowMs)
{
    const uint32_t blinkStamp = BlinkStampMs();
    // A call in the same millisecond as the stamp leaves the flag alone, so every block ticking at
    // that time sees the same toggle; the next later tick clears it.
    if (nowMs != blinkStamp) {
        m_blinkToggled.store(false, std::memory_order_relaxed);
        if (ElapsedMs(nowMs, blinkStamp) >= kBlinkHalfPeriodMs) {
            m_blinkStampMs.store(nowMs, std::memory_order_relaxed);
            m_blinkToggled.store(true, std::memory_order_relaxed);
            m_blinkPhase.store(!BlinkPhase(), std::memory_order_relaxed);
        }
    }
    const uint32_t displayStamp = DisplayStampMs();
    if (nowMs != displayStamp) {
        m_displayDue.store(false, std::memory_order_relaxed);
        if (ElapsedMs(nowMs, displayStamp) >= GetPeriod()) {
            m_displayStampMs.store(nowMs, std::memory_order_relaxed);
            m_displayDue.store(true, std::memory_order_relaxed);
        }
    }
}

void CDisplayClock::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // Every hardware block of the controller passes the same resume on; moving the stamps once
    // per block would push them into the future.
    const uint64_t key = (static_cast<uint64_t>(oldBaseMs) << 32) | newBaseMs;
    // The exchange lets just the first caller with a given pair of bases go on; repeats find their
    // own key and return.
    if (m_lastShift.exchange(key, std::memory_order_relaxed) == key)
        return;
    m_blinkStampMs.store(CExecBlock::ShiftTimeStamp(BlinkStampMs(), oldBaseMs, newBaseMs),
                         std::memory_order_relaxed);
    m_displayStampMs.store(CExecBlock::ShiftTimeStamp(DisplayStampMs(), oldBaseMs, newBaseMs),
                           std::memory_order_relaxed);
}
