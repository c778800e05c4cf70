#include "schema/JoinedWireMerger.h"
#include "schema/LinkedPointSnap.h"

#include "schema/SchemaFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace schematest;

namespace {
using ObjectList = std::vector<std::unique_ptr<CDisplayObject>>;

enum class Shape
{
    polyline,
    spoke, // from the star's centre
    chain, // from one chain point to the next
};

struct Wiring
{
    unsigned seed;
    int objects;
    int grid;            // coordinates are multiples of 10 up to 10 * grid
    int stars;           // how many of the wires are spokes of one star
    bool links = true;   // operators on wire points, joins between wires
    bool slanted = true; // slanted strokes, so that junctions straighten onto other points
};

// Many small wires on a coarse grid, so that they share points, bends and junctions; spokes of a
// star and links of a chain among them; operators whose pins sit on wire points and link them
// (both ways, or from one side only as in damaged files); older wire-to-wire joins.
ObjectList RandomWiring(const Wiring& w)
{
    std::mt19937 rng(w.seed);
    auto cell = [&] { return static_cast<int32_t>(rng() % static_cast<unsigned>(w.grid + 1)) * 10; };
    auto point = [&] { return CPoint{cell(), cell()}; };
    const CPoint centre = point();
    CPoint chainAt = point();
    ObjectList objects;
    std::vector<CDisplaySignal*> wires;
    std::vector<TestOperator*> operators;
    for (int n = 0; n < w.objects; ++n) {
        if (w.links && rng() % 6 == 0) {
            auto op = PlacedOperator(kAbsolute, {0, 0});
            operators.push_back(op.get());
            objects.push_back(std::move(op));
            continue;
        }
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        std::vector<CPoint> points;
        const Shape shape = n < w.stars ? Shape::spoke : rng() % 4 == 0 ? Shape::chain : Shape::polyline;
        if (shape == Shape::spoke) {
            points = {centre, point()};
        } else if (shape == Shape::chain) {
            const CPoint next = rng() % 2 ? CPoint{chainAt.x, cell()} : CPoint{cell(), chainAt.y};
            points = rng() % 2 ? std::vector<CPoint>{chainAt, next} : std::vector<CPoint>{next, chainAt};
            chainAt = next;
        } else {
            CPoint p = point();
            const int count = 2 + static_cast<int>(rng() % 3);
            for (int v = 0; v < count; ++v) {
                points.push_back(p);
                const unsigned pick = rng() % (w.slanted ? 3 : 2);
                if (pick != 1)
                    p.x = cell();
                if (pick != 0)
                    p.y = cell();
            }
        }
        if (rng() % 8 == 0)
            points.push_back(points[rng() % points.size()]); // a coincident vertex
        for (size_t v = 0; v < points.size(); ++v) {
            PinRecord vertex;
            vertex.SetPoint(points[v]);
            wire->Pins().push_back(vertex);
            if (v > 0)
                wire->Segments().push_back(WireSegment{static_cast<uint32_t>(v - 1), static_cast<uint32_t>(v),
                                                       static_cast<uint32_t>(rng() % 3)});
        }
        if (rng() % 10 == 0)
            wire->Segments().push_back(WireSegment{0, 0, 7}); // a self-segment
        wire->RecomputeBounds();
        wires.push_back(wire.get());
        objects.push_back(std::move(wire));
    }
    if (!w.links || wires.empty())
        return objects;
    // Operator pins onto wire vertices.
    for (TestOperator* op : operators) {
        for (PinRecord& pin : op->Pins()) {
            if (rng() % 3 == 0)
                continue;
            CDisplaySignal* wire = wires[rng() % wires.size()];
            PinRecord& vertex = wire->Pins()[rng() % wire->Pins().size()];
            if (vertex.m_link != nullptr)
                continue;
            pin.SetPoint(vertex.Point());
            vertex.m_link = op;
            vertex.m_direction = pin.m_direction;
            vertex.m_signalType = pin.m_signalType;
            vertex.m_pinIndex = pin.m_pinIndex;
            if (rng() % 5 != 0)
                pin.m_link = wire;
        }
    }
    // Wire-to-wire joins of older files: both vertices on one point, naming each other.
    for (size_t k = 0; k < wires.size() / 4; ++k) {
        CDisplaySignal* a = wires[rng() % wires.size()];
        CDisplaySignal* b = wires[rng() % wires.size()];
        PinRecord& va = a->Pins()[rng() % a->Pins().size()];
        PinRecord& vb = b->Pins()[rng() % b->Pins().size()];
        if (a == b || va.m_link != nullptr || vb.m_link != nullptr)
            continue;
        vb.SetPoint(va.Point());
        va.m_direction = PIN_WIRE_JOIN;
        va.m_link = b;
        if (rng() % 3 != 0) {
            vb.m_direction = PIN_WIRE_JOIN;
            vb.m_link = a;
        }
        b->RecomputeBounds();
    }
    return objects;
}

// Objects as comparable values: links become indexes into the list (-1 none, -2 elsewhere).
struct Flat
{
    int typeCode;
    std::vector<std::tuple<int32_t, int32_t, int, uint32_t, uint16_t, uint16_t, uint16_t>> pins;
    std::vector<WireSegment> segments;
    CRect bounds;
    friend bool operator==(const Flat&, const Flat&) = default;
};

std::vector<Flat> Flatten(const ObjectList& objects)
{
    auto indexOf = [&](const CDisplayObject* link) {
        if (link == nullptr)
            return -1;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == link)
                return static_cast<int>(i);
        return -2;
    };
    std::vector<Flat> flat;
    for (const auto& o : objects) {
        Flat f{o->GetTypeId(), {}, {}, o->Bounds()};
        for (const PinRecord& p : o->Pins())
            f.pins.emplace_back(p.m_x, p.m_y, indexOf(p.m_link), p.m_pinIndex, p.m_direction, p.m_signalType,
                                p.m_side);
        if (const CDisplaySignal* w = o->AsDisplaySignal())
            f.segments = w->Segments();
        flat.push_back(std::move(f));
    }
    return flat;
}

void ExpectSameAsLiteral(const Wiring& w)
{
    SCOPED_TRACE(testing::Message() << "seed " << w.seed << ", " << w.objects << " objects, " << w.stars
                                    << " spokes");
    ObjectList fast = RandomWiring(w);
    ObjectList literal = RandomWiring(w);
    const size_t fastMerges = CJoinedWireMerger::MergeAll(fast);
    const size_t literalMerges = LiteralMerge(literal);
    EXPECT_EQ(fastMerges, literalMerges);
    ASSERT_EQ(Flatten(fast), Flatten(literal));
}

class JoinedWireMergerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }
};

TEST_F(JoinedWireMergerTest, MergesAsTheLiteralRuleOnRandomWirings)
{
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        Wiring w{seed, 4 + static_cast<int>(seed % 37), 3 + static_cast<int>(seed % 4), 0};
        w.links = seed % 5 != 0;
        w.slanted = seed % 7 != 0;
        ExpectSameAsLiteral(w);
    }
}

// Junctions with many neighbours (the spokes of a star) are straightened incrementally; points on
// a small grid make the neighbours line up, so that the centre moves and wires merge anew.
TEST_F(JoinedWireMergerTest, MergesStarsAsTheLiteralRule)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int spokes = 10 + static_cast<int>(seed % 50);
        ExpectSameAsLiteral(
            Wiring{seed, spokes + static_cast<int>(seed % 20), 2 + static_cast<int>(seed % 6), spokes});
    }
}

TEST_F(JoinedWireMergerTest, WiresSharingNoPointAreLeftAlone)
{
    ObjectList objects;
    for (int i = 0; i < 3; ++i) {
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        PinRecord a, b;
        a.SetPoint({i * 100, 0});
        b.SetPoint({i * 100 + 50, 0});
        wire->Pins() = {a, b, a}; // coincident vertices are not the merge's business
        wire->Segments() = {WireSegment{0, 1, 0}};
        objects.push_back(std::move(wire));
    }
    const std::vector<Flat> before = Flatten(objects);
    EXPECT_EQ(CJoinedWireMerger::MergeAll(objects), 0u);
    EXPECT_EQ(Flatten(objects), before);
}

// Two long wires whose vertices lie a pixel or two apart and link each other (older wire-to-wire
// joins), some linking their own wire as damaged files do, and operators on their ends: partners
// with many pins linking one wire take the grouped path.
ObjectList CrossLinkedWires(unsigned seed)
{
    std::mt19937 rng(seed);
    auto jitter = [&] { return static_cast<int32_t>(rng() % 7) - 3; };
    const int length = 5 + static_cast<int>(rng() % 60);
    ObjectList objects;
    for (int k = 0; k < 2; ++k) {
        auto op = PlacedOperator(kAbsolute, {static_cast<int32_t>(rng() % 4) * 10, 0});
        objects.push_back(std::move(op));
    }
    std::vector<CDisplaySignal*> wires;
    for (int k = 0; k < 3; ++k) {
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        for (int v = 0; v < length; ++v) {
            PinRecord vertex;
            vertex.SetPoint({(v % 8) * 4 + jitter(), (v / 8) * 4 + jitter()});
            wire->Pins().push_back(vertex);
        }
        wires.push_back(wire.get());
        objects.push_back(std::move(wire));
    }
    for (CDisplaySignal* w : wires) {
        for (PinRecord& vertex : w->Pins()) {
            const unsigned pick = rng() % 8;
            if (pick < 5)
                vertex.m_link = wires[rng() % wires.size()]; // another wire, or its own
            else if (pick < 7)
                vertex.m_link = objects[rng() % 2].get();
        }
    }
    for (size_t k = 0; k < 2; ++k) {
        for (PinRecord& pin : objects[k]->Pins()) {
            CDisplaySignal* w = wires[rng() % wires.size()];
            pin.m_link = w;
            pin.SetPoint(w->Pins()[rng() % w->Pins().size()].Point());
            pin.m_x += jitter();
        }
    }
    if (rng() % 2)
        std::shuffle(objects.begin(), objects.end(), rng);
    return objects;
}

TEST_F(JoinedWireMergerTest, SnappingAndPullingAllAtOnceAsOneByOne)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        ObjectList grouped = seed % 2 ? CrossLinkedWires(seed) : RandomWiring(Wiring{seed, 30, 3, 8});
        ObjectList single = seed % 2 ? CrossLinkedWires(seed) : RandomWiring(Wiring{seed, 30, 3, 8});
        CLinkedPointSnap::SnapAll(grouped);
        for (const auto& o : single)
            if (CDisplaySignal* w = o->ToDisplaySignal())
                w->SnapLinkedPoints();
        ASSERT_EQ(Flatten(grouped), Flatten(single));
        CLinkedPointSnap::PullAll(grouped);
        for (const auto& o : single)
            o->PullWireEndsToPins();
        ASSERT_EQ(Flatten(grouped), Flatten(single));
    }
}

// Spokes in pairs, each pair meeting where the last pair moved the centre: every second merge
// straightens the centre onto the next pair's point, so the whole star merges into one wire.
ObjectList WanderingStar(int spokes)
{
    ObjectList objects(static_cast<size_t>(spokes));
    for (int k = 0; k < spokes; ++k) {
        const int pair = k / 2;
        PinRecord inner, outer;
        inner.SetPoint({pair * 10, 0});
        outer.SetPoint({(pair + 1) * 10, 1000 + k});
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        wire->Pins() =
            k % 3 == 0 ? std::vector<PinRecord>{outer, inner} : std::vector<PinRecord>{inner, outer};
        wire->Segments() = {WireSegment{0, 1, 0}};
        wire->RecomputeBounds();
        objects[static_cast<size_t>(spokes - 1 - k)] = std::move(wire);
    }
    return objects;
}

TEST_F(JoinedWireMergerTest, MergesAWanderingStarAsTheLiteralRule)
{
    for (const int spokes : {4, 17, 40, 101}) {
        SCOPED_TRACE(spokes);
        ObjectList fast = WanderingStar(spokes);
        ObjectList literal = WanderingStar(spokes);
        EXPECT_EQ(CJoinedWireMerger::MergeAll(fast), static_cast<size_t>(spokes - 1));
        LiteralMerge(literal);
        EXPECT_EQ(Flatten(fast), Flatten(literal));
    }
}

// Past its allowance the merge leaves junctions where they meet (only files crafted to move
// junctions again and again get there): the wandering star's pairs then merge each on its own.
TEST_F(JoinedWireMergerTest, SpentWorkAllowanceLeavesJunctionsInPlace)
{
    ObjectList star = WanderingStar(40);
    EXPECT_EQ(CJoinedWireMerger::MergeAllWithinWork(star, 0), 20u);
    ASSERT_EQ(star.size(), 20u);
    const CDisplaySignal* first = star.back()->AsDisplaySignal();
    ASSERT_EQ(first->Pins().size(), 3u);
    EXPECT_EQ(first->Pins()[1].Point(), (CPoint{0, 0}));
    EXPECT_EQ(first->Segments().size(), 2u);
}
} // namespace
