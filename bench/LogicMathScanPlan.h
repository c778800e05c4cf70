#pragma once

// The compiled schema of logic and math blocks that the scan benchmarks measure against: a mix
// of nine kinds, each block reading up to two earlier ones. Every scan benchmark of a block
// family measures this schema in the same run, so that their figures compare.
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecSchema.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace logic_math_scan {
enum class Kind
{
    add,
    sub,
    mul,
    div,
    abs,
    andGate,
    orGate,
    notGate,
    xorGate,
    count
};

struct Plan
{
    std::vector<Kind> kind;
    std::vector<int> in0, in1; // driving block, -1 unconnected
};

// Each block reads up to two earlier blocks, a few of them far back; the first are unconnected.
inline Plan MakePlan(int blocks)
{
    std::mt19937 rng(12345);
    Plan plan;
    for (int i = 0; i < blocks; ++i) {
        plan.kind.push_back(static_cast<Kind>(rng() % static_cast<unsigned>(Kind::count)));
        auto pick = [&]() -> int {
            if (i < 4)
                return -1;
            const int back = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? static_cast<unsigned>(i) : 8u));
            return i - std::min(back, i);
        };
        plan.in0.push_back(pick());
        plan.in1.push_back(pick());
    }
    return plan;
}

inline CExecBlock* MakeBlock(Kind kind)
{
    switch (kind) {
    case Kind::add:
        return new CExecAddition(2);
    case Kind::sub:
        return new CExecSubtraction(2);
    case Kind::mul:
        return new CExecMultiplication(2);
    case Kind::div:
        return new CExecDivision;
    case Kind::abs:
        return new CExecAbsoluteValue;
    case Kind::andGate:
        return new CExecANDGate(2);
    case Kind::orGate:
        return new CExecORGate(2);
    case Kind::notGate:
        return new CExecNOTGate;
    default:
        return new CExecXORGate;
    }
}

inline std::unique_ptr<CExecSchema> BuildSchema(const Plan& plan)
{
    const auto n = static_cast<uint32_t>(plan.kind.size());
    std::vector<CExecBlock*> blocks;
    for (uint32_t i = 0; i < n; ++i) {
        blocks.push_back(MakeBlock(plan.kind[i]));
        blocks.back()->SetInitialValue(0.5f + static_cast<float>(i % 7), 0);
    }
    for (uint32_t i = 0; i < n; ++i) {
        CExecBlock* b = blocks[i];
        if (plan.in0[i] >= 0)
            b->ConnectInput(blocks[plan.in0[i]]->GetOutputCell(0), 0);
        if (b->GetInputCount() > 1 && plan.in1[i] >= 0)
            b->ConnectInput(blocks[plan.in1[i]]->GetOutputCell(0), 1);
    }
    auto schema = std::make_unique<CExecSchema>(n, n);
    // Added backwards, so that the ordering has work to do.
    for (uint32_t i = n; i-- > 0;)
        schema->AddBlock(std::unique_ptr<CExecBlock>(blocks[i]));
    schema->OrderBlocks();
    schema->Image().loopTimeMs = 0;
    return schema;
}

} // namespace logic_math_scan
