#pragma once

#include "simulation/ExecBlock.h"

// The edge, pulse-width and timer blocks. Time stamps are clock values compared through
// ElapsedMs, and move with a pause (ShiftTimeBase).

// 1.0 for one scan on every rising and every falling edge of the input.
class CExecEdgeTrigger final : public CExecBlock
{
public:
    CExecEdgeTrigger() : CExecBlock(ExecType::kEdgeTrigger, 1, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;

private:
    float m_lastInput = 0.0f;
};

// A pulse train: input 0 restarts the period, input 1 is the period in seconds and input 2 the
// duty cycle in percent. The first scan of every period is on, also at a duty cycle of 0.
class CExecPWMSignal final : public CExecBlock
{
public:
    CExecPWMSignal() : CExecBlock(ExecType::kPWMSignal, 3, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

private:
    uint32_t m_periodStartMs = 0;
};

// Input 1 starts a timing of input 2 seconds; the output goes on when it has run and stays on
// until input 0 resets it. The duration is compared unsigned, as the controller does: 0 fires on
// the start scan and a negative duration never fires.
class CExecTimer final : public CExecBlock
{
public:
    CExecTimer() : CExecBlock(ExecType::kTimer, 3, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

private:
    uint32_t m_startMs = 0;
    int32_t m_durationMs = 0;
    bool m_running = false;
};
