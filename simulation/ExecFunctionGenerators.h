#pragma once

#include "simulation/ExecGenerator.h"

// The generators that follow a function of the elapsed time t. Each keeps two parameters: the
// activation time T in seconds and the amplitude (ramp: the rate per second), or the frequency in
// Hz and the amplitude.
class CExecTimeFunctionGenerator : public CExecGenerator
{
public:
    CExecTimeFunctionGenerator(uint16_t typeCode, float first, float second)
        : CExecGenerator(typeCode), m_first(first), m_second(second)
    {
    }

    float GetFirstParameter() const { return m_first; }
    float GetSecondParameter() const { return m_second; }

protected:
    float m_first;
    float m_second;
};

// y = A while |t - T| < 5 ms, else 0: only a scan that falls that close shows the impulse.
class CExecGenImpulse final : public CExecTimeFunctionGenerator
{
public:
    CExecGenImpulse(float activationSeconds = 0.0f, float amplitude = 1.0f)
        : CExecTimeFunctionGenerator(ExecType::kGenImpulse, activationSeconds, amplitude)
    {
    }
    void Step(uint32_t nowMs) override;
};

// y = A once t >= T, else 0.
class CExecGenStep final : public CExecTimeFunctionGenerator
{
public:
    CExecGenStep(float activationSeconds = 0.0f, float amplitude = 1.0f)
        : CExecTimeFunctionGenerator(ExecType::kGenStep, activationSeconds, amplitude)
    {
    }
    void Step(uint32_t nowMs) override;
};

// y = (t - T) x rate once t >= T, else 0.
class CExecGenRamp final : public CExecTimeFunctionGenerator
{
public:
    CExecGenRamp(float activationSeconds = 0.0f, float rate = 1.0f)
        : CExecTimeFunctionGenerator(ExecType::kGenRamp, activationSeconds, rate)
    {
    }
    void Step(uint32_t nowMs) override;
};

// y = A x sin(2 pi f t).
class CExecGenSin final : public CExecTimeFunctionGenerator
{
public:
    CExecGenSin(float frequency = 0.1f, float amplitude = 1.0f)
        : CExecTimeFunctionGenerator(ExecType::kGenSin, frequency, amplitude)
    {
    }
    void Step(uint32_t nowMs) override;
};

// y = A x cos(2 pi f t).
class CExecGenCos final : public CExecTimeFunctionGenerator
{
public:
    CExecGenCos(float frequency = 0.1f, float amplitude = 1.0f)
        : CExecTimeFunctionGenerator(ExecType::kGenCos, frequency, amplitude)
    {
    }
    void Step(uint32_t nowMs) override;
};
