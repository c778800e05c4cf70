/*
 * Runs a PID controller scan by scan. Step forms the error and derivative, then either computes
 * the automatic output or, in manual with bumpless on, solves for the integral or bias that would
 * produce the operator's output. The output slot is itself state: the anti-windup test and the
 * manual tracking read the value the previous scan or the operator left there. Reset seeds the
 * time stamp, filter, gain and reset time that the first Step compares against.
 */
#include "simulation/ExecPIDControl.h"

#include "platform/Archive.h"
#include "simulation/ExecControlMath.h"

using namespace exec_control;

namespace {
constexpr int kModeAuto = 16;
constexpr int kModeManual = 23;
} // namespace

CExecPIDControl::CExecPIDControl() : CExecBlock(ExecType::kPIDControl, 5, 2) {}

void CExecPIDControl::SetSettings(const Settings& s)
{
    m_directActing = s.directActing;
    m_bumpless = s.bumpless;
    m_derivOnMeasure = s.derivOnMeasure;
    m_useAlphanumerics = s.useAlphanumerics;
    m_outMin = s.outMin;
    m_outMax = s.outMax;
    m_manualIncrement = s.manualIncrement;
    m_alpha = s.alpha;
    m_manualResetTime = s.manualResetTime;
    m_digits = s.digits;
}

CExecPIDControl::Settings CExecPIDControl::GetSettings() const
{
    // Filled by position, so this order must follow the members of Settings; two swapped floats
    // would still compile.
    return {m_directActing, m_bumpless,        m_derivOnMeasure, m_useAlphanumerics, m_outMin,
            m_outMax,       m_manualIncrement, m_alpha,          m_manualResetTime,  m_digits};
}

void CExecPIDControl::Reset(uint32_t nowMs)
{
    m_lastStepMs = nowMs;
    SetOut(kOutput, Initial(kOutput));
    SetOutFlag(kMode, IsOn(Initial(kMode)));
    m_derivative.Reset(In(kProcessValue));
    m_integral = 0.0f;
    m_manualBias = 0.0f;
    // Seeded with the present inputs so that the first scan does not take them for a change and
    // rescale the integral.
    if (IsConnected(kResetTime))
        m_lastResetTime = In(kResetTime);
    m_lastGain = EffectiveGain(In(kGain));
}

float CExecPIDControl::AutoWithResetAction(float error, float derivative, float gain, float dt)
{
    const float ti = In(kResetTime);
    // The sum is weighted by dt / ti, so it is scaled with Ti to keep its contribution: a sum of
    // 40 at Ti 2 becomes 80 at Ti 4, and 80 / 4 equals 40 / 2. A last Ti of zero or less gives no
    // ratio, so the sum restarts at 0.
    if (ti != m_lastResetTime)
        m_integral = m_lastResetTime <= 0.0f ? 0.0f : ti * m_integral / m_lastResetTime;
    const float kp = EffectiveGain(gain);
    // The same idea for the gain: a sum of 40 at gain 2 becomes 20 at gain 4, so the output does
    // not jump.
    if (gain != m_lastGain)
        m_integral = m_integral * m_lastGain / kp;
    m_lastGain = gain > kMinimumGain ? gain : kMinimumGain;
    // Conditional anti-windup: the sum grows only while the output is inside its range, or when
    // the error drives it back towards zero.
    const float present = Out(kOutput);
    // The limits themselves count as outside: with m_outMax 100, an output of exactly 100 stops a
    // positive sum from growing, while a negative error still reduces it.
    if ((present > m_outMin && present < m_outMax) || (m_integral > 0.0f && error < 0.0f) ||
        (m_integral < 0.0f && error > 0.0f))
        m_integral += error;
    // Step comes here only when HasResetAction holds, so ti is above zero in this division.
    return (error + dt / ti * m_integral + derivative) * kp;
}

float CExecPIDControl::AutoWithBias(float error, float derivative, float gain, float dt)
{
    // Without reset action the integral is stale; the zero makes an automatic scan with reset
    // action that follows directly start its sum at 0.
    m_lastResetTime = 0.0f;
    // The bias a bumpless change from manual left fades with the manual reset time.
    const float p = m_manualBias * dt / m_manualResetTime;
    m_manualBias -= p;
    return p + (error + derivative) * EffectiveGain(gain);
}

// Solves the automatic formula backwards, so it is exact only if the next scan has the same dt and
// inputs. With output 50, kp 2, error 5, no derivative, Ti 4 and dt 0.01 the integral becomes (25
// - 5) * 4 / 0.01 = 8000, and the automatic formula returns (5 + 20) * 2 = 50, plus the little
// that scan's own error adds.
void CExecPIDControl::TrackManualOutput(float error, float derivative, float gain, float dt)
{
    const float kp = EffectiveGain(gain);
    if (HasResetAction()) {
        // The integral that makes the first automatic scan reproduce the manual output.
        m_integral = (Out(kOutput) / kp - error - derivative) * In(kResetTime) / dt;
        // Must be the gain the integral was solved with, or the next automatic scan would rescale
        // it.
        m_lastGain = kp;
    } else {
        // With output 50, a proportional part of 40, a manual reset time of 0.5 and dt 0.01 the
        // bias is 500; AutoWithBias then adds 10, next 9.8, and so on towards zero.
        m_manualBias = (Out(kOutput) - (error + derivative) * kp) * m_manualResetTime / dt;
    }
}

void CExecPIDControl::Step(uint32_t nowMs)
{
    float dt = 0.0f;
    if (!StartScan(nowMs, m_lastStepMs, dt))
        return;
    const float pv = In(kProcessValue);
    const float gain = In(kGain);
    const float error = ControlError(m_directActing, In(kSetPoint), pv);
    const float td = In(kRateTime);
    // Stepped in manual too, so the filter is up to date when automatic resumes.
    const float derivative = m_derivative.Step(IsConnected(kRateTime) && td > 0.0f, td, error, pv, dt,
                                               {m_derivOnMeasure, m_directActing, m_alpha});
    if (!IsOn(Out(kMode))) {
        const float y = HasResetAction() ? AutoWithResetAction(error, derivative, gain, dt)
                                         : AutoWithBias(error, derivative, gain, dt);
        SetOut(kOutput, y);
    } else if (m_bumpless) {
        TrackManualOutput(error, derivative, gain, dt);
    }
    // Recorded in manual as well: the integral was already solved for the present Ti and must not
    // be rescaled for it later.
    if (IsConnected(kResetTime))
        m_lastResetTime = In(kResetTime);
    SetOut(kOutput, ClampOutput(Out(kOutput), m_outMin, m_outMax));
}

void CExecPIDControl::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
}

int CExecPIDControl::GetAMMode() const
{
    return GetOutputValue(kMode) != 0.0f ? kModeManual : kModeAuto;
}

// Every mode other than kModeAuto selects manual.
void CExecPIDControl::SetAMMode(int mode)
{
    SetOutFlag(kMode, mode != kModeAuto);
}

void CExecPIDControl::SetAMValue(float value)
{
    if (IsOn(Out(kMode)))
        SetOut(kOutput, ClampOutput(value, m_outMin, m_outMax));
}

// The integral, bias and time stamp are not written here; Reset sets them up again. Read must keep
// this field order, which differs from that of Settings.
void CExecPIDControl::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_name);
    ar.WriteU16(m_directActing ? 1 : 0);
    ar.WriteU16(m_bumpless ? 1 : 0);
    ar.WriteU16(m_derivOnMeasure ? 1 : 0);
    ar.WriteFloat(m_outMin);
    ar.WriteFloat(m_outMax);
    ar.WriteFloat(m_manualIncrement);
    ar.WriteFloat(m_manualResetTime);
    ar.WriteFloat(m_alpha);
    ar.WriteU16(m_useAlphanumerics ? 1 : 0);
    ar.WriteU16(m_digits);
}

void CExecPIDControl::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ar.ReadCountedU16();
    m_directActing = ar.ReadU16() != 0;
    m_bumpless = ar.ReadU16() != 0;
    m_derivOnMeasure = ar.ReadU16() != 0;
    m_outMin = ar.ReadFloat();
    m_outMax = ar.ReadFloat();
    m_manualIncrement = ar.ReadFloat();
    m_manualResetTime = ar.ReadFloat();
    m_alpha = ar.ReadFloat();
    m_useAlphanumerics = ar.ReadU16() != 0;
    m_digits = ar.ReadU16();
}
