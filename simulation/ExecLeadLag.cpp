/*
 * Steps a lead-lag element from one scan to the next. Reset seeds the history of time, input and
 * output; Step computes from that history and then replaces it. ShiftTimeBase moves the stored
 * time when the clock's base changes, and the output limits travel in the image after the base
 * part.
 */
#include "simulation/ExecLeadLag.h"

#include "platform/Archive.h"
#include "simulation/ExecControlMath.h"

#include <cmath>

using namespace exec_control;

CExecLeadLag::CExecLeadLag() : CExecBlock(ExecType::kLeadLag, 5, 1) {}

void CExecLeadLag::Reset(uint32_t nowMs)
{
    m_lastStepMs = nowMs;
    SetOut(0, Initial(0));
    m_lastOutput = Out(0);
    // Taking the current signal as the previous one keeps the first Step from seeing a false jump
    // and adding lead for it.
    m_lastInput = In(kSignal);
}

void CExecLeadLag::Step(uint32_t nowMs)
{
    float dt = 0.0f;
    if (!StartScan(nowMs, m_lastStepMs, dt))
        return;
    const float x = In(kSignal);
    float y = x;
    if (IsOn(In(kEnable))) {
        // The floor applies to the value used here; the source of the input keeps its own.
        const float lagInput = In(kLagTime);
        // A NaN lag time fails the comparison and also takes the minimum, so the divisions below
        // get a usable value.
        const float lag = lagInput >= kMinimumTimeConstant ? lagInput : kMinimumTimeConstant;
        const float k = In(kGain);
        // With a last output of 0, gain 2, signal going from 5 to 10, and dt, lead and lag all
        // equal, the lag part gives 0.632 x 20 = 12.64 and the lead part 2 x 5 = 10, together
        // 22.64.
        y = m_lastOutput + (1.0f - std::exp(-dt / lag)) * (k * x - m_lastOutput) +
            k * (x - m_lastInput) * In(kLeadTime) / lag;
    }
    // The limits hold in pass-through too. Since the clamped value becomes the history, the lag
    // resumes from the limit, not from beyond it.
    y = ClampOutput(y, m_outMin, m_outMax);
    SetOut(0, y);
    m_lastOutput = y;
    m_lastInput = x;
}

void CExecLeadLag::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
}

void CExecLeadLag::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_outMin);
    ar.WriteFloat(m_outMax);
}

void CExecLeadLag::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_outMin = ar.ReadFloat();
    m_outMax = ar.ReadFloat();
}
