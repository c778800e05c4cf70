#include "schema/JoinedWireMerger.h"
#include "schema/LinkedPointSnap.h"
#include "schema/SchemaWireCleanup.h"

#include "schema/RandomWiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace schematest;

namespace {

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

// The reader's clean-up as whole-schema passes, one object at a time: the literal merge, then
// coincident vertices, linked points and wire ends, repeated until a pass changes nothing (at
// most eight times); then wires without vertices go.
void WholeSchemaPasses(ObjectList& objects)
{
    for (int pass = 0; pass < 8; ++pass) {
        bool changed = LiteralMerge(objects) != 0;
        std::vector<CDisplaySignal*> wires;
        std::vector<std::vector<PinRecord>> before;
        for (const auto& o : objects) {
            if (CDisplaySignal* w = o->ToDisplaySignal()) {
                const size_t count = w->Pins().size();
                w->MergeCoincidentVertices();
                changed = changed || w->Pins().size() != count;
                wires.push_back(w);
                before.push_back(w->Pins());
            }
        }
        for (CDisplaySignal* w : wires)
            w->SnapLinkedPoints();
        for (const auto& o : objects)
            o->PullWireEndsToPins();
        for (size_t k = 0; k < wires.size(); ++k) {
            bool moved = false;
            for (size_t v = 0; v < before[k].size(); ++v)
                moved = moved || before[k][v].Point() != wires[k]->Pins()[v].Point();
            if (moved) {
                wires[k]->FitBoundsToVertices();
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    ObjectList removed;
    for (auto& o : objects)
        if (o->ToDisplaySignal() != nullptr && o->Pins().empty())
            removed.push_back(std::move(o));
    std::erase(objects, nullptr);
    for (const auto& o : objects)
        for (PinRecord& p : o->Pins())
            for (const auto& r : removed)
                if (p.m_link == r.get())
                    p.m_link = nullptr;
}

// Later passes go over only the wires the last pass moved; the result must be that of passes over
// the whole schema. Operator pins off their wire points make ends snap and get pulled over
// several passes; wire-to-wire joins make them depend on other wires.
TEST_F(JoinedWireMergerTest, RepeatedPassesAsWholeSchemaPasses)
{
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        SCOPED_TRACE(seed);
        Wiring w{seed, 6 + static_cast<int>(seed % 53), 2 + static_cast<int>(seed % 5),
                 seed % 4 == 0 ? 6 : 0};
        w.wireJoins = seed % 3 == 0;
        w.jitter = 1 + static_cast<int>(seed % 5);
        w.slanted = seed % 2 == 0;
        const bool cross = seed % 7 == 0;
        ObjectList fast = cross ? CrossLinkedWires(seed) : RandomWiring(w);
        ObjectList whole = cross ? CrossLinkedWires(seed) : RandomWiring(w);
        CSchemaWireCleanup::MergeJoinedWires(fast);
        WholeSchemaPasses(whole);
        ASSERT_EQ(Flatten(fast), Flatten(whole));
    }
}
} // namespace
