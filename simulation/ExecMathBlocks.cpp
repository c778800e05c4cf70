/*
 * Computes the arithmetic blocks, each Step deriving its output from the current inputs with no
 * memory of earlier scans. Most results are worked out in the wider type and narrowed once at the
 * end by ToSingle. Inputs outside a function's domain are mapped to fixed substitute values in
 * division, power and logarithm.
 */
#include "simulation/ExecMathBlocks.h"

#include "simulation/ExecBlockFactory.h"

#include <cmath>

namespace {
using Extended = long double;

// The base-2 logarithm of e, which lets the exponential be computed as a power of two.
constexpr Extended kLog2E = 1.442695040888963407359924681001892137L;

// Narrowing an extended value to a single: the IEEE conversion (round to nearest, infinity on
// overflow, NaN kept).
float ToSingle(Extended value)
{
    return static_cast<float>(value);
}
} // namespace

void CExecAddition::Step(uint32_t /*nowMs*/)
{
    // The wide sum lets intermediate values pass the range of a single: 3e38 + 3e38 - 3e38 still
    // gives 3e38. With nothing connected the result is 0.
    Extended sum = 0.0L;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i))
            sum += In(i);
    }
    SetOut(0, ToSingle(sum));
}

void CExecSubtraction::Step(uint32_t /*nowMs*/)
{
    // Without this test, In(0) below would address an input that does not exist.
    if (GetInputCount() == 0) {
        SetOut(0, 0.0f);
        return;
    }
    Extended result = In(0);
    for (uint32_t i = 1; i < GetInputCount(); ++i) {
        if (IsConnected(i))
            result -= In(i);
    }
    SetOut(0, ToSingle(result));
}

void CExecMultiplication::Step(uint32_t /*nowMs*/)
{
    // Starts at the neutral factor, so a block with nothing connected outputs 1.0, not 0.0.
    Extended product = 1.0L;
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        if (IsConnected(i))
            product *= In(i);
    }
    SetOut(0, ToSingle(product));
}

void CExecDivision::Step(uint32_t /*nowMs*/)
{
    const float dividend = In(0);
    const float divisor = In(1);
    // For a zero or NaN divisor, 5 gives the positive limit and -5 the negative one; a NaN
    // dividend fails the comparison and also gives the negative limit.
    if (divisor != 0.0f && !std::isnan(divisor))
        SetOut(0, ToSingle(static_cast<Extended>(dividend) / divisor));
    else
        SetOut(0, dividend > 0.0f ? kExecMaxValue : -kExecMaxValue);
}

void CExecPower::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    const float y = In(1);
    // This test comes before pow and overrides its results: 0 to the power 0 gives 0 instead of 1,
    // 0 to the power -1 gives 0 instead of infinity, and -2 to the power 0.5 gives 0 instead of
    // NaN.
    if (x == 0.0f || std::isnan(x) || (x < 0.0f && y > -1.0f && y < 1.0f))
        SetOut(0, 0.0f);
    else
        SetOut(0, ToSingle(std::pow(static_cast<Extended>(x), static_cast<Extended>(y))));
}

void CExecExponential::Step(uint32_t /*nowMs*/)
{
    // Uses e^x = 2^(x * log2 e); an input of 1 gives 2^1.4427, about 2.718.
    SetOut(0, ToSingle(std::exp2(static_cast<Extended>(In(0)) * kLog2E)));
}

void CExecNaturalLog::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    // NaN fails the comparison, so it yields the negative limit just as zero and negative inputs
    // do.
    SetOut(0, x > 0.0f ? ToSingle(std::log(static_cast<Extended>(x))) : -kExecMaxValue);
}

void CExecAbsoluteValue::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    SetOut(0, x >= 0.0f ? x : -x);
}

void RegisterExecMathBlocks(CExecBlockFactory& factory)
{
    factory.Register(ExecType::kAddition, [](uint32_t n) { return std::make_unique<CExecAddition>(n); });
    factory.Register(ExecType::kSubtraction,
                     [](uint32_t n) { return std::make_unique<CExecSubtraction>(n); });
    factory.Register(ExecType::kMultiplication,
                     [](uint32_t n) { return std::make_unique<CExecMultiplication>(n); });
    factory.Register(ExecType::kDivision, [](uint32_t) { return std::make_unique<CExecDivision>(); });
    factory.Register(ExecType::kPower, [](uint32_t) { return std::make_unique<CExecPower>(); });
    factory.Register(ExecType::kExponential, [](uint32_t) { return std::make_unique<CExecExponential>(); });
    factory.Register(ExecType::kNaturalLog, [](uint32_t) { return std::make_unique<CExecNaturalLog>(); });
    factory.Register(ExecType::kAbsoluteValue,
                     [](uint32_t) { return std::make_unique<CExecAbsoluteValue>(); });
}
