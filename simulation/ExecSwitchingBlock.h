#pragma once

#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlock.h"

// Base of the blocks that switch a digital output after a switch delay: the alarm, the
// thresholding block and the comparators. The output changes only once the condition for the
// other state has held on every scan for the delay.
class CExecSwitchingBlock : public CExecBlock
{
public:
    // Output to its initial value, the timer idle from nowMs, then Step.
    void Reset(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

    uint32_t GetTimerStartMs() const { return m_timerStartMs; }
    bool IsTimerIdle() const { return m_timerIdle; }

    // A delay in seconds as the whole milliseconds the timer waits (truncated; saturating, so that
    // a huge delay waits as long as the clock can tell rather than wrapping to a short one).
    // Single precision like the stored value, so that 0.7 s waits 700 ms and not 699.
    static uint32_t DelayToMs(float delaySec) { return FloatToUInt32(delaySec * 1000.0f); }

protected:
    CExecSwitchingBlock(uint16_t typeCode, uint32_t inputCount) : CExecBlock(typeCode, inputCount, 1) {}

    // One scan: toOn is the condition to go from 0.0 to 1.0, toOff the one to go back.
    void Switch(uint32_t nowMs, bool toOn, bool toOff, float onDelaySec, float offDelaySec)
    {
        const bool on = IsOn(Out(0));
        if (on ? !toOff : !toOn) {
            m_timerIdle = true;
            return;
        }
        if (m_timerIdle) {
            m_timerStartMs = nowMs;
            m_timerIdle = false;
        }
        if (ElapsedMs(nowMs, m_timerStartMs) >= DelayToMs(on ? offDelaySec : onDelaySec)) {
            SetOutFlag(0, !on);
            m_timerIdle = true;
        }
    }

private:
    uint32_t m_timerStartMs = 0;
    bool m_timerIdle = true;
};
