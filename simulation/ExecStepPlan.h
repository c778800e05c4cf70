#pragma once

#include "simulation/ExecBlock.h"

#include <cstdint>
#include <span>
#include <vector>

// The scan of a compiled schema as a flat list of calls, in exactly the blocks' execution order.
// A call steps one block, or two consecutive blocks of the common simple types (logic, math,
// delay) through a function made for that pair of types. Which function runs next depends on the
// drawing, so the processor cannot predict it; pairing halves those unpredictable jumps, and the
// pair functions reach the blocks' steps without a virtual call. Other blocks are stepped one by
// one through their virtual Step.
class CExecStepPlan
{
public:
    using StepFn = void (*)(CExecBlock* first, CExecBlock* second, uint32_t nowMs);
    struct Call
    {
        StepFn fn;
        CExecBlock* first;
        CExecBlock* second; // null when the call steps one block
    };

    void Build(std::span<CExecBlock* const> blocks);
    void Clear()
    {
        m_calls.clear();
        m_built = false;
    }
    // Valid only until the block list it was built from changes.
    bool IsBuilt() const { return m_built; }
    void Invalidate() { m_built = false; }
    std::span<const Call> Calls() const { return m_calls; }

private:
    std::vector<Call> m_calls;
    bool m_built = false;
};
