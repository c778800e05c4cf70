/*
 * Computes a PID output whose reset part is m_feedbackOffset, a lagged copy of the feedback input
 * instead of a sum of errors. Step adds this offset to the proportional and derivative part and
 * clamps the result. While tracking, it solves for the offset instead, so that normal control
 * continues from the feedback value.
 */
#include "simulation/ExecPIDwExternalFeedback.h"

#include "platform/Archive.h"
#include "simulation/ExecControlMath.h"

using namespace exec_control;

CExecPIDwExternalFeedback::CExecPIDwExternalFeedback() : CExecBlock(ExecType::kPIDwExternalFeedback, 7, 1) {}

void CExecPIDwExternalFeedback::Reset(uint32_t nowMs)
{
    m_lastStepMs = nowMs;
    SetOut(0, Initial(0));
    m_derivative.Reset(In(kProcessValue));
    m_feedbackOffset = 0.0f;
}

void CExecPIDwExternalFeedback::Step(uint32_t nowMs)
{
    float dt = 0.0f;
    if (!StartScan(nowMs, m_lastStepMs, dt))
        return;
    const float pv = In(kProcessValue);
    const float error = ControlError(m_directActing, In(kSetPoint), pv);
    const float td = In(kRateTime);
    const float derivative =
        m_derivative.Step(td > 0.0f, td, error, pv, dt, {m_derivOnMeasure, m_directActing, m_alpha});
    float y = (error + derivative) * EffectiveGain(In(kGain));
    const float feedback = In(kFeedback);
    if (IsOn(In(kTrackCommand))) {
        // With feedback 60 and y 45 the offset becomes 15, so the first scan after tracking starts
        // from 45 + 15 = 60 if the inputs hold.
        m_feedbackOffset = feedback - y;
        y = feedback;
    } else {
        const float u = m_feedbackOffset;
        const float v = y + u;
        // With m_outMax 100, y 70 and u 40, v is 110: feedback of 100 would raise the offset
        // further, so it is frozen, while feedback of 30 may still lower it.
        const bool frozen = (v >= m_outMax && feedback >= u) || (v <= m_outMin && feedback <= u);
        if (!frozen) {
            const float ti = In(kResetTime);
            // The floor keeps a reset time of zero or less out of the division. With u 40,
            // feedback 100, dt 0.1 and lag 0.5 the offset moves to 52.
            const float lag = ti > kMinimumTimeConstant ? ti : kMinimumTimeConstant;
            m_feedbackOffset = u + dt * (feedback - u) / lag;
        }
        y += m_feedbackOffset;
    }
    SetOut(0, ClampOutput(y, m_outMin, m_outMax));
}

void CExecPIDwExternalFeedback::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // The stamp has to move with the clock base, or the next scan would measure a wrong dt.
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
}

void CExecPIDwExternalFeedback::Write(CArchive& ar, uint16_t producerVersion,
                                      uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_directActing ? 1 : 0);
    ar.WriteU16(m_derivOnMeasure ? 1 : 0);
    ar.WriteFloat(m_outMin);
    ar.WriteFloat(m_outMax);
    ar.WriteFloat(m_alpha);
}

void CExecPIDwExternalFeedback::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_directActing = ar.ReadU16() != 0;
    m_derivOnMeasure = ar.ReadU16() != 0;
    m_outMin = ar.ReadFloat();
    m_outMax = ar.ReadFloat();
    m_alpha = ar.ReadFloat();
}
