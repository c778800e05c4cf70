// Scanning a compiled schema of logic and math blocks, against a hand-written loop over plain
// arrays that computes the same arithmetic. The clock is injected, so no scan waits for its time.
#include "BenchStatistics.h"
#include "platform/AllocatorTuning.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecSchema.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {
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
Plan MakePlan(int blocks)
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

CExecBlock* MakeBlock(Kind kind)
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

std::unique_ptr<CExecSchema> BuildSchema(const Plan& plan)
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

bool On(float v)
{
    return v > 0.0f || v < 0.0f;
}

void ScanSchema(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    const Plan plan = MakePlan(static_cast<int>(state.range(0)));
    auto schema = BuildSchema(plan);
    schema->Start();
    for (auto _ : state) {
        schema->Step();
        benchmark::ClobberMemory();
    }
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same blocks as plain arrays: one switch per block, values in one float array.
void ScanPlainArrays(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    const Plan plan = MakePlan(static_cast<int>(state.range(0)));
    const size_t n = plan.kind.size();
    std::vector<float> value(n);
    for (size_t i = 0; i < n; ++i)
        value[i] = 0.5f + static_cast<float>(i % 7);
    auto in = [&](int index) { return index >= 0 ? value[static_cast<size_t>(index)] : 0.0f; };
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const float a = in(plan.in0[i]);
            const float b = in(plan.in1[i]);
            float r;
            switch (plan.kind[i]) {
            case Kind::add:
                r = static_cast<float>(static_cast<long double>(a) + b);
                break;
            case Kind::sub:
                r = static_cast<float>(static_cast<long double>(a) - b);
                break;
            case Kind::mul:
                r = static_cast<float>(static_cast<long double>(plan.in0[i] >= 0 ? a : 1.0f) *
                                       (plan.in1[i] >= 0 ? b : 1.0f));
                break;
            case Kind::div:
                r = (b != 0.0f && !std::isnan(b)) ? static_cast<float>(static_cast<long double>(a) / b)
                                                  : (a > 0.0f ? 3.4e38f : -3.4e38f);
                break;
            case Kind::abs:
                r = a >= 0.0f ? a : -a;
                break;
            case Kind::andGate:
                r = ((plan.in0[i] < 0 || On(a)) && (plan.in1[i] < 0 || On(b))) ? 1.0f : 0.0f;
                break;
            case Kind::orGate:
                r = ((plan.in0[i] >= 0 && On(a)) || (plan.in1[i] >= 0 && On(b))) ? 1.0f : 0.0f;
                break;
            case Kind::notGate:
                r = On(a) ? 0.0f : 1.0f;
                break;
            default:
                r = On(a) != On(b) ? 1.0f : 0.0f;
                break;
            }
            value[i] = r;
        }
        benchmark::DoNotOptimize(value.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void OrderSchema(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    const Plan plan = MakePlan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto schema = BuildSchema(plan);
        benchmark::DoNotOptimize(schema.get());
    }
}
} // namespace

BENCHMARK(ScanSchema)->Arg(1000)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(ScanPlainArrays)->Arg(1000)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(OrderSchema)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
