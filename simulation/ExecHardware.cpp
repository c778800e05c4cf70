/*
 * Gives the hardware blocks their common ground: image, channel code, display clock and switch
 * delay. AttachImage replaces image and clock together, Step ticks the clock, and Reset restarts
 * it before stepping. Write and Read must keep the same field order, base block first.
 */
#include "simulation/ExecHardware.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"
#include "simulation/ControllerImage.h"
#include "simulation/DisplayClock.h"

// The clock for a null image stands in until AttachImage, because the other methods use m_clock
// without a null check.
CExecHardware::CExecHardware(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount,
                             uint16_t channelCode)
    : CExecBlock(typeCode, inputCount, outputCount), m_channelCode(channelCode),
      m_clock(CDisplayClock::ForImage(nullptr))
{
}

CExecHardware::~CExecHardware() = default;

void CExecHardware::Reset(uint32_t nowMs)
{
    CExecBlock::Reset(nowMs);
    m_clock->Restart(nowMs);
    // Step is virtual, so the subclass's own Step runs here; subclasses must set up their state
    // before calling this Reset.
    Step(nowMs);
}

void CExecHardware::Step(uint32_t nowMs)
{
    m_clock->Tick(nowMs);
}

void CExecHardware::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_clock->ShiftTimeBase(oldBaseMs, newBaseMs);
}

void CExecHardware::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_channelCode);
}

void CExecHardware::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_channelCode = ar.ReadU16();
}

void CExecHardware::AttachImage(ControllerImage* image)
{
    m_image = image;
    m_clock = CDisplayClock::ForImage(image);
    if (image != nullptr)
        m_clock->SetPeriod(image->displayUpdateMs);
}

uint32_t CExecHardware::SecondsToMs(float seconds)
{
    // Single precision, as the value is stored: 0.7 s gives 700 ms, not 699.
    return FloatToUInt32(seconds * 1000.0f);
}

bool CExecHardware::SwitchDelayElapsed(bool otherStateHolds, uint32_t nowMs, float delaySec,
                                       uint32_t& timerStartMs, bool& timerIdle)
{
    // One call without the condition discards the time gathered so far.
    if (!otherStateHolds) {
        timerIdle = true;
        return false;
    }
    if (timerIdle) {
        timerStartMs = nowMs;
        timerIdle = false;
    }
    // With 0.7 s and the condition first seen at 1000 ms, this is true from 1700 ms; a delay of 0
    // passes at once.
    if (ElapsedMs(nowMs, timerStartMs) >= SecondsToMs(delaySec)) {
        timerIdle = true;
        return true;
    }
    return false;
}
