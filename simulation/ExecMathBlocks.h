#pragma once

#include "simulation/ExecBlock.h"

class CExecBlockFactory;

// The math blocks. They keep no parameters: the stream form is the base part alone. Arithmetic
// runs in extended precision and the result is stored as a single; an overflowing finite result
// becomes the infinity of its sign. The several-input blocks skip unconnected inputs.

class CExecAddition final : public CExecBlock
{
public:
    explicit CExecAddition(uint32_t inputCount) : CExecBlock(ExecType::kAddition, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

// Input 0 (0.0 when unconnected) minus every further connected input.
class CExecSubtraction final : public CExecBlock
{
public:
    explicit CExecSubtraction(uint32_t inputCount) : CExecBlock(ExecType::kSubtraction, inputCount, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecMultiplication final : public CExecBlock
{
public:
    explicit CExecMultiplication(uint32_t inputCount) : CExecBlock(ExecType::kMultiplication, inputCount, 1)
    {
    }
    void Step(uint32_t nowMs) override;
};

// A zero (or NaN) divisor gives the saturation value of the dividend's sign (0 / 0 gives -MAX).
class CExecDivision final : public CExecBlock
{
public:
    CExecDivision() : CExecBlock(ExecType::kDivision, 2, 1) {}
    void Step(uint32_t nowMs) override;
};

// Input 0 to the power input 1; 0 for a zero base and for a negative base with |exponent| < 1.
class CExecPower final : public CExecBlock
{
public:
    CExecPower() : CExecBlock(ExecType::kPower, 2, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecExponential final : public CExecBlock
{
public:
    CExecExponential() : CExecBlock(ExecType::kExponential, 1, 1) {}
    void Step(uint32_t nowMs) override;
};

// ln x for x > 0, else -MAX.
class CExecNaturalLog final : public CExecBlock
{
public:
    CExecNaturalLog() : CExecBlock(ExecType::kNaturalLog, 1, 1) {}
    void Step(uint32_t nowMs) override;
};

class CExecAbsoluteValue final : public CExecBlock
{
public:
    CExecAbsoluteValue() : CExecBlock(ExecType::kAbsoluteValue, 1, 1) {}
    void Step(uint32_t nowMs) override;
};

void RegisterExecMathBlocks(CExecBlockFactory& factory);
