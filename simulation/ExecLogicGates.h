#pragma once

#include "simulation/ExecBlock.h"

class CExecBlockFactory;

// The logic blocks. They keep no parameters: the stream form is the base part alone. Gates
// write exactly 1.0 or 0.0; the several-input gates skip unconnected inputs.

class CExecANDGate final : public CExecBlock
{
public:
    explicit CExecANDGate(uint32_t inputCount) : CExecBlock(ExecType::kANDGate, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecORGate final : public CExecBlock
{
public:
    explicit CExecORGate(uint32_t inputCount) : CExecBlock(ExecType::kORGate, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecNANDGate final : public CExecBlock
{
public:
    explicit CExecNANDGate(uint32_t inputCount) : CExecBlock(ExecType::kNANDGate, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecNORGate final : public CExecBlock
{
public:
    explicit CExecNORGate(uint32_t inputCount) : CExecBlock(ExecType::kNORGate, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecNOTGate final : public CExecBlock
{
public:
    CExecNOTGate() : CExecBlock(ExecType::kNOTGate, 1, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecXORGate final : public CExecBlock
{
public:
    CExecXORGate() : CExecBlock(ExecType::kXORGate, 2, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecXNORGate final : public CExecBlock
{
public:
    CExecXNORGate() : CExecBlock(ExecType::kXNORGate, 2, 1) {}
    void Step(uint32_t nowMs) override;
};

// Input 0 resets, input 1 sets; both on toggles the output on every scan.
class CExecRSFlipFlop final : public CExecBlock
{
public:
    CExecRSFlipFlop() : CExecBlock(ExecType::kRSFlipFlop, 2, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;

private:
    bool m_state = false;
};

void RegisterExecLogicBlocks(CExecBlockFactory& factory);
