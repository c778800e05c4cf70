#pragma once

#include "simulation/ExecBlock.h"

// The sound block: nothing to do in the simulation.
class CExecSound final : public CExecBlock
{
public:
    CExecSound() : CExecBlock(ExecType::kSound, 1, 0) {}
    void Step(uint32_t /*nowMs*/) override {}
};

// The loop time: the seconds between the last two scans.
class CExecLoopTime final : public CExecBlock
{
public:
    CExecLoopTime() : CExecBlock(ExecType::kLoopTime, 0, 1) {}
    // Remembers the time only; the output keeps its value until the first scan.
    void Reset(uint32_t nowMs) override { m_lastStepMs = nowMs; }
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

private:
    uint32_t m_lastStepMs = 0;
};

// The controller's reset counter; 0 on the simulated controller.
class CExecResetCounter final : public CExecBlock
{
public:
    CExecResetCounter() : CExecBlock(ExecType::kResetCounter, 0, 1) {}
    void Reset(uint32_t /*nowMs*/) override {}
    void Step(uint32_t /*nowMs*/) override { SetOut(0, static_cast<float>(m_resetCount)); }
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    int16_t GetResetCount() const { return m_resetCount; }
    void SetResetCount(int16_t count) { m_resetCount = count; }

private:
    int16_t m_resetCount = 0;
};

// What a probe becomes in an image: its inputs and nothing else.
class CExecProbeStub final : public CExecBlock
{
public:
    explicit CExecProbeStub(uint32_t inputCount) : CExecBlock(ExecType::kProbe, inputCount, 0) {}
    void Reset(uint32_t /*nowMs*/) override {}
    void Step(uint32_t /*nowMs*/) override {}
};
