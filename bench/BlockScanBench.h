#pragma once

// What the scan benchmarks of the block families share: allocations counted while a scan runs,
// the timed scans of one compiled schema with the injected clock moving 100 ms per scan, and the
// logic and math schema every family is measured beside in the same run.
//
// Include it from the one source file of a benchmark program: it replaces the program's
// operator new and delete.
#include "BenchStatistics.h"
#include "LogicMathScanPlan.h"
#include "platform/AllocatorTuning.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecSchema.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace block_scan_bench {
inline std::atomic<bool> g_counting{false};
inline std::atomic<uint64_t> g_allocations{0};
} // namespace block_scan_bench

// Every allocation of the program passes here; only those made while counting are counted.
void* operator new(std::size_t size)
{
    if (block_scan_bench::g_counting.load(std::memory_order_relaxed))
        block_scan_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The block handed out by operator new above came from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace block_scan_bench {

// Counts the allocations made inside fn.
template <class Fn> void Counted(Fn&& fn)
{
    g_counting.store(true, std::memory_order_relaxed);
    fn();
    g_counting.store(false, std::memory_order_relaxed);
}

// Scans the schema of state.range(0) blocks, one scan per iteration.
inline void RunScans(benchmark::State& state, CExecSchema& schema, CManualClockSource& clock)
{
    schema.Start();
    schema.Step(); // the first scan builds the step plan once; the scans measured follow it
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        clock.AdvanceMs(100);
        Counted([&] { schema.Step(); });
        benchmark::ClobberMemory();
    }
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // All allocations made inside the scans of the run: the goal is none.
    state.counters["allocs_in_steps"] = static_cast<double>(g_allocations.load() - before);
}

inline void ScanLogicMathBlocks(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    auto schema = logic_math_scan::BuildSchema(logic_math_scan::MakePlan(static_cast<int>(state.range(0))));
    RunScans(state, *schema, clock);
}

} // namespace block_scan_bench
