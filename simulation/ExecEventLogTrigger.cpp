/*
 * Turns a rising edge of the input into a pending state that ends after the trigger delay. Reset
 * takes the current input as the previous one, and Step compares each scan with the last.
 */
#include "simulation/ExecEventLogTrigger.h"

#include "platform/Archive.h"
#include "platform/MillisecondClock.h"

#include <utility>

void CExecEventLogTrigger::SetEvent(std::string text, uint32_t id, uint32_t delayMs)
{
    m_eventText = std::move(text);
    m_eventId = id;
    m_triggerDelayMs = delayMs;
}

void CExecEventLogTrigger::Reset(uint32_t /*nowMs*/)
{
    // A trigger already on at the start records nothing: only a rising edge does.
    m_lastInput = In(0);
    m_pending = false;
}

void CExecEventLogTrigger::Step(uint32_t nowMs)
{
    const float input = In(0);
    // A new edge during the delay restarts it: with 100 ms and edges at 1000 and 1060, the state
    // ends at the first scan from 1160 on. With a delay of 0 it is set and cleared within the same
    // scan.
    if (!IsOn(m_lastInput) && IsOn(input)) {
        m_pending = true;
        m_triggerStartMs = nowMs;
    }
    if (m_pending && ElapsedMs(nowMs, m_triggerStartMs) >= m_triggerDelayMs)
        m_pending = false;
    m_lastInput = input;
}

void CExecEventLogTrigger::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_triggerStartMs = ShiftTimeStamp(m_triggerStartMs, oldBaseMs, newBaseMs);
}

void CExecEventLogTrigger::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_eventText);
    ar.WriteU32(m_eventId);
    ar.WriteU32(m_triggerDelayMs);
}

void CExecEventLogTrigger::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_eventText = ar.ReadCountedU16();
    m_eventId = ar.ReadU32();
    m_triggerDelayMs = ar.ReadU32();
}
