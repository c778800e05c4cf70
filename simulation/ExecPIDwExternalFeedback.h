#pragma once

#include "simulation/DerivativeFilter.h"
#include "simulation/ExecBlock.h"

// A PID controller whose reset action is a first-order lag of an external feedback signal with
// the reset time as its time constant, frozen while the output is saturated in the direction the
// feedback would push it. With the track command on, the output follows the feedback.
class CExecPIDwExternalFeedback final : public CExecBlock
{
public:
    enum Input : uint32_t
    {
        kSetPoint = 0,
        kProcessValue = 1,
        kFeedback = 2,
        kTrackCommand = 3,
        kGain = 4,
        kRateTime = 5,
        kResetTime = 6,
    };

    CExecPIDwExternalFeedback();

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetDirectActing(bool on) { m_directActing = on; }
    void SetDerivOnMeasure(bool on) { m_derivOnMeasure = on; }
    void SetRange(float outMin, float outMax)
    {
        m_outMin = outMin;
        m_outMax = outMax;
    }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool IsDirectActing() const { return m_directActing; }
    bool IsDerivOnMeasure() const { return m_derivOnMeasure; }
    float GetOutMin() const { return m_outMin; }
    float GetOutMax() const { return m_outMax; }
    float GetAlpha() const { return m_alpha; }
    float GetFeedbackOffset() const { return m_feedbackOffset; }

private:
    bool m_directActing = false;
    bool m_derivOnMeasure = true;
    float m_outMin = 0.0f;
    float m_outMax = 100.0f;
    float m_alpha = 0.1f;
    uint32_t m_lastStepMs = 0;
    CDerivativeFilter m_derivative;
    float m_feedbackOffset = 0.0f;
};
