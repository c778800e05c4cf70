#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Adds the fastest repetition to the reported statistics. On a shared machine other loads only
// ever slow a run down, so with --benchmark_repetitions (and
// --benchmark_enable_random_interleaving to spread the disturbance over every case) the minimum
// is the steadiest figure to compare sizes and versions by.
// Use as BENCHMARK(f)->Apply(AddMinimum).
inline void AddMinimum(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); });
}
