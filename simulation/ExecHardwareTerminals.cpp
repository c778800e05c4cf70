/*
 * Connects block values to the controller's analog and digital terminals and relays. The analog
 * blocks convert between counts and engineering values on each scan, with no delay. The on/off
 * blocks compare the wanted state with the one they hold and switch only when DelayElapsed agrees;
 * they share its timer through CExecHysteresisBlock. Their Reset skips the delay and takes the
 * present state at once, so Step starts with nothing pending.
 */
#include "simulation/ExecHardwareTerminals.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "simulation/ControllerIo.h"

namespace {
constexpr float kMilliampsPerCount = 0.0003178963f;
constexpr float kCountsPerSpan = 1651.5072f; // 16 mA of counts
constexpr float kCountsAtZero = 412.8768f;   // 4 mA
} // namespace

CExecAnalogInput::CExecAnalogInput(uint16_t channelCode, float zeroValue, float spanValue)
    : CExecHardware(ExecType::kAnalogInput, 0, 1, channelCode), m_zeroValue(zeroValue), m_spanValue(spanValue)
{
}

void CExecAnalogInput::Step(uint32_t /*nowMs*/)
{
    const float counts = static_cast<float>(ReadAnalogInput(m_image, m_channelCode));
    // The factor 0.0625 is 1/16, for the 16 mA between 4 and 20. On 0 to 100, 37,748 counts are
    // about 12 mA and give about 50. Nothing is clamped: 0 counts give -25.
    SetOut(0, m_zeroValue + (counts * kMilliampsPerCount - 4.0f) * (m_spanValue - m_zeroValue) * 0.0625f);
}

void CExecAnalogInput::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_zeroValue);
    ar.WriteFloat(m_spanValue);
}

void CExecAnalogInput::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_zeroValue = ar.ReadFloat();
    m_spanValue = ar.ReadFloat();
}

CExecAnalogOutput::CExecAnalogOutput(uint16_t channelCode, float zeroValue, float spanValue)
    : CExecHardware(ExecType::kAnalogOutput, 1, 0, channelCode), m_zeroValue(zeroValue),
      m_spanValue(spanValue)
{
}

uint16_t CExecAnalogOutput::CountsFor(float value) const
{
    // On 0 to 100, a value of 0 gives 412 counts, 50 gives 1238 and 100 gives 2064, fractions
    // dropped. Values under the zero value go below 4 mA, down to 0 counts at -25.
    const float c = (value - m_zeroValue) * kCountsPerSpan / (m_spanValue - m_zeroValue) + kCountsAtZero;
    if (c > 65535.0f)
        return 65535;
    // NaN fails both comparisons and falls through to 0, as when zero and span are equal and the
    // value matches them.
    if (c >= 0.0f)
        return FloatToUInt16(c);
    return 0;
}

void CExecAnalogOutput::Step(uint32_t /*nowMs*/)
{
    WriteAnalogOutput(m_image, m_channelCode, CountsFor(In(0)));
}

void CExecAnalogOutput::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_zeroValue);
    ar.WriteFloat(m_spanValue);
}

void CExecAnalogOutput::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_zeroValue = ar.ReadFloat();
    m_spanValue = ar.ReadFloat();
}

CExecHysteresisBlock::CExecHysteresisBlock(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount,
                                           uint16_t channelCode, float hysteresisSec)
    : CExecHardware(typeCode, inputCount, outputCount, channelCode), m_hysteresisSec(hysteresisSec)
{
}

void CExecHysteresisBlock::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    CExecHardware::ShiftTimeBase(oldBaseMs, newBaseMs);
    // Moves the start of a running delay along with the clock, so the time already waited still
    // counts.
    m_timerStartMs = ShiftTimeStamp(m_timerStartMs, oldBaseMs, newBaseMs);
}

void CExecHysteresisBlock::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    // Only the delay is stored; the timer and the switch state are set again by Reset.
    ar.WriteFloat(m_hysteresisSec);
}

void CExecHysteresisBlock::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_hysteresisSec = ar.ReadFloat();
}

CExecDigitalInput::CExecDigitalInput(uint16_t typeCode, uint16_t channelCode, float hysteresisSec)
    : CExecHysteresisBlock(typeCode, 0, 1, channelCode, hysteresisSec)
{
}

void CExecDigitalInput::Reset(uint32_t /*nowMs*/)
{
    // The base Reset is not called, so the display clock is left alone.
    m_timerIdle = true;
    SetOutFlag(0, ReadDigitalInput(m_image, m_channelCode) == kDigitalOn);
}

void CExecDigitalInput::Step(uint32_t nowMs)
{
    const uint8_t r = ReadDigitalInput(m_image, m_channelCode);
    m_lastRead = r;
    const float y = Out(0);
    // A reading that is neither on nor off is no change: the output holds, and a running delay is
    // cancelled.
    const bool change = (y == 0.0f && r == kDigitalOn) || (y == 1.0f && r == kDigitalOff);
    if (DelayElapsed(change, nowMs))
        SetOutFlag(0, r == kDigitalOn);
}

CExecDigitalOutput::CExecDigitalOutput(uint16_t channelCode, float hysteresisSec)
    : CExecHysteresisBlock(ExecType::kDigitalOutput, 1, 0, channelCode, hysteresisSec)
{
}

void CExecDigitalOutput::Reset(uint32_t nowMs)
{
    m_timerIdle = true;
    m_outputState = IsOn(In(0)) ? kDigitalOn : kDigitalOff;
    // Written here without condition, because Step writes only on a change and would leave an
    // unchanged state unwritten.
    WriteDigitalOutput(m_image, m_channelCode, m_outputState);
    CExecHardware::Reset(nowMs);
}

void CExecDigitalOutput::Step(uint32_t nowMs)
{
    const uint8_t wanted = IsOn(In(0)) ? kDigitalOn : kDigitalOff;
    // With a delay of 0.5 s, an input that turns on at 2000 ms is written at the first scan from
    // 2500 ms; if it drops at 2300 ms, nothing is written.
    if (DelayElapsed(wanted != m_outputState, nowMs)) {
        m_outputState = wanted;
        WriteDigitalOutput(m_image, m_channelCode, m_outputState);
    }
}

CExecRelay::CExecRelay(uint16_t channelCode, float hysteresisSec)
    : CExecHysteresisBlock(ExecType::kRelay, 1, 0, channelCode, hysteresisSec)
{
}

void CExecRelay::Reset(uint32_t nowMs)
{
    m_timerIdle = true;
    // Taken before the base Reset, so the Step it runs sees no difference and starts no delay.
    m_energised = IsOn(In(0));
    if (m_energised)
        SetRelay(m_image, m_channelCode);
    else
        ClearRelay(m_image, m_channelCode);
    CExecHardware::Reset(nowMs);
}

void CExecRelay::Step(uint32_t nowMs)
{
    const bool wanted = IsOn(In(0));
    if (DelayElapsed(wanted != m_energised, nowMs))
        m_energised = wanted;
    // Outside the condition on purpose: the held state is written on each scan, so a relay altered
    // elsewhere in the image is put back.
    if (m_energised)
        SetRelay(m_image, m_channelCode);
    else
        ClearRelay(m_image, m_channelCode);
}

CExecDigitalSink::CExecDigitalSink(uint16_t channelCode, float hysteresisSec)
    : CExecHysteresisBlock(ExecType::kDigitalSink, 1, 0, channelCode, hysteresisSec)
{
}

void CExecDigitalSink::Reset(uint32_t nowMs)
{
    m_timerIdle = true;
    // The state lives only in this block and is read through GetSinkState.
    m_sinkState = IsOn(In(0));
    CExecHardware::Reset(nowMs);
}

void CExecDigitalSink::Step(uint32_t nowMs)
{
    const bool wanted = IsOn(In(0));
    if (DelayElapsed(wanted != m_sinkState, nowMs))
        m_sinkState = wanted;
}
