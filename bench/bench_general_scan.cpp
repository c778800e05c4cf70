// Scanning a compiled schema of the general-purpose blocks (switching, conversions, counter,
// delay, edge, pulse width, ramp profile, selector, timer: an even mix), beside the logic and
// math schema of the execution-core benchmark in the same run, so that the two per-block figures
// compare. The clock is injected and moves 100 ms per scan, so the timed blocks run their time
// paths without waiting. Allocations made while scanning are counted: a scan must make none.
#include "BlockScanBench.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecGeneralBlocks.h"
#include "simulation/ExecSchema.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace block_scan_bench;

namespace {
enum class GeneralKind
{
    abSwitch,
    decimalToBinary,
    binaryToDecimal,
    counter,
    demux,
    mux,
    edge,
    daConvert,
    pwm,
    ramp,
    select,
    timer,
    delay,
    count
};

std::unique_ptr<CExecBlock> MakeGeneralBlock(GeneralKind kind)
{
    switch (kind) {
    case GeneralKind::abSwitch:
        return std::make_unique<CExecABSwitch>();
    case GeneralKind::decimalToBinary: {
        auto b = std::make_unique<CExecDecimalToBinary>();
        b->SetRange(-10.0f, 10.0f);
        return b;
    }
    case GeneralKind::binaryToDecimal:
        return std::make_unique<CExecBinaryToDecimal>();
    case GeneralKind::counter: {
        auto b = std::make_unique<CExecCounter>();
        b->SetLimits(0, 9);
        return b;
    }
    case GeneralKind::demux:
        return std::make_unique<CExecDemux>();
    case GeneralKind::mux:
        return std::make_unique<CExecMux>();
    case GeneralKind::edge:
        return std::make_unique<CExecEdgeTrigger>();
    case GeneralKind::daConvert:
        return std::make_unique<CExecDAConvert>();
    case GeneralKind::pwm:
        return std::make_unique<CExecPWMSignal>();
    case GeneralKind::ramp: {
        auto b = std::make_unique<CExecRampProfile>();
        for (size_t i = 0; i < CExecRampProfile::kPoints; ++i)
            b->SetPoint(i, 2.0f * static_cast<float>(i), static_cast<float>((i * 37) % 11));
        return b;
    }
    case GeneralKind::select:
        return std::make_unique<CExecSigSelect>(3, true);
    case GeneralKind::timer:
        return std::make_unique<CExecTimer>();
    default:
        return std::make_unique<CExecDelay>(5);
    }
}

// Each input reads an output of an earlier block, mostly near, now and then far back; the first
// blocks' inputs stay unconnected.
std::unique_ptr<CExecSchema> BuildGeneralSchema(int count)
{
    std::mt19937 rng(4242);
    std::vector<std::unique_ptr<CExecBlock>> blocks;
    uint32_t cells = 0;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(
            MakeGeneralBlock(static_cast<GeneralKind>(i % static_cast<int>(GeneralKind::count))));
        CExecBlock& b = *blocks.back();
        cells += b.GetOutputCount();
        b.SetInitialValue(static_cast<float>(i % 3), 0);
        for (uint32_t k = 0; k < b.GetInputCount() && i >= 4; ++k) {
            const int back = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? static_cast<unsigned>(i) : 8u));
            const CExecBlock& from = *blocks[static_cast<size_t>(i - std::min(back, i))];
            b.ConnectInput(from.GetOutputCell(rng() % from.GetOutputCount()), k);
        }
    }
    auto schema = std::make_unique<CExecSchema>(cells, static_cast<uint32_t>(count));
    for (auto& b : blocks)
        schema->AddBlock(std::move(b));
    schema->OrderBlocks();
    schema->Image().loopTimeMs = 0;
    return schema;
}

void ScanGeneralBlocks(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    auto schema = BuildGeneralSchema(static_cast<int>(state.range(0)));
    RunScans(state, *schema, clock);
}

} // namespace

BENCHMARK(ScanGeneralBlocks)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(ScanLogicMathBlocks)->Arg(10000)->Apply(AddMinimum);
