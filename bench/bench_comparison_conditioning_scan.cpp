// Scanning a compiled schema of comparison and signal-conditioning blocks, against a schema of
// logic and math blocks of the same size and wiring measured in the same run. The clock is
// injected and moves one loop time per scan, so timers and rate limits do their work without
// waiting. Allocations are counted through the global allocator.
#include "BenchStatistics.h"
#include "platform/AllocatorTuning.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecComparisonBlocks.h"
#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecMovingAverage.h"
#include "simulation/ExecSchema.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {
// Each use takes the difference of two readings, so the counter is never reset. Relaxed order is
// enough because no other data is published through it.
std::atomic<uint64_t> g_allocations{0};
}

// Replaces the global operator for the whole program, so allocations made inside libraries count
// too. The default array form forwards here, while the forms for over-aligned types do not and
// stay uncounted.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// GCC takes the replaced pair for a mismatch; they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form must be replaced along with the plain one, since both can receive memory that
// came from malloc; the size is not needed to free it.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Must match the switch in MakeFamilyBlock: cases 0 to 14 plus the default. A smaller number would
// drop the last kinds, a larger one would add extra gains.
constexpr int kFamilyKinds = 16;
constexpr int kLogicMathKinds = 9;

// The caller owns the returned block. The parameters are drawn from the generator that BuildSchema
// also uses for the wiring, so adding or removing a draw here changes the connections of all later
// blocks.
CExecBlock* MakeFamilyBlock(int kind, std::mt19937& rng)
{
    auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    switch (kind) {
    case 0: {
        auto* b = new CExecHighLowAlarm;
        // The two ranges meet at zero, so the low limit cannot lie above the high one.
        b->m_lowAlarm = value(-5, 0);
        b->m_highAlarm = value(0, 5);
        // Three scans long at the 100 ms that Scan advances per step.
        b->m_delaySec = 0.3f;
        return b;
    }
    case 1: {
        auto* b = new CExecThreshold;
        b->m_lowThreshold = value(-5, 0);
        b->m_highThreshold = value(0, 5);
        b->m_highDelaySec = 0.2f;
        return b;
    }
    case 2:
        return new CExecCompEqual;
    case 3:
        return new CExecCompNotEqual;
    case 4:
        return new CExecCompGreater;
    case 5:
        return new CExecCompGEQ;
    case 6:
        return new CExecCompLess;
    case 7:
        return new CExecCompLEQ;
    case 8: {
        auto* b = new CExecUnitConversion;
        b->m_multiplier = value(0.5f, 1.5f);
        b->m_offset = value(-1, 1);
        return b;
    }
    case 9: {
        auto* b = new CExecCharacterizer;
        // The x values rise by one from -10, so they are in ascending order whatever y values are
        // drawn.
        for (size_t i = 0; i < CExecCharacterizer::kPoints; ++i) {
            b->m_pointX[i] = static_cast<float>(i) - 10.0f;
            b->m_pointY[i] = value(-5, 5);
        }
        return b;
    }
    case 10:
        return new CExecMovingAverage(20);
    case 11:
        return new CExecTrackHold;
    case 12: {
        auto* b = new CExecLimiter;
        b->m_lowLimit = -3;
        b->m_highLimit = 3;
        return b;
    }
    case 13: {
        auto* b = new CExecRateLimit;
        b->m_riseRate = 5;
        b->m_fallRate = 5;
        return b;
    }
    case 14: {
        auto* b = new CExecBias;
        b->m_bias = value(-1, 1);
        return b;
    }
    default: {
        auto* b = new CExecGain;
        b->m_gain = value(0.5f, 1.5f);
        return b;
    }
    }
}

// The generator is unused and unnamed; it is there so that both factories fit the same function
// pointer.
CExecBlock* MakeLogicMathBlock(int kind, std::mt19937&)
{
    switch (kind) {
    case 0:
        return new CExecAddition(2);
    case 1:
        return new CExecSubtraction(2);
    case 2:
        return new CExecMultiplication(2);
    case 3:
        return new CExecDivision;
    case 4:
        return new CExecAbsoluteValue;
    case 5:
        return new CExecANDGate(2);
    case 6:
        return new CExecORGate(2);
    case 7:
        return new CExecNOTGate;
    default:
        return new CExecXORGate;
    }
}

// Block i takes its inputs from earlier blocks, mostly near ones; the kinds cycle evenly.
std::unique_ptr<CExecSchema> BuildSchema(int blocks, int kinds, CExecBlock* (*make)(int, std::mt19937&))
{
    // A fixed seed makes every run build the same schema.
    std::mt19937 rng(2026);
    std::vector<CExecBlock*> made;
    for (int i = 0; i < blocks; ++i) {
        CExecBlock* b = make(i % kinds, rng);
        b->SetInitialValue(static_cast<float>(i % 5) - 2.0f, 0);
        // Block 0 has no earlier block to read, so its inputs stay unconnected.
        for (uint32_t input = 0; input < b->GetInputCount() && i > 0; ++input) {
            // About one draw in eight reaches back anywhere from 1 to i blocks, the others 1 to 8.
            // The clamp below keeps early blocks in range: for i = 3 a distance of 7 becomes 3,
            // which selects block 0.
            const int back = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? static_cast<unsigned>(i) : 8u));
            b->ConnectInput(made[static_cast<size_t>(i - std::min(back, i))]->GetOutputCell(0), input);
        }
        // Appended only after its inputs are wired, so a block can never be chosen as its own
        // source.
        made.push_back(b);
    }
    const auto n = static_cast<uint32_t>(blocks);
    auto schema = std::make_unique<CExecSchema>(n, n);
    // Ownership passes to the schema here; until then the blocks are held by raw pointers only.
    for (CExecBlock* b : made)
        schema->AddBlock(std::unique_ptr<CExecBlock>(b));
    schema->OrderBlocks();
    schema->Image().loopTimeMs = 0;
    return schema;
}

// Builds the schema from the given factory, times single scans, then counts allocations over
// separate scans. The clock source is installed before the schema is built and, being declared
// earlier, outlives it.
void Scan(benchmark::State& state, int kinds, CExecBlock* (*make)(int, std::mt19937&))
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    auto schema = BuildSchema(static_cast<int>(state.range(0)), kinds, make);
    schema->Start();
    for (auto _ : state) {
        // Advancing before the step lets every scan see 100 ms gone by; with a standing clock the
        // delays would never run out.
        clock.AdvanceMs(100);
        schema->Step();
        benchmark::ClobberMemory();
    }
    // Counted apart from the timed loop, so that the framework's own allocations stay out.
    constexpr int kCountedScans = 100;
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (int i = 0; i < kCountedScans; ++i) {
        clock.AdvanceMs(100);
        schema->Step();
    }
    const uint64_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
    // The inverted rate gives time per block: a scan of 50 microseconds over 10,000 blocks shows
    // as 5 ns.
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // An average over the counted scans, so a single stray allocation still shows, as 0.01.
    state.counters["allocs_per_scan"] = static_cast<double>(allocations) / kCountedScans;
}

void ScanComparisonConditioning(benchmark::State& state)
{
    Scan(state, kFamilyKinds, &MakeFamilyBlock);
}

void ScanLogicMath(benchmark::State& state)
{
    Scan(state, kLogicMathKinds, &MakeLogicMathBlock);
}

// One moving average of the largest window the operator allows, stepped alone.
void StepMovingAverage50(benchmark::State& state)
{
    // Lives on the stack outside any schema, so this function itself connects, resets and steps
    // it.
    CExecMovingAverage average(50);
    ExecValueCell x{0.0f};
    average.ConnectInput(&x, 0);
    average.Reset(0);
    float v = 0.0f;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Read inside the loop, around the step alone, so allocations between iterations are left
        // out. The reported counter is the total over all iterations, not a figure per step.
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        v += 0.25f;
        x.store(v, std::memory_order_relaxed);
        average.Step(0);
        benchmark::DoNotOptimize(average.GetOutputValue(0));
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs"] = static_cast<double>(allocations);
}

} // namespace

// Both scans use the same block count so that their per-block times compare. 10,000 blocks give
// 625 of each of the 16 kinds here, and 1,111 or 1,112 of each of the 9 logic and math kinds.
BENCHMARK(ScanComparisonConditioning)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(ScanLogicMath)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(StepMovingAverage50)->Apply(AddMinimum);
