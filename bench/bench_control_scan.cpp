// Scanning compiled schemas of PID-family and lead-lag blocks on an injected clock, and drawing
// values from the random sources. Compare the per-block figures with ScanSchema of
// bench_exec_scan (logic and math blocks) run in the same session.
#include "BenchStatistics.h"
#include "platform/AllocatorTuning.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecLeadLag.h"
#include "simulation/ExecPIDControl.h"
#include "simulation/ExecPIDwExternalFeedback.h"
#include "simulation/ExecSchema.h"
#include "simulation/NormalRandom.h"
#include "simulation/UniformRandom.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts the allocations of the program, so that a scan can show it makes none.
namespace {
std::atomic<uint64_t> g_allocations{0};
}

// The replacement new and delete below are one pair over malloc and free; the compiler cannot see
// that they belong together when it inlines them into library code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t kLoopMs = 100;

// The cells that feed the blocks: set points, process values, gains and time constants that
// differ from block to block, so that the branches of the formulas vary.
struct InputCells
{
    explicit InputCells(size_t n) : cells(n * 8)
    {
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i].store(0.5f + static_cast<float>((i * 37) % 101) * 0.25f);
    }
    const ExecValueCell* At(size_t block, size_t input) const { return &cells[block * 8 + input]; }
    std::vector<ExecValueCell> cells;
};

std::unique_ptr<CExecSchema> Finish(std::unique_ptr<CExecSchema> schema)
{
    schema->OrderBlocks();
    schema->Image().loopTimeMs = kLoopMs;
    schema->Start();
    return schema;
}

// PID blocks with every input (one in four without the rate time, as a PI), with a manual one
// every tenth, and one in eight an external-feedback PID.
std::unique_ptr<CExecSchema> PidSchema(const InputCells& in, uint32_t n)
{
    auto schema = std::make_unique<CExecSchema>(2 * n, n);
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CExecBlock> block;
        if (i % 8 == 7) {
            block = std::make_unique<CExecPIDwExternalFeedback>();
        } else {
            auto pid = std::make_unique<CExecPIDControl>();
            pid->SetInitialValue(i % 10 == 0 ? 1.0f : 0.0f, CExecPIDControl::kMode);
            block = std::move(pid);
        }
        for (uint32_t j = 0; j < block->GetInputCount(); ++j)
            if (!(i % 4 == 1 && j == CExecPIDControl::kRateTime && block->GetInputCount() == 5))
                block->ConnectInput(in.At(i, j), j);
        block->SetInitialValue(50.0f, 0);
        schema->AddBlock(std::move(block));
    }
    return Finish(std::move(schema));
}

std::unique_ptr<CExecSchema> LeadLagSchema(const InputCells& in, uint32_t n)
{
    auto schema = std::make_unique<CExecSchema>(n, n);
    for (uint32_t i = 0; i < n; ++i) {
        auto block = std::make_unique<CExecLeadLag>();
        for (uint32_t j = 0; j < block->GetInputCount(); ++j)
            block->ConnectInput(in.At(i, j), j);
        schema->AddBlock(std::move(block));
    }
    return Finish(std::move(schema));
}

void Scan(benchmark::State& state, std::unique_ptr<CExecSchema> (*make)(const InputCells&, uint32_t))
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    const auto n = static_cast<uint32_t>(state.range(0));
    InputCells in(n);
    auto schema = make(in, n);
    schema->Step();
    // Counted over scans of their own: the benchmark's loop allocates for its own records.
    constexpr int kCountedScans = 100;
    const uint64_t before = g_allocations.load();
    for (int i = 0; i < kCountedScans; ++i)
        schema->Step();
    const uint64_t allocations = g_allocations.load() - before;
    for (auto _ : state) {
        schema->Step();
        benchmark::ClobberMemory();
    }
    state.counters["per_block"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_100_scans"] = static_cast<double>(allocations);
}

void ScanPidFamily(benchmark::State& state)
{
    Scan(state, &PidSchema);
}

void ScanLeadLag(benchmark::State& state)
{
    Scan(state, &LeadLagSchema);
}

void UniformValue(benchmark::State& state)
{
    CUniformRandom random(-5.0, 5.0, 777);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.Next());
}

void NormalDeviate(benchmark::State& state)
{
    CNormalRandom random(0.0, 1.0, 777);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.Next());
}

} // namespace

BENCHMARK(ScanPidFamily)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(ScanLeadLag)->Arg(10000)->Apply(AddMinimum);
BENCHMARK(UniformValue)->Apply(AddMinimum);
BENCHMARK(NormalDeviate)->Apply(AddMinimum);
