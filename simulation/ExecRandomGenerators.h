#pragma once

#include "simulation/ExecGenerator.h"
#include "simulation/NormalRandom.h"
#include "simulation/UniformRandom.h"
#include <cmath>

// The random generators own their random source, seeded once when the block is made (at the
// processing before each simulation start); a Reset restarts the time but does not reseed.

// y = the next value of its uniform source over [minimum, maximum).
class CExecRndUniform final : public CExecGenerator
{
public:
    CExecRndUniform(float minimum = 0.0f, float maximum = 1.0f, int32_t seed = 777)
        : CExecGenerator(ExecType::kRndUniform), m_random(minimum, maximum, seed)
    {
    }
    void Step(uint32_t nowMs) override;
    const CUniformRandom& GetRandom() const { return m_random; }

private:
    CUniformRandom m_random;
};

// y = mean + sqrt(variance) x the next standard normal deviate.
class CExecRndNormal final : public CExecGenerator
{
public:
    CExecRndNormal(float mean = 0.0f, float variance = 1.0f, int32_t seed = 777)
        : CExecGenerator(ExecType::kRndNormal), m_random(mean, variance, seed),
          m_deviation(std::sqrt(static_cast<double>(variance)))
    {
    }
    void Step(uint32_t nowMs) override;
    const CNormalRandom& GetRandom() const { return m_random; }

private:
    CNormalRandom m_random;
    double m_deviation;
};
