#include "BenchStatistics.h"
#include "platform/AllocatorTuning.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "support/ProcessingFixtures.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

// Processing a schema that passes every check: a ring of operators closed through one delay, so
// that the compiled schema is built, linked and ordered (with the loop cut at the delay) each time.
static void BM_ProcessDelayRing(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    CSchemaDoc doc;
    BuildDelayRingSchema(doc, static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        if (!doc.ProcessSchema(nullptr) || doc.GetWarningCount() != 0)
            throw std::runtime_error("the ring must process without a finding");
        benchmark::DoNotOptimize(doc.GetExecSchema());
    }
    state.counters["operators"] = static_cast<double>(state.range(0));
    state.counters["blocks"] = doc.GetExecSchema()->GetBlockCount();
}
BENCHMARK(BM_ProcessDelayRing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
