// Scanning a compiled schema of logic and math blocks, against a hand-written loop over plain
// arrays that computes the same arithmetic. The clock is injected, so no scan waits for its time.
#include "BenchStatistics.h"
#include "LogicMathScanPlan.h"
#include "platform/AllocatorTuning.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecSchema.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using namespace logic_math_scan;

// Counts the heap allocations, so that the scan shows it makes none.
namespace {
std::atomic<long long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The blocks handed out by operator new above came from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* ptr) noexcept
{
    std::free(ptr);
}

void operator delete(void* ptr, std::size_t) noexcept
{
    std::free(ptr);
}

namespace {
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
    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        schema->Step();
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_scan"] = static_cast<double>(g_allocations.load() - allocationsBefore) /
                                             static_cast<double>(state.iterations());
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
