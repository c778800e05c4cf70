// Opening schemas of 40,000 two-vertex wires whose sharing the wire clean-up must resolve, beside
// an ordinary schema of the same size where no wire touches another: points crafted to collide
// in a hashed point index, a chain joined end to end and a star meeting in one point. Saving is
// measured too, since a save reads its bytes back. Compare each case with "ordinary". A star whose
// centre wanders (straightening moves it at every second merge) shows the straightening's cost.
#include "platform/AllocatorTuning.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

namespace {
constexpr int kWires = 40000;

enum class Wiring
{
    ordinary,
    collision,
    chain,
    star,
    wanderingStar,
};

// The multiplicative hash with linear probing that the clean-up's point index used (slot: bits
// 32 and up of key * kGolden, masked to the table). The clean-up now groups points by sorting,
// which no input can slow; the case stays so that a hashed index, should one return, is measured
// against the points that defeat it.
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr int kSlotBits = 18; // the table for 80,000 points

uint64_t PointKey(CPoint p)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

uint64_t Slot(CPoint p)
{
    return ((PointKey(p) * kGolden) >> 32) & ((uint64_t{1} << kSlotBits) - 1);
}

// Points that all land in one slot, found at run time from the hash itself: bits 32 and up of
// the product are x * kGolden plus the high word of y * kGolden, so for each row y the x that hit
// the slot repeat every 2^kSlotBits; coordinates stay well inside what a file may hold.
std::vector<CPoint> CollidingPoints(size_t count)
{
    constexpr uint64_t mask = (uint64_t{1} << kSlotBits) - 1;
    uint64_t inverse = kGolden; // Newton's iteration for the inverse of an odd number
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - kGolden * inverse;
    constexpr uint64_t target = 12345;
    std::vector<CPoint> points;
    for (int32_t y = 0; points.size() < count; ++y) {
        const uint64_t high = (static_cast<uint64_t>(static_cast<uint32_t>(y)) * kGolden) >> 32;
        const auto x0 = static_cast<int32_t>(((target - high) * inverse) & mask);
        for (int32_t k = 1; k < 127 && points.size() < count; ++k) {
            const CPoint p{x0 + k * (int32_t{1} << kSlotBits) - (int32_t{1} << 24), y};
            if (Slot(p) != target)
                throw std::logic_error("colliding points miss their slot");
            points.push_back(p);
        }
    }
    return points;
}

// Two-vertex wires, each with one segment: the same bytes per wire whatever the case.
std::unique_ptr<CSchemaDoc> BuildSchema(Wiring wiring)
{
    auto doc = std::make_unique<CSchemaDoc>();
    std::vector<CPoint> colliding;
    if (wiring == Wiring::collision)
        colliding = CollidingPoints(kWires + kWires / 2);
    for (int i = 0; i < kWires; ++i) {
        CPoint a, b;
        switch (wiring) {
        case Wiring::ordinary:
            a = CPoint{(i % 200) * 100, (i / 200) * 100};
            b = CPoint{a.x + 50, a.y};
            break;
        case Wiring::collision: {
            // Pairs of wires share their middle point.
            const size_t base = static_cast<size_t>(i / 2) * 3;
            a = colliding[base + static_cast<size_t>(i % 2)];
            b = colliding[base + static_cast<size_t>(i % 2) + 1];
            break;
        }
        case Wiring::chain: {
            // A snake through rows of 2,000 points 10 apart; wire i joins points i and i + 1.
            auto at = [](int n) {
                const int row = n / 2000;
                const int column = row % 2 == 0 ? n % 2000 : 1999 - n % 2000;
                return CPoint{column * 10, row * 20};
            };
            a = at(i);
            b = at(i + 1);
            break;
        }
        case Wiring::wanderingStar: {
            // Pairs of spokes meeting where the previous pair moved the centre (the last wire is
            // the first spoke): the centre is straightened onto a new point every second merge.
            const int k = kWires - 1 - i;
            a = CPoint{(k / 2) * 2, 0};
            b = CPoint{(k / 2 + 1) * 2, k + 1};
            break;
        }
        case Wiring::star:
            // Spokes with distinct x and y at their outer ends, so that the centre stays put.
            a = CPoint{15000, 15000};
            b = CPoint{i - 5000, static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % kWires) - 5000};
            if (i % 2 == 1)
                std::swap(a, b);
            break;
        }
        auto wire = std::make_unique<CDisplaySignal>(a);
        PinRecord first, second;
        first.SetPoint(a);
        second.SetPoint(b);
        wire->Pins() = {first, second};
        wire->Segments() = {WireSegment{0, 1, 0}};
        wire->RecomputeBounds();
        doc->AddObject(std::move(wire));
    }
    return doc;
}

void Label(benchmark::State& state)
{
    static const char* const names[] = {"ordinary", "collision", "chain", "star", "wandering star"};
    state.SetLabel(names[state.range(0)]);
}

void BM_OpenWires(benchmark::State& state)
{
    KeepLargeAllocationsInProcess(); // as the workbench does at start-up
    RegisterAllSchemaObjects();
    const std::vector<uint8_t> bytes = BuildSchema(static_cast<Wiring>(state.range(0)))->SaveToBytes();
    size_t objects = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CSchemaDoc>();
        doc->LoadFromBytes(bytes);
        objects = doc->GetObjectCount();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    Label(state);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["objects_after_load"] = static_cast<double>(objects);
}
BENCHMARK(BM_OpenWires)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Saving writes the document as built (wires not yet merged) and reads the bytes back.
void BM_SaveCheckedWires(benchmark::State& state)
{
    KeepLargeAllocationsInProcess();
    RegisterAllSchemaObjects();
    auto doc = BuildSchema(static_cast<Wiring>(state.range(0)));
    for (auto _ : state) {
        std::vector<uint8_t> bytes = doc->SaveToCheckedBytes();
        benchmark::DoNotOptimize(bytes.data());
    }
    Label(state);
}
BENCHMARK(BM_SaveCheckedWires)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
} // namespace
