/*
 * Keeps the generators' elapsed time by summing the intervals between scans.
 */
#include "simulation/ExecGenerator.h"

#include "platform/MillisecondClock.h"

namespace {
constexpr float kSecondsPerMs = 0.001f;
}

void CExecGenerator::Reset(uint32_t nowMs)
{
    m_lastMs = nowMs;
    m_elapsedSeconds = 0.0f;
    // Runs the derived Step with an interval of 0, so the output already shows the function at
    // time 0.
    Step(nowMs);
}

void CExecGenerator::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_lastMs = ShiftTimeStamp(m_lastMs, oldBaseMs, newBaseMs);
}

void CExecGenerator::AdvanceClock(uint32_t nowMs)
{
    m_elapsedSeconds += static_cast<float>(ElapsedMs(nowMs, m_lastMs)) * kSecondsPerMs;
    m_lastMs = nowMs;
}
