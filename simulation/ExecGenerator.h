#pragma once

#include "simulation/ExecBlock.h"

// Execution type codes of the signal generators. They exist only in simulations: no controller
// image holds them, so the image reader's factory does not know them.
namespace ExecType {
inline constexpr uint16_t kGenImpulse = 6144;
inline constexpr uint16_t kGenStep = 6145;
inline constexpr uint16_t kGenRamp = 6146;
inline constexpr uint16_t kRndUniform = 6147;
inline constexpr uint16_t kRndNormal = 6148;
inline constexpr uint16_t kGenSin = 6149;
inline constexpr uint16_t kGenCos = 6150;
} // namespace ExecType

// Base of the signal generators: no inputs, one output that follows a function of the simulated
// time since the start. The elapsed time is a float sum of the scan intervals, as the controller
// run time keeps it.
class CExecGenerator : public CExecBlock
{
public:
    explicit CExecGenerator(uint16_t typeCode) : CExecBlock(typeCode, 0, 1) {}

    // Remembers the scan time, restarts the elapsed time at 0 and steps once.
    void Reset(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

    // elapsed += (now - last) x 0.001 s; last = now.
    void AdvanceClock(uint32_t nowMs);
    float GetElapsedSeconds() const { return m_elapsedSeconds; }

private:
    uint32_t m_lastMs = 0;
    float m_elapsedSeconds = 0.0f;
};
