// Loading and saving a schema of 10,000 operators and 10,000 wires in memory.
#include "operators/RegisterOperators.h"
#include "platform/AllocatorTuning.h"
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Live heap bytes, to report what a loaded schema takes per object.
namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (p == nullptr)
        throw std::bad_alloc();
    *p = size;
    g_liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}

// The block handed out by operator new above came from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* ptr) noexcept
{
    if (ptr == nullptr)
        return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
    g_liveBytes.fetch_sub(static_cast<long long>(*p), std::memory_order_relaxed);
    std::free(p);
}

void operator delete(void* ptr, std::size_t) noexcept
{
    operator delete(ptr);
}

namespace {
constexpr int kOperators = 10000;
constexpr int kObjects = 2 * kOperators;

enum class Faults
{
    none,
    joinedBends, // the bend of each row's last wire falls on the end of another wire, which merges them
    endsOffPins, // every tenth wire's ends are stored a pixel or two off their pins, which snap them back
};

// A ring of absolute-value operators on a grid, each output wired through one bend to the next
// operator's input, with the faults that make the clean-up after loading do more than look.
std::unique_ptr<CSchemaDoc> BuildSchema(Faults faults = Faults::none)
{
    const bool joinedBends = faults == Faults::joinedBends;
    RegisterAllOperators();
    auto doc = std::make_unique<CSchemaDoc>();
    std::vector<CDisplayOperation*> ops;
    for (int i = 0; i < kOperators; ++i) {
        auto object = CreateDisplayObject(8279, DisplayObjectCreateArgs{});
        auto* op = object->ToDisplayOperation();
        op->PlaceAt(CPoint{(i % 100) * 120, (i / 100) * 100});
        op->SetName("abs" + std::to_string(i));
        ops.push_back(op);
        doc->AddObject(std::move(object));
    }
    for (int i = 0; i < kOperators; ++i) {
        CDisplayOperation& from = *ops[static_cast<size_t>(i)];
        CDisplayOperation& to = *ops[static_cast<size_t>((i + 1) % kOperators)];
        PinRecord a = from.Pins()[1];
        PinRecord c = to.Pins()[0];
        if (faults == Faults::endsOffPins && i % 10 == 0) {
            a.m_x += 2;
            c.m_y -= 1;
        }
        auto wire = std::make_unique<CDisplaySignal>(a.Point());
        a.m_link = &from;
        c.m_link = &to;
        PinRecord bend;
        bend.SetPoint(joinedBends ? CPoint{c.m_x, a.m_y} : CPoint{a.m_x + 5, c.m_y});
        wire->Pins() = {a, bend, c};
        wire->Segments() = {WireSegment{0, 1, 0}, WireSegment{1, 2, 0}};
        wire->RecomputeBounds();
        from.Pins()[1].m_link = wire.get();
        to.Pins()[0].m_link = wire.get();
        doc->AddObject(std::move(wire));
    }
    return doc;
}

void BM_WriteSchema(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    auto doc = BuildSchema();
    size_t size = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long allocationsBefore = g_allocations.load();
        std::vector<uint8_t> bytes = doc->SaveToBytes();
        allocations = g_allocations.load() - allocationsBefore;
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_WriteSchema)->Unit(benchmark::kMillisecond);

void ReadSchema(benchmark::State& state, Faults faults)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    const std::vector<uint8_t> bytes = BuildSchema(faults)->SaveToBytes();
    double bytesPerObject = 0;
    double allocationsPerObject = 0;
    for (auto _ : state) {
        const long long before = g_liveBytes.load();
        const long long allocationsBefore = g_allocations.load();
        auto doc = std::make_unique<CSchemaDoc>();
        doc->LoadFromBytes(bytes);
        bytesPerObject = static_cast<double>(g_liveBytes.load() - before) / kObjects;
        allocationsPerObject = static_cast<double>(g_allocations.load() - allocationsBefore) / kObjects;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heap_bytes_per_object"] = bytesPerObject;
    state.counters["allocations_per_object"] = allocationsPerObject;
}

void BM_ReadSchema(benchmark::State& state)
{
    ReadSchema(state, state.range(0) != 0 ? Faults::joinedBends : Faults::none);
}
BENCHMARK(BM_ReadSchema)->ArgName("joinedBends")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Ends that snap back take a second pass of the clean-up, over the wires the first one moved.
void BM_ReadSchemaEndsOffPins(benchmark::State& state)
{
    ReadSchema(state, Faults::endsOffPins);
}
BENCHMARK(BM_ReadSchemaEndsOffPins)->Unit(benchmark::kMillisecond);
} // namespace
