/*
 * Puts output and timer into their start state before the first Step, and rebases the timer's
 * stamp.
 */
#include "simulation/ExecSwitchingBlock.h"

void CExecSwitchingBlock::Reset(uint32_t nowMs)
{
    SetOut(0, Initial(0));
    m_timerStartMs = nowMs;
    m_timerIdle = true;
    Step(nowMs);
}

void CExecSwitchingBlock::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_timerStartMs = ShiftTimeStamp(m_timerStartMs, oldBaseMs, newBaseMs);
}
