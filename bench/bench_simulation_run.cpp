// A simulation of 1,000 blocks at a 10 ms loop time on the real clock: the share of one core the
// simulation thread takes (the scans plus sleeping; a spinning wait would show as a full core)
// and the time from Stop to the end of the thread.
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "simulation/SimulationRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kBlocks = 1000;
constexpr uint32_t kLoopTimeMs = 10;

// A chain of two-input additions, each reading the one before it twice.
std::unique_ptr<CExecSchema> BuildSchema()
{
    auto schema = std::make_unique<CExecSchema>(kBlocks, kBlocks);
    CExecBlock* previous = nullptr;
    for (uint32_t i = 0; i < kBlocks; ++i) {
        auto* block = new CExecAddition(2);
        if (previous != nullptr) {
            block->ConnectInput(previous->GetOutputCell(0), 0);
            block->ConnectInput(previous->GetOutputCell(0), 1);
        }
        schema->AddBlock(std::unique_ptr<CExecBlock>(block));
        previous = block;
    }
    schema->OrderBlocks();
    schema->Image().loopTimeMs = kLoopTimeMs;
    return schema;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void StartLikeTheView(CExecSchema& schema)
{
    schema.Start();
    CKeypadStateMachine::ResetMenuStates(schema);
}

// Wall time per iteration is the measuring window; the counter is the thread's share of a core.
// The benchmark's own thread only sleeps meanwhile, so the process's CPU time is the
// simulation thread's.
void BM_SimulationThreadCpuShare(benchmark::State& state)
{
    auto schema = BuildSchema();
    double cpu = 0.0, wall = 0.0;
    uint64_t scans = 0;
    for (auto _ : state) {
        StartLikeTheView(*schema);
        CSimulationRun run;
        run.Start(*schema);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settle
        const double cpu0 = ProcessCpuSeconds();
        const uint64_t scans0 = run.GetScanCount();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += ProcessCpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        scans += run.GetScanCount() - scans0;
        run.Stop();
    }
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
    state.counters["scans_per_s"] = static_cast<double>(scans) / wall;
}
BENCHMARK(BM_SimulationThreadCpuShare)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopLatency(benchmark::State& state)
{
    const auto loopTimeMs = static_cast<uint32_t>(state.range(0));
    auto schema = BuildSchema();
    schema->Image().loopTimeMs = loopTimeMs;
    double worstMs = 0.0, totalMs = 0.0;
    int stops = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartLikeTheView(*schema);
        CSimulationRun run;
        run.Start(*schema);
        // Lands the stop at varying points of the turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 7 * (stops % 5)));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        run.Stop();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        ++stops;
    }
    state.counters["stop_latency_mean_ms"] = totalMs / stops;
    state.counters["stop_latency_worst_ms"] = worstMs;
}
BENCHMARK(BM_StopLatency)
    ->Arg(10)
    ->Arg(250)
    ->Arg(28'800'000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
