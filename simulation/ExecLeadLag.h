#pragma once

#include "simulation/ExecBlock.h"

// A lead-lag element: while enabled, an exponential lag of K x signal with the lag time as its
// time constant plus a lead proportional to the signal's change; disabled, it passes the signal
// through. Times are in minutes.
class CExecLeadLag final : public CExecBlock
{
public:
    enum Input : uint32_t
    {
        kSignal = 0,
        kEnable = 1,
        kGain = 2,
        kLeadTime = 3,
        kLagTime = 4,
    };

    CExecLeadLag();

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetRange(float outMin, float outMax)
    {
        m_outMin = outMin;
        m_outMax = outMax;
    }
    float GetOutMin() const { return m_outMin; }
    float GetOutMax() const { return m_outMax; }

private:
    float m_outMin = 0.0f;
    float m_outMax = 100.0f;
    uint32_t m_lastStepMs = 0;
    float m_lastOutput = 0.0f;
    float m_lastInput = 0.0f;
};
