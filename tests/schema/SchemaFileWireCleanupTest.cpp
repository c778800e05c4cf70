#include "schema/SchemaDoc.h"

#include "schema/SchemaFileTestSupport.h"
#include "schema/SchemaWireCleanup.h"

#include <gtest/gtest.h>

#include <random>

using namespace schematest;

namespace {
using ObjectList = std::vector<std::unique_ptr<CDisplayObject>>;

// The clean-up rule done literally: the literal merge, then coincident vertices, linked points
// and wire ends, one object at a time.
void LiteralCleanup(ObjectList& objects)
{
    LiteralMerge(objects);
    for (auto& o : objects) {
        if (CDisplaySignal* w = o->ToDisplaySignal()) {
            w->MergeCoincidentVertices();
            w->SnapLinkedPoints();
        }
    }
    for (auto& o : objects)
        o->PullWireEndsToPins();
}

// Short wires on a coarse grid, so that many share points, bends and junctions; some operators
// in between whose pins the wires' ends sit on.
ObjectList RandomSchema(unsigned seed, int wires)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(0, 5);
    std::uniform_int_distribution<int> length(2, 4);
    ObjectList objects;
    for (int w = 0; w < wires; ++w) {
        if (w % 5 == 2) {
            objects.push_back(PlacedOperator(kAbsolute, {cell(rng) * 100, cell(rng) * 100}));
            continue;
        }
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        CPoint p{cell(rng) * 10, cell(rng) * 10};
        const int n = length(rng);
        for (int v = 0; v < n; ++v) {
            PinRecord vertex;
            vertex.SetPoint(p);
            wire->Pins().push_back(vertex);
            if (v > 0)
                wire->Segments().push_back(
                    WireSegment{static_cast<uint32_t>(v - 1), static_cast<uint32_t>(v), 0});
            // Mostly straight strokes; some slanted ones, so that straightening a junction can
            // move it onto a point of another wire.
            const unsigned pick = rng() % 3;
            if (pick != 1)
                p.x = cell(rng) * 10;
            if (pick != 0)
                p.y = cell(rng) * 10;
        }
        wire->RecomputeBounds();
        objects.push_back(std::move(wire));
    }
    return objects;
}

struct WireShape
{
    std::vector<PinRecord> pins;
    std::vector<WireSegment> segments;
    int position;
    friend bool operator==(const WireShape&, const WireShape&) = default;
};

std::vector<WireShape> Shapes(const ObjectList& objects)
{
    std::vector<WireShape> shapes;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (const CDisplaySignal* w = objects[i]->AsDisplaySignal())
            shapes.push_back(WireShape{w->Pins(), w->Segments(), static_cast<int>(i)});
    }
    return shapes;
}

TEST(SchemaFileWireCleanupTest, IndexedMergeGivesTheSameWiresAsTheLiteralRule)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        ObjectList indexed = RandomSchema(seed, 5 + static_cast<int>(seed % 40));
        ObjectList literal = RandomSchema(seed, 5 + static_cast<int>(seed % 40));
        CSchemaWireCleanup::MergeJoinedWires(indexed);
        LiteralCleanup(literal);
        ASSERT_EQ(indexed.size(), literal.size());
        EXPECT_EQ(Shapes(indexed), Shapes(literal));
    }
}

TEST(SchemaFileWireCleanupTest, OneSidedLinksToAMergedWireAreDropped)
{
    ObjectList objects;
    auto op = PlacedOperator(kAbsolute, {0, 0});
    auto first = std::make_unique<CDisplaySignal>(CPoint{0, 0});
    auto second = std::make_unique<CDisplaySignal>(CPoint{0, 0});
    for (CDisplaySignal* w : {first.get(), second.get()}) {
        PinRecord a, b;
        a.SetPoint({500, 500});
        b.SetPoint({w == first.get() ? 400 : 600, 500});
        w->Pins() = {a, b};
        w->Segments() = {WireSegment{0, 1, 0}};
        w->RecomputeBounds();
    }
    // The operator's output names the first wire, which has no vertex there (a damaged file).
    op->Pins()[1].m_link = first.get();
    objects.push_back(std::move(op));
    objects.push_back(std::move(first));
    objects.push_back(std::move(second));
    CSchemaWireCleanup::MergeJoinedWires(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->Pins()[1].m_link, nullptr);
}
} // namespace
