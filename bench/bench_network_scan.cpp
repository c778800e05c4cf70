// Scanning a compiled schema of network blocks in virtual mode (broadcasters, receivers,
// constants, A/M stations, remote constants and remote A/M buttons: an even mix over a number of
// signal names), beside the logic and math schema of the execution-core benchmark in the same
// run, so that the per-block figures compare. And the delivery of a remote change to eight
// running simulations. The clock is injected and moves 100 ms per scan. Allocations made while
// scanning or delivering are counted: there must be none.
#include "BlockScanBench.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/RunningSimulations.h"
#include "simulation/SimulatedBroadcastTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace block_scan_bench;

namespace {

std::string SignalName(int i, int names)
{
    return "Bench.Signal" + std::to_string(i % names);
}

// Six kinds in turn; the blocks with an automatic or value input read the block before them.
std::unique_ptr<CExecSchema> BuildNetworkSchema(int count, int names)
{
    std::vector<std::unique_ptr<CExecBlock>> blocks;
    uint32_t cells = 0;
    const CExecBlock* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        const std::string name = SignalName(i, names);
        const auto id = static_cast<uint8_t>(i % 250);
        std::unique_ptr<CExecBlock> block;
        switch (i % 6) {
        case 0: {
            auto b = std::make_unique<CExecNetBroadcast>();
            b->SetSignalName(name);
            b->SetSignalKind(static_cast<uint8_t>(1 + (i / 6) % 3));
            block = std::move(b);
            break;
        }
        case 1: {
            auto b = std::make_unique<CExecNetReceiver>();
            b->SetSignalName(name);
            b->SetSignalKind(static_cast<uint8_t>(1 + (i / 6) % 3));
            block = std::move(b);
            break;
        }
        case 2: {
            auto b = std::make_unique<CExecConstant>();
            b->SetSignalName(name + "K");
            b->SetNetworkEnabled(true);
            b->SetMessageId(id);
            b->SetInitialValue(static_cast<float>(i % 100), 0);
            block = std::move(b);
            break;
        }
        case 3: {
            auto b = std::make_unique<CExecAM>();
            b->SetSignalName(name + "AM");
            b->SetNetworkEnabled(true);
            b->SetMessageId(id);
            b->SetBumpless(true);
            block = std::move(b);
            break;
        }
        case 4: {
            auto b = std::make_unique<CExecRemoteConstant>();
            b->SetSignalName(SignalName(i - 2, names) + "K");
            b->SetMessageId(id);
            block = std::move(b);
            break;
        }
        default: {
            auto b = std::make_unique<CExecRemoteAMButton>();
            b->SetSignalName(SignalName(i - 2, names) + "AM");
            b->SetMessageId(id);
            block = std::move(b);
            break;
        }
        }
        if (previous != nullptr && previous->GetOutputCount() > 0 && block->GetInputCount() > 0)
            block->ConnectInput(previous->GetOutputCell(0), 0);
        cells += block->GetOutputCount();
        previous = block.get();
        blocks.push_back(std::move(block));
    }
    auto schema = std::make_unique<CExecSchema>(cells, static_cast<uint32_t>(count));
    for (auto& b : blocks)
        schema->AddBlock(std::move(b));
    schema->Image().loopTimeMs = 0;
    return schema;
}

// range(0) blocks over range(1) signal names, every name listed as the views list them.
void ScanNetworkBlocks(benchmark::State& state)
{
    KeepLargeAllocationsInProcess();
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    const int count = static_cast<int>(state.range(0));
    const int names = static_cast<int>(state.range(1));
    CSimulatedBroadcastTable& table = TheSimulatedBroadcastTable();
    for (int i = 0; i < names; ++i)
        for (const char* suffix : {"", "K", "AM"})
            table.Add(SignalName(i, names) + suffix);
    auto schema = BuildNetworkSchema(count, names);
    TheRunningSimulations().Add(schema.get(), schema.get());
    RunScans(state, *schema, clock);
    TheRunningSimulations().Remove(schema.get());
    for (int i = 0; i < names; ++i)
        for (const char* suffix : {"", "K", "AM"})
            table.Remove(SignalName(i, names) + suffix);
}

// One remote change queued with eight running simulations, each holding a constant of the
// network id; each applies it at its next scan (checked once before timing).
void DeliverToRunningSimulations(benchmark::State& state)
{
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    constexpr int kRunning = 8;
    constexpr uint8_t kId = 9;
    std::vector<std::unique_ptr<CExecSchema>> schemas;
    std::vector<CExecConstant*> constants;
    for (int i = 0; i < kRunning; ++i) {
        auto schema = std::make_unique<CExecSchema>(1, 1);
        auto constant = std::make_unique<CExecConstant>();
        constant->SetMessageId(kId);
        constant->SetRange(0.0f, 100.0f);
        auto* listed = static_cast<CExecConstant*>(schema->AddBlock(std::move(constant)));
        schema->SetConstantListSize(1);
        schema->SetConstantEntry(listed, 0);
        schema->Image().loopTimeMs = 0;
        schema->Start();
        TheRunningSimulations().Add(schema.get(), schema.get());
        constants.push_back(listed);
        schemas.push_back(std::move(schema));
    }
    TheRunningSimulations().DeliverRemoteSync(kRemoteSyncConstant, kId, 65535);
    for (int i = 0; i < kRunning; ++i) {
        if (constants[static_cast<size_t>(i)]->GetConstantValue() != 0.0f)
            throw std::logic_error("applied before the scan");
        schemas[static_cast<size_t>(i)]->Step();
        if (constants[static_cast<size_t>(i)]->GetConstantValue() != 100.0f)
            throw std::logic_error("not applied at the next scan");
    }
    const uint64_t before = g_allocations.load();
    uint16_t value = 0;
    for (auto _ : state) {
        Counted([&] { TheRunningSimulations().DeliverRemoteSync(kRemoteSyncConstant, kId, value++); });
    }
    state.counters["allocs_in_deliveries"] = static_cast<double>(g_allocations.load() - before);
    for (auto& schema : schemas)
        TheRunningSimulations().Remove(schema.get());
}
} // namespace

BENCHMARK(ScanNetworkBlocks)->Args({10000, 1000})->Args({10000, 10000})->Apply(AddMinimum);
BENCHMARK(ScanLogicMathBlocks)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(DeliverToRunningSimulations)->Apply(AddMinimum);
