/*
 * Computes impulse, step, ramp, sine and cosine outputs from the elapsed time. Each Step advances
 * the clock first, so the output belongs to the current scan and not to the one before.
 */
#include "simulation/ExecFunctionGenerators.h"

#include <cmath>

namespace {
// Being a double, it keeps the whole phase product in double precision; only the finished result
// is narrowed to float.
constexpr double kTwoPi = 6.283185307178;
constexpr float kImpulseHalfWidthSeconds = 0.005f;
} // namespace

void CExecGenImpulse::Step(uint32_t nowMs)
{
    AdvanceClock(nowMs);
    const float t = GetElapsedSeconds();
    SetOut(0, std::fabs(t - m_first) < kImpulseHalfWidthSeconds ? m_second : 0.0f);
}

void CExecGenStep::Step(uint32_t nowMs)
{
    AdvanceClock(nowMs);
    SetOut(0, GetElapsedSeconds() >= m_first ? m_second : 0.0f);
}

void CExecGenRamp::Step(uint32_t nowMs)
{
    AdvanceClock(nowMs);
    const float t = GetElapsedSeconds();
    SetOut(0, t >= m_first ? (t - m_first) * m_second : 0.0f);
}

void CExecGenSin::Step(uint32_t nowMs)
{
    AdvanceClock(nowMs);
    SetOut(0, static_cast<float>(m_second * std::sin(kTwoPi * m_first * GetElapsedSeconds())));
}

void CExecGenCos::Step(uint32_t nowMs)
{
    AdvanceClock(nowMs);
    SetOut(0, static_cast<float>(m_second * std::cos(kTwoPi * m_first * GetElapsedSeconds())));
}
