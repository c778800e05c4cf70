/*
 * Evaluates the logic blocks once per scan and registers their creators with the factory. The
 * gates compute their output from the current inputs alone, while the flip-flop also carries a
 * state that Reset seeds and Step updates. The factory creates a block by type code, and the
 * inputs are linked afterwards.
 */
#include "simulation/ExecLogicGates.h"

#include "simulation/ExecBlockFactory.h"

void CExecANDGate::Step(uint32_t /*nowMs*/)
{
    // Starting from true means that a gate with no connected input outputs 1.0.
    bool result = true;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i) && !IsOn(In(i)))
            result = false;
    }
    SetOutFlag(0, result);
}

void CExecORGate::Step(uint32_t /*nowMs*/)
{
    // Starting from false means that a gate with no connected input outputs 0.0.
    bool result = false;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i) && IsOn(In(i)))
            result = true;
    }
    SetOutFlag(0, result);
}

void CExecNANDGate::Step(uint32_t /*nowMs*/)
{
    bool result = true;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i) && !IsOn(In(i)))
            result = false;
    }
    // Inverts the AND result, so with nothing connected the output is 0.0.
    SetOutFlag(0, !result);
}

void CExecNORGate::Step(uint32_t /*nowMs*/)
{
    bool result = false;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i) && IsOn(In(i)))
            result = true;
    }
    // Inverts the OR result, so with nothing connected the output is 1.0.
    SetOutFlag(0, !result);
}

void CExecNOTGate::Step(uint32_t /*nowMs*/)
{
    SetOutFlag(0, !IsOn(In(0)));
}

void CExecXORGate::Step(uint32_t /*nowMs*/)
{
    // Both inputs are read without a connection test, so an open input takes part with whatever In
    // returns for it.
    SetOutFlag(0, IsOn(In(0)) != IsOn(In(1)));
}

void CExecXNORGate::Step(uint32_t /*nowMs*/)
{
    SetOutFlag(0, IsOn(In(0)) == IsOn(In(1)));
}

void CExecRSFlipFlop::Reset(uint32_t /*nowMs*/)
{
    SetOut(0, Initial(0));
    // The output takes the initial value as it stands, while the state keeps just its on/off
    // meaning.
    m_state = IsOn(Initial(0));
}

void CExecRSFlipFlop::Step(uint32_t /*nowMs*/)
{
    const bool set = IsOn(In(1));
    bool output;
    // With the state on: reset alone gives off, set alone on, neither keeps on, and both give off,
    // then on again at the next scan.
    if (IsOn(In(0)))
        output = set ? !m_state : false;
    else
        output = set ? true : m_state;
    SetOutFlag(0, output);
    m_state = output;
}

void RegisterExecLogicBlocks(CExecBlockFactory& factory)
{
    // The several-input gates are built with the count n from the caller; the fixed ones below
    // ignore it.
    factory.Register(ExecType::kANDGate, [](uint32_t n) { return std::make_unique<CExecANDGate>(n); });
    factory.Register(ExecType::kORGate, [](uint32_t n) { return std::make_unique<CExecORGate>(n); });
    factory.Register(ExecType::kNANDGate, [](uint32_t n) { return std::make_unique<CExecNANDGate>(n); });
    factory.Register(ExecType::kNORGate, [](uint32_t n) { return std::make_unique<CExecNORGate>(n); });
    factory.Register(ExecType::kNOTGate, [](uint32_t) { return std::make_unique<CExecNOTGate>(); });
    factory.Register(ExecType::kXORGate, [](uint32_t) { return std::make_unique<CExecXORGate>(); });
    factory.Register(ExecType::kXNORGate, [](uint32_t) { return std::make_unique<CExecXNORGate>(); });
    factory.Register(ExecType::kRSFlipFlop, [](uint32_t) { return std::make_unique<CExecRSFlipFlop>(); });
}
