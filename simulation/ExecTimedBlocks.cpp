/*
 * Three blocks that judge each scan against remembered state: the last input, the start of a
 * period, or the start and length of a timing. Reset prepares that state first and then runs Step,
 * so the output is already valid after it.
 */
#include "simulation/ExecTimedBlocks.h"

#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"

void CExecEdgeTrigger::Reset(uint32_t nowMs)
{
    // Starting from the present input keeps the first scan from reporting an edge.
    m_lastInput = In(0);
    Step(nowMs);
}

void CExecEdgeTrigger::Step(uint32_t /*nowMs*/)
{
    const float input = In(0);
    SetOutFlag(0, IsOn(input) != IsOn(m_lastInput));
    m_lastInput = input;
}

void CExecPWMSignal::Reset(uint32_t nowMs)
{
    m_periodStartMs = nowMs;
    Step(nowMs);
}

void CExecPWMSignal::Step(uint32_t nowMs)
{
    if (IsOn(In(0)))
        m_periodStartMs = nowMs;
    const float period = In(1);
    float t = static_cast<float>(ElapsedMs(nowMs, m_periodStartMs)) * 0.001f;
    if (t >= period) {
        m_periodStartMs = nowMs;
        t = 0.0f;
    }
    // A period of 2 s at 25 percent is on while t <= 25 * 2 * 0.01 = 0.5 s.
    SetOutFlag(0, t <= In(2) * period * 0.01f);
}

void CExecPWMSignal::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_periodStartMs = ShiftTimeStamp(m_periodStartMs, oldBaseMs, newBaseMs);
}

void CExecTimer::Reset(uint32_t nowMs)
{
    m_running = false;
    Step(nowMs);
}

void CExecTimer::Step(uint32_t nowMs)
{
    if (IsOn(In(0))) {
        SetOut(0, 0.0f);
        return;
    }
    if (IsOn(Out(0)))
        return;
    if (!m_running && IsOn(In(1))) {
        m_startMs = nowMs;
        // Latched at the start: changing input 2 does not alter a timing under way.
        m_durationMs = FloatToInt32(In(2) * 1000.0f);
        m_running = true;
    }
    if (m_running && ElapsedMs(nowMs, m_startMs) >= static_cast<uint32_t>(m_durationMs)) {
        SetOut(0, 1.0f);
        m_running = false;
    }
}

void CExecTimer::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_startMs = ShiftTimeStamp(m_startMs, oldBaseMs, newBaseMs);
}
