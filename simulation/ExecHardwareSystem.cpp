/*
 * Measures the time between scans and stores the reset count, in blocks that need neither image
 * nor channel.
 */
#include "simulation/ExecHardwareSystem.h"

#include "platform/Archive.h"
#include "platform/MillisecondClock.h"

void CExecLoopTime::Step(uint32_t nowMs)
{
    // Scans at 1000 and 1050 ms give 0.05 s; the first scan measures from Reset.
    SetOut(0, static_cast<float>(ElapsedMs(nowMs, m_lastStepMs)) * 0.001f);
    m_lastStepMs = nowMs;
}

void CExecLoopTime::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // Otherwise a moved time base would show up as loop time.
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
}

void CExecResetCounter::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(static_cast<uint16_t>(m_resetCount));
}

void CExecResetCounter::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_resetCount = static_cast<int16_t>(ar.ReadU16());
}
