/*
 * Exercises CDisplaySignal as a graph: its Pins() are the vertices, its Segments() join them by
 * index, and each segment has a carried value that must survive splitting, merging and
 * renumbering. Tests build a wire from free vertices, or attach vertices to test operators so that
 * links run both ways, then edit it and compare vertex points, segment lists and links in exact
 * order. Removing or folding a vertex shifts the indices after it, so many expected lists are
 * really checks of that renumbering. Folding and loop detection are also compared with slow,
 * literal reference versions on random wires. The file tests feed hand-built bytes through
 * CArchive, whose schema version must be set before the pins are read.
 */
#include "platform/Archive.h"
#include "support/ByteBuilder.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A wire made of free vertices and segments, for the graph operations.
std::unique_ptr<CDisplaySignal> MakeWire(const std::vector<CPoint>& points,
                                         const std::vector<WireSegment>& segments)
{
    // The constructor's point adds no vertex, so after the loop the vertex with index i is exactly
    // points[i]. An empty list therefore gives a wire without vertices.
    auto w = std::make_unique<CDisplaySignal>(points.empty() ? CPoint{} : points[0]);
    for (CPoint p : points)
        AddFreeVertex(*w, p);
    // Vertices come first because segments refer to them by index. The indices are passed on as
    // given, and one test hands in ends that name no vertex.
    for (const WireSegment& s : segments)
        AddSegment(*w, s.m_first, s.m_second, s.m_carried);
    return w;
}

std::vector<CPoint> VertexPoints(const CDisplaySignal& w)
{
    // Gives the points in index order, so comparing the result also checks how vertices were
    // renumbered.
    std::vector<CPoint> points;
    for (const PinRecord& v : w.Pins())
        points.push_back(v.Point());
    return points;
}

TestOperatorTraits OneInOneOut()
{
    // Pin 0 of such an operator is the input and pin 1 the output; the tests attach wires by these
    // indices.
    TestOperatorTraits s;
    s.inputs = 1;
    s.outputs = 1;
    return s;
}

TEST(WireHitTest, NearlyHorizontalSegmentIsHitWithinTwoPixelsOfItsPixelLine)
{
    // The bounds reach 3 below the smallest coordinate and 4 above the largest: 100 + 4 = 104 and
    // 1 + 4 = 5.
    auto w = MakeWire({{0, 0}, {100, 1}}, {{0, 1, 0}});
    EXPECT_EQ(w->Bounds(), (CRect{-3, -3, 104, 5}));
    // The tolerance is measured from the pixel the segment covers in that column. At x = 50 this
    // is row 1, so rows -1 to 3 hit; at x = 0 it is row 0, so 2 hits and 3 does not. There is no
    // slack past the ends: x = -1 and x = 101 both miss.
    const std::pair<CPoint, bool> cases[] = {
        {{50, 3}, true}, {{50, 4}, false}, {{50, -1}, true},  {{50, -2}, false}, {{0, 2}, true},
        {{0, 3}, false}, {{100, 3}, true}, {{101, 1}, false}, {{-1, 0}, false},  {{10, -2}, true},
    };
    for (const auto& [p, hit] : cases)
        EXPECT_EQ(w->HitTest(p), hit) << p.x << "," << p.y;

    // The same rule with the axes exchanged: a steep segment is measured along x. At y = 50 the
    // covered column is 1, so x from -1 to 3 hits.
    auto v = MakeWire({{0, 0}, {1, 100}}, {{0, 1, 0}});
    EXPECT_TRUE(v->HitTest({3, 50}));
    EXPECT_FALSE(v->HitTest({4, 50}));
    EXPECT_TRUE(v->HitTest({-1, 50}));
    EXPECT_FALSE(v->HitTest({-2, 50}));
}

TEST(WireHitTest, FirstSegmentHoldingThePointWins)
{
    // The second segment starts on the first. The point (50,1) lies within two pixels of both, and
    // the lower index is returned; -1 means that no segment holds the point.
    auto w = MakeWire({{0, 0}, {100, 0}, {50, 0}, {50, 100}}, {{0, 1, 0}, {2, 3, 0}});
    EXPECT_EQ(w->FindSegmentAt({50, 1}), 0);
    EXPECT_EQ(w->FindSegmentAt({50, 50}), 1);
    EXPECT_EQ(w->FindSegmentAt({80, 50}), -1);
    EXPECT_EQ(w->FindSegmentAt({50, 200}), -1);
}

TEST(WireChecks, SourceSinkAndTypeChecksTable)
{
    struct V
    {
        uint16_t direction;
        uint16_t type;
    };
    struct Case
    {
        // The vertices with direction 0 and type 0 stand for free bends. They do not count as a
        // second signal type, but a single one is enough to make HasOnlySinks false, as the fourth
        // row shows against the third.
        std::vector<V> vertices;
        bool multipleSources, onlySinks, joins, mixes;
    } cases[] = {
        {{{PIN_OUTPUT, SIGNAL_ANALOG}, {PIN_INPUT, SIGNAL_ANALOG}, {0, 0}}, false, false, true, false},
        {{{PIN_OUTPUT, SIGNAL_ANALOG}, {PIN_OUTPUT, SIGNAL_ANALOG}, {PIN_INPUT, SIGNAL_ANALOG}},
         true,
         false,
         true,
         false},
        {{{PIN_INPUT, SIGNAL_DIGITAL}, {PIN_INPUT, SIGNAL_DIGITAL}}, false, true, false, false},
        {{{PIN_INPUT, SIGNAL_DIGITAL}, {0, 0}}, false, false, false, false},
        {{{PIN_OUTPUT, SIGNAL_ANALOG}, {PIN_INPUT, SIGNAL_DIGITAL}}, false, false, true, true},
        {{{0, 0}, {0, 0}}, false, false, false, false},
    };
    for (const Case& c : cases) {
        CDisplaySignal w({0, 0});
        // The records are pushed straight into the wire and are given no operator, so these four
        // checks have to work from the direction and type stored in the vertices.
        for (const V& v : c.vertices) {
            PinRecord p;
            p.m_direction = v.direction;
            p.m_signalType = v.type;
            w.Pins().push_back(p);
        }
        EXPECT_EQ(w.HasMultipleSources(), c.multipleSources);
        EXPECT_EQ(w.HasOnlySinks(), c.onlySinks);
        EXPECT_EQ(w.JoinsSourceToSink(), c.joins);
        EXPECT_EQ(w.MixesSignalTypes(), c.mixes);
    }
}

TEST(WireChecks, SourceOperatorAndDrivenOperators)
{
    auto a = MakeTestOperator(OneInOneOut(), {0, 0});
    auto b = MakeTestOperator(OneInOneOut(), {200, 0});
    auto c = MakeTestOperator(OneInOneOut(), {200, 100});
    CDisplaySignal w({0, 0});
    // Pin 1 is the output of a, which makes a the source; b and c are attached by their inputs and
    // are the driven side.
    const uint32_t src = AttachWireToPin(w, *a, 1);
    const uint32_t toB = AttachWireToPin(w, *b, 0);
    const uint32_t toC = AttachWireToPin(w, *c, 0);
    AddSegment(w, src, toB);
    AddSegment(w, src, toC);
    EXPECT_EQ(w.GetSourceOperator(), a.get());
    EXPECT_EQ(w.GetSignalType(), SIGNAL_ANALOG);
    std::vector<CDisplayObject*> driven;
    // The driven operators are appended in the order in which their vertices were attached, the
    // source is left out, and the wire itself is marked as visited by the call.
    w.QueueDrivenOperators(driven);
    EXPECT_EQ(driven, (std::vector<CDisplayObject*>{b.get(), c.get()}));
    EXPECT_TRUE(w.IsVisited());
}

TEST(WireSelection, VertexMarksAndWholeWireSelection)
{
    // Vertices 1 and 2 share the point (50,0) without being joined by a segment, so an operation
    // given a point has to deal with both.
    auto w = MakeWire({{0, 0}, {50, 0}, {50, 0}, {50, 40}}, {{0, 1, 0}, {2, 3, 0}});
    w->MarkVertexAt({50, 0});
    EXPECT_TRUE(w->Pins()[1].IsMarked());
    EXPECT_TRUE(w->Pins()[2].IsMarked());
    EXPECT_TRUE(w->IsMarkedToMove());
    EXPECT_EQ(w->GetLastMarkedPoint(), (CPoint{50, 0}));
    w->Select();
    // With two vertices at the point, the first call leaves the wire selected. The second one ends
    // the selection and resets the last marked point to kNoPoint.
    w->UnmarkVertexAt({50, 0});
    EXPECT_TRUE(w->IsSelected());
    w->UnmarkVertexAt({50, 0});
    EXPECT_FALSE(w->IsSelected());
    EXPECT_EQ(w->GetLastMarkedPoint(), kNoPoint);

    // Selecting by rectangle needs every vertex inside. The first rectangle ends at y = 10 and
    // misses (50,40), so the wire stays unselected even though three vertices are within it.
    EXPECT_FALSE(w->SelectVerticesInRect({-5, -5, 51, 10}));
    EXPECT_FALSE(w->IsSelected());
    EXPECT_TRUE(w->SelectVerticesInRect({-5, -5, 60, 60}));
    EXPECT_TRUE(w->IsSelected());
    // Selection and the move mark are separate states: clearing the mark keeps the wire selected.
    w->ClearMoveMark();
    EXPECT_TRUE(w->IsSelected());
    EXPECT_FALSE(w->IsMarkedToMove());
}

TEST(WireSelection, AWireWhoseLinkedEndsAreAllMarkedIsSelectedToMove)
{
    auto a = MakeTestOperator(OneInOneOut(), {0, 0});
    auto b = MakeTestOperator(OneInOneOut(), {200, 0});
    CDisplaySignal w({0, 0});
    const uint32_t from = AttachWireToPin(w, *a, 1);
    const uint32_t to = AttachWireToPin(w, *b, 0);
    AddSegment(w, from, to);
    // Selecting goes in two steps. Each operator marks the wire vertices linked to it, then the
    // wire selects itself if all its linked vertices are marked. With b still unmarked, the first
    // attempt must leave the wire alone.
    a->SelectAttachedWireEnds();
    w.SelectAttachedWireEnds();
    EXPECT_FALSE(w.IsSelected());
    b->SelectAttachedWireEnds();
    w.SelectAttachedWireEnds();
    EXPECT_TRUE(w.IsSelected());
    // Releasing is the reverse of the operator's step and takes the mark off the vertex linked to
    // a.
    a->ReleaseAttachedWireEnds();
    EXPECT_FALSE(w.Pins()[from].IsMarked());
}

TEST(WireEditing, MovingMarkedVerticesWidensTheRepaintBoundsOverOldAndNew)
{
    auto w = MakeWire({{0, 0}, {50, 0}, {50, 40}}, {{0, 1, 0}, {1, 2, 0}});
    w->MarkVertexAt({50, 40});
    // Just the marked vertex moves, from (50,40) to (60,60). The repaint rectangle is the new
    // bounds joined with the same bounds moved back by the step: -3 - 10 = -13 and -3 - 20 = -23
    // on the near side, 64 on the far side.
    w->MoveBy(10, 20);
    EXPECT_EQ(VertexPoints(*w), (std::vector<CPoint>{{0, 0}, {50, 0}, {60, 60}}));
    EXPECT_EQ(w->Bounds(), (CRect{-3, -3, 64, 64}));
    EXPECT_EQ(w->GetBoundingRect(), (CRect{-13, -23, 64, 64}));
    w->SelectToMove();
    // The whole wire moves now. The near side comes from the new bounds, -3 - 5 = -8, and the far
    // side from the old ones, 64. The -13 of the first step is gone, so the widening covers one
    // move and does not add up.
    w->MoveBy(-5, 0);
    EXPECT_EQ(w->Bounds(), (CRect{-8, -3, 59, 64}));
    EXPECT_EQ(w->GetBoundingRect(), (CRect{-8, -3, 64, 64}));
}

TEST(WireEditing, AppendingExtendsBranchesFromVerticesAndSplitsSegments)
{
    CDisplaySignal w({0, 0});
    // On an empty wire the first call just places a vertex. The second one adds the next vertex
    // with a segment from the marked end and hands the mark on to it.
    EXPECT_TRUE(w.AppendVertexAt({0, 0}));
    EXPECT_TRUE(w.AppendVertexAt({100, 0}));
    EXPECT_EQ(w.Segments(), (std::vector<WireSegment>{{0, 1, 0}}));
    EXPECT_FALSE(w.Pins()[0].IsMarked());
    EXPECT_TRUE(w.Pins()[1].IsMarked());
    // A recognisable value, so that the splits below show that both halves of a segment keep what
    // it carried.
    w.Segments()[0].m_carried = 7;

    // With no end marked, a new stroke has to start from something already on the wire, and the
    // call fails if the point is on nothing.
    w.Pins()[1].m_mark = 0;
    EXPECT_FALSE(w.AppendVertexAt({50, 50})); // on nothing
    // The point is one pixel off vertex 0 and also within reach of the segment leaving it. The
    // vertex wins, so the branch starts there and no junction is made.
    EXPECT_TRUE(w.AppendVertexAt({0, 1}));    // on vertex 0
    EXPECT_EQ(w.Segments().back(), (WireSegment{0, 2, 0}));
    w.Pins()[2].m_mark = 0;

    // Segment 0 is cut at the given point: it becomes 0-3 in its old place, the other half 1-3 is
    // appended, and the new stroke 3-4 follows. The junction lies at (60,1), where the point was,
    // not at y = 0 on the line.
    EXPECT_TRUE(w.AppendVertexAt({60, 1})); // on the segment: a junction, then the new end
    ASSERT_EQ(w.Pins().size(), 5u);
    EXPECT_EQ(w.Pins()[3].Point(), (CPoint{60, 1}));
    EXPECT_FALSE(w.Pins()[3].IsMarked());
    EXPECT_TRUE(w.Pins()[4].IsMarked());
    EXPECT_EQ(w.Segments(), (std::vector<WireSegment>{{0, 3, 7}, {0, 2, 0}, {1, 3, 7}, {3, 4, 0}}));

    // Inserting splits in the same manner but draws no new end. Segment 2, which was 1-3, keeps
    // its first end and becomes 1-5, and the other half 3-5 is appended; both carry 7.
    EXPECT_TRUE(w.InsertVertexAt({80, 0}));
    EXPECT_EQ(w.Segments()[2], (WireSegment{1, 5, 7}));
    EXPECT_EQ(w.Segments()[4], (WireSegment{3, 5, 7}));
    EXPECT_FALSE(w.InsertVertexAt({80, 40}));
}

TEST(WireEditing, StepBackRemovesTheEndAndReportsWhetherDrawingGoesOn)
{
    auto w = MakeWire({{0, 0}, {50, 0}, {50, 40}}, {{0, 1, 0}, {1, 2, 0}});
    w->Pins()[2].m_mark = 1;
    // The result is the number of vertices left when drawing may go on, or -1 when it may not. The
    // neighbour of the removed vertex becomes the marked end.
    EXPECT_EQ(w->StepBack(), 2);
    EXPECT_TRUE(w->Pins()[1].IsMarked());
    EXPECT_EQ(w->Segments().size(), 1u);

    // The new end would be a junction: drawing cannot go on from it.
    auto t = MakeWire({{0, 0}, {50, 0}, {100, 0}, {50, 40}}, {{0, 1, 0}, {1, 2, 0}, {1, 3, 0}});
    t->Pins()[3].m_mark = 1;
    // After vertex 3 is gone, vertex 1 still has two segments. The removal is carried out all the
    // same, so -1 does not mean that nothing changed.
    EXPECT_EQ(t->StepBack(), -1);
    EXPECT_EQ(t->Pins().size(), 3u);

    // The new end sits on a pin.
    auto op = MakeTestOperator(OneInOneOut(), {0, 0});
    CDisplaySignal p({0, 0});
    const uint32_t onPin = AttachWireToPin(p, *op, 1);
    const uint32_t bend = AddFreeVertex(p, {100, 20});
    const uint32_t end = AddFreeVertex(p, {100, 60});
    const uint32_t branch = AddFreeVertex(p, {47, 80});
    AddSegment(p, onPin, bend);
    AddSegment(p, bend, end);
    AddSegment(p, onPin, branch);
    p.Pins()[end].m_mark = 1;
    // The first step leaves the free bend as the end, with three vertices. The second leaves the
    // vertex on the pin, which still has the segment to the branch, so the result is -1 even
    // though the bend has been removed.
    EXPECT_EQ(p.StepBack(), 3);
    EXPECT_EQ(p.StepBack(), -1);
    EXPECT_EQ(p.Pins().size(), 2u);

    // Back to a lone vertex on a pin: drawing may go on from it.
    CDisplaySignal q({0, 0});
    const uint32_t start = AttachWireToPin(q, *op, 1);
    AddSegment(q, start, AddFreeVertex(q, {100, 20}));
    q.Pins()[1].m_mark = 1;
    // The difference from the case above is that the vertex on the pin has no segment left.
    EXPECT_EQ(q.StepBack(), 1);
}

TEST(WireEditing, ConnectEndTakesThePinRecordOrRefuses)
{
    auto op = MakeTestOperator(OneInOneOut(), {100, 100}); // input at (92,120)
    // The operator's own pin record links to a wire, while a wire vertex must link to the
    // operator. The copy is therefore given the operator as its link, and a cleared mark, since a
    // connected end is no longer being drawn.
    const PinRecord input = [&] {
        PinRecord r = op->Pins()[0];
        r.m_link = op.get();
        r.m_mark = 0;
        return r;
    }();

    auto w = MakeWire({{0, 120}, {60, 120}}, {{0, 1, 0}});
    w->Pins()[1].m_mark = 1;
    // The end moves from (60,120) to the pin at (92,120). The stroke stays horizontal, so the
    // straightness rule, switched on by the second argument, lets it pass.
    EXPECT_TRUE(w->ConnectEnd(input, true));
    EXPECT_EQ(w->Pins()[1], input);
    EXPECT_FALSE(w->ConnectEnd(input, false)); // no end marked: the vertex under the point is linked

    // Orthogonal drawing refuses a slanted last stroke.
    auto slanted = MakeWire({{0, 100}, {60, 100}}, {{0, 1, 0}});
    slanted->Pins()[1].m_mark = 1;
    // The stroke would run from (0,100) to (92,120). The refusal leaves the end marked, which is
    // why the next call can connect it once the rule is off.
    EXPECT_FALSE(slanted->ConnectEnd(input, true));
    EXPECT_TRUE(slanted->ConnectEnd(input, false));

    // Another vertex of the same wire already uses the pin's point.
    auto twice = MakeWire({{92, 120}, {30, 120}, {30, 60}}, {{0, 1, 0}, {1, 2, 0}});
    twice->Pins()[0] = input;
    twice->Pins()[2].SetPoint({92, 121});
    twice->Pins()[2].m_mark = 1;
    // Vertex 0 already sits on the pin at (92,120). Connecting the end too would attach the wire
    // twice to one pin, so the call fails and leaves the end unlinked.
    EXPECT_FALSE(twice->ConnectEnd(input, false));
    EXPECT_EQ(twice->Pins()[2].m_link, nullptr);

    // The operator side: ConnectPinAt of the wire is ConnectEnd without the straightness rule.
    EXPECT_TRUE(slanted->DisconnectPinAt(input));
    EXPECT_EQ(slanted->Pins()[1].m_link, nullptr);
    EXPECT_EQ(slanted->Pins()[1].m_direction, 0);
    EXPECT_EQ(slanted->Pins()[1].m_signalType, 0);
}

TEST(WireEditing, CanMoveOnlyFreeVerticesWithAtMostTwoSegments)
{
    auto w = MakeWire({{0, 0}, {50, 0}, {100, 0}, {50, 40}, {50, -40}},
                      {{0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 4, 0}});
    // Vertex 1 has three segments and may not be moved, vertex 2 has two and may. Index 5 is one
    // past the last vertex and is answered with false.
    EXPECT_FALSE(w->CanMoveVertex(1));
    EXPECT_TRUE(w->CanMoveVertex(2));
    EXPECT_FALSE(w->CanMoveVertex(5));
    CDisplaySignal other({0, 0});
    // Any link pins the vertex down, here one to another wire and not to an operator.
    w->Pins()[2].m_link = &other;
    EXPECT_FALSE(w->CanMoveVertex(2));
}

TEST(WireEditing, DraggingTheEndOverAPinStraightensTheStrokeAndUndoesIt)
{
    // b (0,0) - c (60,0) - e (60,30), e being drawn.
    auto w = MakeWire({{0, 0}, {60, 0}, {60, 30}}, {{0, 1, 0}, {1, 2, 0}});
    w->Pins()[2].m_mark = 1;
    PinRecord pin;
    pin.SetPoint({70, 30});

    CPoint pointer{71, 31};
    // The pointer snaps to the pin and e goes with it. To keep c - e vertical, c moves from x = 60
    // to 70, which b - c allows because it is horizontal. The former places of e and c are kept as
    // the pending points.
    w->DragEndOrthogonal(pointer, true, pin);
    EXPECT_EQ(pointer, (CPoint{70, 30}));
    EXPECT_EQ(VertexPoints(*w), (std::vector<CPoint>{{0, 0}, {70, 0}, {70, 30}}));
    EXPECT_EQ(w->GetPendingEndPoint(), (CPoint{60, 30}));
    EXPECT_EQ(w->GetPendingNeighbourPoint(), (CPoint{60, 0}));

    pointer = {90, 90};
    // Off the pin, the pending points put both vertices back. The pointer is set to the restored
    // end, so (90,90) is ignored for this one call.
    w->DragEndOrthogonal(pointer, false, pin);
    EXPECT_EQ(pointer, (CPoint{60, 30}));
    EXPECT_EQ(VertexPoints(*w), (std::vector<CPoint>{{0, 0}, {60, 0}, {60, 30}}));
    EXPECT_EQ(w->GetPendingEndPoint(), kNoPoint);

    // With nothing pending, the pointer is forced onto the axis with the larger distance from c at
    // (60,0). For (80,35) that is 20 against 35, so x becomes 60; for (90,5) it is 30 against 5,
    // so y becomes 0.
    pointer = {80, 35};
    w->DragEndOrthogonal(pointer, false, pin);
    EXPECT_EQ(pointer, (CPoint{60, 35}));
    pointer = {90, 5};
    w->DragEndOrthogonal(pointer, false, pin);
    EXPECT_EQ(pointer, (CPoint{90, 0}));
}

// A source A feeding B, C and D through junctions j1 and j2:
// v0 (A) - v1 (j1) - v2 (B); v1 - v3 (j2); v3 - v4 (C); v3 - v5 (D).
class WireSplitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_a = MakeTestOperator(OneInOneOut(), {0, 100});   // output (47,120)
        m_b = MakeTestOperator(OneInOneOut(), {200, 0});   // input (192,20)
        m_c = MakeTestOperator(OneInOneOut(), {300, 200}); // input (292,220)
        m_d = MakeTestOperator(OneInOneOut(), {300, 300}); // input (292,320)
        // The order of these calls fixes the indices v0 to v5 on which the expected lists rest.
        // The carried values 5 and 9 identify two segments after renumbering.
        const uint32_t v0 = AttachWireToPin(m_wire, *m_a, 1);
        const uint32_t v1 = AddFreeVertex(m_wire, {150, 120});
        const uint32_t v2 = AttachWireToPin(m_wire, *m_b, 0);
        const uint32_t v3 = AddFreeVertex(m_wire, {250, 120});
        const uint32_t v4 = AttachWireToPin(m_wire, *m_c, 0);
        const uint32_t v5 = AttachWireToPin(m_wire, *m_d, 0);
        AddSegment(m_wire, v0, v1);
        AddSegment(m_wire, v1, v2, 5);
        AddSegment(m_wire, v1, v3);
        AddSegment(m_wire, v3, v4);
        AddSegment(m_wire, v3, v5, 9);
    }
    std::unique_ptr<CTestOperator> m_a, m_b, m_c, m_d;
    // Declared after the operators and so destroyed before them, while the objects its vertices
    // may link to still exist.
    CDisplaySignal m_wire{CPoint{47, 120}};
};

TEST_F(WireSplitTest, DeletingTheMiddleSegmentMovesThePartOfVertexZeroToANewWire)
{
    // The point is on v1 - v3. The part holding vertex 0 goes to the returned wire, which the
    // caller owns, and the rest stays in m_wire with v3, v4 and v5 renumbered to 0, 1 and 2.
    // Segment 3-5 thus becomes 0-2 and still carries 9.
    std::unique_ptr<CDisplaySignal> split = m_wire.DeleteSegmentAt({200, 121});
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(VertexPoints(*split), (std::vector<CPoint>{{47, 120}, {150, 120}, {192, 20}}));
    EXPECT_EQ(split->Segments(), (std::vector<WireSegment>{{0, 1, 0}, {1, 2, 5}}));
    EXPECT_EQ(VertexPoints(m_wire), (std::vector<CPoint>{{250, 120}, {292, 220}, {292, 320}}));
    EXPECT_EQ(m_wire.Segments(), (std::vector<WireSegment>{{0, 1, 0}, {0, 2, 9}}));
    // The pins of A and B must now name the new wire. C and D were on the part that stayed, so
    // their links are unchanged.
    EXPECT_EQ(m_a->Pins()[1].m_link, split.get());
    EXPECT_EQ(m_b->Pins()[0].m_link, split.get());
    EXPECT_EQ(m_c->Pins()[0].m_link, &m_wire);
    for (CDisplayObject* o : std::initializer_list<CDisplayObject*>{m_a.get(), m_b.get(), m_c.get(),
                                                                    m_d.get(), split.get(), &m_wire})
        EXPECT_TRUE(o->AreLinksMutual());
    EXPECT_EQ(split->Bounds(), (CRect{44, 17, 196, 124}));
}

TEST_F(WireSplitTest, DeletingASegmentToADeadEndRemovesTheEndAndReleasesItsPin)
{
    // The segment from (250,120) to (292,220) passes x = 271 at y = 170. Its far end has no other
    // segment and is removed with it, so nothing is split off. The old v5 moves down to index 4,
    // and C's pin is released.
    EXPECT_EQ(m_wire.DeleteSegmentAt({271, 170}), nullptr);
    EXPECT_EQ(m_wire.Pins().size(), 5u);
    EXPECT_EQ(m_c->Pins()[0].m_link, nullptr);
    EXPECT_EQ(m_d->Pins()[0].m_link, &m_wire);
    EXPECT_TRUE(m_d->AreLinksMutual());
    EXPECT_TRUE(m_wire.AreLinksMutual());
    EXPECT_EQ(m_wire.Segments().back(), (WireSegment{3, 4, 9}));

    // A free dangling end goes the same way and the wire stays one.
    const uint32_t free = AddFreeVertex(m_wire, {150, 200});
    AddSegment(m_wire, 1, free);
    EXPECT_EQ(m_wire.DeleteSegmentAt({150, 180}), nullptr);
    EXPECT_EQ(m_wire.Pins().size(), 5u);
    // Null is also the answer when no segment is at the point, so the result alone does not tell
    // whether something was deleted.
    EXPECT_EQ(m_wire.DeleteSegmentAt({500, 500}), nullptr);
}

TEST(WireSplit, DeletingOneSideOfALoopKeepsOneWire)
{
    auto w = MakeWire({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, 0}});
    // The other three sides still connect all four corners, so no vertex is dropped and no second
    // wire arises.
    EXPECT_EQ(w->DeleteSegmentAt({50, 0}), nullptr);
    EXPECT_EQ(w->Pins().size(), 4u);
    EXPECT_EQ(w->Segments().size(), 3u);
}

TEST(WireMerge, MergeRelinksOperatorsRemovesTheDoubleVertexAndStraightensTheJunction)
{
    auto c = MakeTestOperator(OneInOneOut(), {100, 100}); // input (92,120)
    auto w1 = MakeWire({{0, 0}, {92, 2}, {200, 0}}, {{0, 1, 0}, {1, 2, 0}});
    // This wire runs from the shared point (92,2) down to the operator's input at (92,120), and
    // its segment carries 3.
    CDisplaySignal w2({92, 2});
    AddFreeVertex(w2, {92, 2});
    AddSegment(w2, 0, AttachWireToPin(w2, *c, 0), 3);

    // The vertices of w2 go behind those of w1 as 3 and 4. Vertex 3 doubles vertex 1 and is folded
    // away, so the pin's vertex ends as 3 and its segment as 1-3. The junction then moves from y =
    // 2 to 0, level with its neighbours, while x stays at 92, in line with the pin. w2 is left
    // empty.
    EXPECT_TRUE(w1->MergeWire(w2, {92, 2}));
    EXPECT_EQ(VertexPoints(*w1), (std::vector<CPoint>{{0, 0}, {92, 0}, {200, 0}, {92, 120}}));
    EXPECT_EQ(w1->Segments(), (std::vector<WireSegment>{{0, 1, 0}, {1, 2, 0}, {1, 3, 3}}));
    EXPECT_EQ(c->Pins()[0].m_link, w1.get());
    EXPECT_TRUE(c->AreLinksMutual());
    EXPECT_TRUE(w1->AreLinksMutual());
    EXPECT_TRUE(w2.Pins().empty());
}

TEST(WireMerge, ALinkedVertexOfTheOtherWireSurvivesAndStaysOnItsPin)
{
    auto op = MakeTestOperator(OneInOneOut(), {100, 100}); // input (92,120)
    auto w1 = MakeWire({{0, 120}, {92, 120}, {92, 200}}, {{0, 1, 0}, {1, 2, 0}});
    CDisplaySignal w2({92, 120});
    const uint32_t onPin = AttachWireToPin(w2, *op, 0);
    AddSegment(w2, onPin, AddFreeVertex(w2, {92, 50}));

    // Here the free vertex of w1 gives way to the linked one from w2, and junction straightening
    // must not pull it off its pin. With vertex 1 removed, (92,200) becomes 1, the pin's vertex 2
    // and (92,50) 3, which gives the segments 0-2, 2-1 and 2-3.
    EXPECT_TRUE(w1->MergeWire(w2, {92, 120}));
    ASSERT_EQ(w1->Pins().size(), 4u);
    EXPECT_EQ(w1->Pins()[2].m_link, op.get());
    EXPECT_EQ(w1->Pins()[2].Point(), (CPoint{92, 120}));
    EXPECT_EQ(w1->Segments(), (std::vector<WireSegment>{{0, 2, 0}, {2, 1, 0}, {2, 3, 0}}));
    EXPECT_TRUE(op->AreLinksMutual());
}

TEST(WireMerge, NothingKeepsPointingAtTheMergedAwayWire)
{
    auto c = MakeTestOperator(OneInOneOut(), {100, 100}); // input (92,120)
    auto w1 = MakeWire({{0, 0}, {50, 0}}, {{0, 1, 0}});
    CDisplaySignal w2({50, 0});
    AddFreeVertex(w2, {50, 0});
    const uint32_t onPin = AttachWireToPin(w2, *c, 0);
    AddSegment(w2, 0, onPin);
    // With the vertex seven pixels away from the pin, relinking the operator cannot depend on
    // matching points and has to follow the links.
    w2.Pins()[onPin].SetPoint({92, 127}); // a damaged file: the vertex is off its pin
    // After the merge the first link would point to the emptied wire and the second would make w1
    // link to itself, so both have to be dropped.
    w1->Pins()[0].m_link = &w2;           // a plain wire-to-wire link
    w2.Pins()[0].m_link = w1.get();

    EXPECT_TRUE(w1->MergeWire(w2, {50, 0}));
    EXPECT_EQ(c->Pins()[0].m_link, w1.get());
    for (const PinRecord& v : w1->Pins())
        EXPECT_TRUE(v.m_link != &w2 && v.m_link != w1.get());
}

TEST(WireMerge, JoinedWiresMergeAtTheirFirstSharedPointAndOldJoinLinksAreReleased)
{
    auto w1 = MakeWire({{0, 0}, {50, 0}}, {{0, 1, 0}});
    auto w2 = MakeWire({{50, 0}, {50, 50}}, {{0, 1, 0}});
    w1->Pins()[1].m_direction = PIN_WIRE_JOIN;
    w1->Pins()[1].m_link = w2.get();
    w2->Pins()[0].m_link = w1.get();
    // No point is passed in: the call finds (50,0), which both wires share. The join links on
    // either side have done their work and are cleared, hence no connected pins afterwards.
    EXPECT_TRUE(w1->MergeJoinedWire(*w2));
    EXPECT_EQ(w1->Pins().size(), 3u);
    EXPECT_EQ(w1->CountConnectedPins(), 0);

    auto apart = MakeWire({{500, 500}}, {});
    // Without a shared point the call fails and the other wire keeps its vertex.
    EXPECT_FALSE(w1->MergeJoinedWire(*apart));
    EXPECT_EQ(apart->Pins().size(), 1u);
}

TEST(WireMerge, CoincidentVerticesFoldIntoTheFirstWhichTakesTheLastLinkedDuplicatesLink)
{
    // These wires just serve as two distinct link targets.
    CDisplaySignal x({0, 0}), y({0, 0});
    auto w = MakeWire({{0, 0}, {50, 0}, {0, 40}, {50, 0}, {50, 40}, {50, 0}},
                      {{0, 1, 0}, {2, 3, 0}, {3, 4, 0}, {5, 0, 6}});
    w->Pins()[3].m_link = &x;
    w->Pins()[3].m_direction = PIN_INPUT;
    w->Pins()[5].m_link = &y;
    w->Pins()[5].m_direction = PIN_OUTPUT;
    // Vertices 1, 3 and 5 share (50,0). Folding runs from the last one down, so 1 takes the link
    // of 5 and no longer needs that of 3. Old vertex 4 becomes 3. Segments are renumbered but not
    // dropped, so 0-1 and 1-0 both remain.
    w->MergeCoincidentVertices();
    EXPECT_EQ(VertexPoints(*w), (std::vector<CPoint>{{0, 0}, {50, 0}, {0, 40}, {50, 40}}));
    EXPECT_EQ(w->Pins()[1].m_link, &y);
    EXPECT_EQ(w->Pins()[1].m_direction, PIN_OUTPUT);
    EXPECT_EQ(w->Segments(), (std::vector<WireSegment>{{0, 1, 0}, {2, 1, 0}, {1, 3, 0}, {1, 0, 6}}));
}

// The rule one vertex at a time: from the last vertex down, one at the point of an earlier vertex
// goes into the first of them, which takes its link data while it has none of its own.
void FoldCoincidentLiterally(CDisplaySignal& w)
{
    std::vector<PinRecord>& pins = w.Pins();
    // Runs from the last index down to 1; vertex 0 has no earlier one to go into. With no vertices
    // the test fails at once, before the wrapped index is used.
    for (size_t v = pins.size(); v-- > 1;) {
        size_t u = 0;
        while (u < v && !pins[u].IsAt(pins[v].Point()))
            ++u;
        if (u == v)
            continue;
        // Because duplicates arrive from the last one down, the last linked one fills the empty
        // link and those before it find it taken.
        if (pins[u].m_link == nullptr && pins[v].m_link != nullptr) {
            // Mark, visibility and point belong to the vertex that stays, so they are saved across
            // the copy of the whole record.
            const uint8_t mark = pins[u].m_mark;
            const uint8_t visible = pins[u].m_visible;
            const CPoint at = pins[u].Point();
            pins[u] = pins[v];
            pins[u].m_mark = mark;
            pins[u].m_visible = visible;
            pins[u].SetPoint(at);
        }
        pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(v));
        // Ends at the removed vertex go to the one that stays, and later ones move down by one.
        // pins.size() + 1 is the count before the erase: with 5 vertices and v = 2, an end of 4
        // becomes 3, while an end of 5 named no vertex and is left as it is.
        for (WireSegment& s : w.Segments()) {
            for (uint32_t* end : {&s.m_first, &s.m_second}) {
                if (*end == v)
                    *end = static_cast<uint32_t>(u);
                else if (*end > v && *end < pins.size() + 1)
                    --*end;
            }
        }
    }
}

TEST(WireMerge, CoincidentVerticesFoldAsTheRuleOneVertexAtATimeOnShortAndLongWires)
{
    // The fixed seed gives the same wires on each run, so the round shown by a failure can be
    // repeated.
    std::mt19937 rng(7);
    CDisplaySignal x({0, 0}), y({0, 0});
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Odd rounds have 2 to 61 vertices and even ones 2 to 32. The points come from a grid of 4
        // by 3, so a wire with more than 12 vertices must contain duplicates.
        const size_t n = 2 + rng() % (round % 2 ? 60 : 31);
        std::vector<CPoint> points;
        for (size_t v = 0; v < n; ++v)
            points.push_back({static_cast<int32_t>(rng() % 4) * 10, static_cast<int32_t>(rng() % 3) * 10});
        std::vector<WireSegment> segments;
        // The first end is taken modulo n + 2 and can therefore be n or n + 1, which name no
        // vertex. Both versions have to leave such ends alone in the same way.
        for (size_t k = 0; k < n; ++k)
            segments.push_back({static_cast<uint32_t>(rng() % (n + 2)), static_cast<uint32_t>(rng() % n), 5});
        auto fast = MakeWire(points, segments);
        for (PinRecord& p : fast->Pins()) {
            if (rng() % 3 == 0) {
                p.m_link = rng() % 2 ? &x : &y;
                p.m_pinIndex = rng() % 4;
                p.m_direction = rng() % 2 ? PIN_INPUT : PIN_OUTPUT;
                p.m_signalType = SIGNAL_ANALOG;
                p.m_side = SIDE_LEFT;
            }
            p.m_mark = static_cast<uint8_t>(rng() % 2);
        }
        // The copy is taken after links and marks are set and before the folding, so both versions
        // start from equal data.
        CDisplaySignal literal({0, 0});
        literal.Pins() = fast->Pins();
        literal.Segments() = fast->Segments();
        fast->MergeCoincidentVertices();
        FoldCoincidentLiterally(literal);
        ASSERT_EQ(fast->Pins(), literal.Pins());
        ASSERT_EQ(fast->Segments(), literal.Segments());
    }
}

TEST(WirePrune, DanglingEndsArePeeledInTheOrderOfRepeatedPassesFromTheLastVertex)
{
    // Used just as something for a vertex to link to, which keeps that vertex from being pruned.
    CDisplaySignal op({0, 0});
    struct Case
    {
        const char* name;
        std::vector<CPoint> points;
        std::vector<WireSegment> segments;
        std::vector<uint32_t> linked;
        std::vector<CPoint> remaining;
        size_t segmentsLeft;
    } cases[] = {
        {"unlinked line", {{0, 0}, {10, 0}, {20, 0}}, {{0, 1, 0}, {1, 2, 0}}, {}, {{0, 0}}, 0},
        {"middle vertex survives", {{0, 0}, {20, 0}, {10, 0}}, {{0, 2, 0}, {2, 1, 0}}, {}, {{10, 0}}, 0},
        {"linked last end", {{0, 0}, {10, 0}, {20, 0}}, {{0, 1, 0}, {1, 2, 0}}, {2}, {{20, 0}}, 0},
        {"branch removed",
         {{0, 0}, {10, 0}, {20, 0}, {10, 10}, {10, 20}},
         {{0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {3, 4, 0}},
         {0, 2},
         {{0, 0}, {10, 0}, {20, 0}},
         2},
        {"loop and lone vertex stay",
         {{0, 0}, {10, 0}, {10, 10}, {50, 50}},
         {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {1, 1, 0}},
         {},
         {{0, 0}, {10, 0}, {10, 10}, {50, 50}},
         3},
    };
    for (const Case& c : cases) {
        auto w = MakeWire(c.points, c.segments);
        for (uint32_t v : c.linked)
            w->Pins()[v].m_link = &op;
        // The result is the number of vertices left. A lone vertex has no segment and is not a
        // dangling end, so even the unlinked line keeps one.
        EXPECT_EQ(w->PruneDanglingEnds(), static_cast<int>(c.remaining.size())) << c.name;
        EXPECT_EQ(VertexPoints(*w), c.remaining) << c.name;
        EXPECT_EQ(w->Segments().size(), c.segmentsLeft) << c.name;
        for (const WireSegment& s : w->Segments())
            EXPECT_TRUE(s.m_first < w->Pins().size() && s.m_second < w->Pins().size()) << c.name;
    }
}

// The loop rule as first stated: some start among the first n - 2 vertices has a trail that
// uses each segment at most once and comes back to it.
bool TrailReturns(const std::vector<WireSegment>& segments, std::vector<bool>& used, uint32_t at,
                  uint32_t start)
{
    // Tries each unused segment at this vertex. It is marked while the search goes deeper and
    // freed again afterwards, so that other trails may use it. The cost grows exponentially, which
    // limits this to small wires.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (used[i] || !segments[i].Touches(at))
            continue;
        const uint32_t next = segments[i].OtherEnd(at);
        used[i] = true;
        const bool back = next == start || TrailReturns(segments, used, next, start);
        used[i] = false;
        if (back)
            return true;
    }
    return false;
}

bool ReferenceLoop(size_t n, std::vector<WireSegment> segments)
{
    // A segment from a vertex to itself would come back to its start at once and count as a loop,
    // which it must not.
    std::erase_if(segments, [](const WireSegment& s) { return s.m_first == s.m_second; });
    // Written as s + 2 < n because n - 2 would wrap for fewer than two vertices. Leaving out the
    // last two starts matters for doubled segments: with n = 3, two segments 0-1 are a loop, but
    // two segments 1-2 are not, since no trail returns to 0.
    for (size_t s = 0; s + 2 < n; ++s) {
        std::vector<bool> used(segments.size(), false);
        if (TrailReturns(segments, used, static_cast<uint32_t>(s), static_cast<uint32_t>(s)))
            return true;
    }
    return false;
}

TEST(WireLoop, FixedCases)
{
    struct Case
    {
        size_t n;
        std::vector<WireSegment> segments;
        bool loop;
    } cases[] = {
        {0, {}, false},
        {2, {{0, 1, 0}, {0, 1, 0}}, false}, // fewer than three vertices: no start to try
        {3, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, true},
        {3, {{0, 1, 0}, {0, 1, 0}, {1, 2, 0}}, true},
        {3, {{0, 1, 0}, {1, 2, 0}, {1, 2, 0}}, false}, // only the last two vertices are on it
        {4, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 3, 0}}, false},
        {5, {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}}, false},
    };
    for (const Case& c : cases) {
        std::vector<CPoint> points(c.n);
        auto w = MakeWire(points, c.segments);
        EXPECT_EQ(w->ContainsLoop(), c.loop) << c.n;
        // The reference is held to the same table, so the random comparison rests on a search that
        // is itself checked.
        EXPECT_EQ(ReferenceLoop(c.n, c.segments), c.loop) << c.n;
    }
}

TEST(WireLoop, AgreesWithTheTrailSearchOnRandomSmallWires)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 3000; ++trial) {
        // One to seven vertices and up to eight segments keep the trail search fast while doubled
        // and self-joining segments still turn up often. The points are all equal, as the answer
        // depends on the segments alone.
        const uint32_t n = 1 + random() % 7;
        const size_t m = random() % 9;
        std::vector<WireSegment> segments;
        for (size_t i = 0; i < m; ++i)
            segments.push_back({static_cast<uint32_t>(random() % n), static_cast<uint32_t>(random() % n), 0});
        auto w = MakeWire(std::vector<CPoint>(n), segments);
        ASSERT_EQ(w->ContainsLoop(), ReferenceLoop(n, segments)) << "trial " << trial;
    }
}

TEST(WireLoop, LargeLadderAndTreeAnswerCorrectly)
{
    // A trail search that backtracks over every path would not finish on a ladder this long.
    constexpr uint32_t kRungs = 2000;
    // Even indices form one rail and odd ones the other. Without rungs these are two separate
    // chains and hold no loop; with them the first loop is 0-2-3-1.
    std::vector<WireSegment> ladder;
    for (uint32_t i = 0; i + 1 < kRungs; ++i) {
        ladder.push_back({2 * i, 2 * i + 2, 0});
        ladder.push_back({2 * i + 1, 2 * i + 3, 0});
    }
    auto noRungs = MakeWire(std::vector<CPoint>(2 * kRungs), ladder);
    EXPECT_FALSE(noRungs->ContainsLoop());
    for (uint32_t i = 0; i < kRungs; ++i)
        ladder.push_back({2 * i, 2 * i + 1, 0});
    auto w = MakeWire(std::vector<CPoint>(2 * kRungs), ladder);
    EXPECT_TRUE(w->ContainsLoop());
}

// Reads vertices and segments at a chosen schema version. The marker that must follow directly
// proves that ReadPins consumed its data to the last word and no further.
class WireFileTest : public ::testing::Test
{
protected:
    static std::unique_ptr<CDisplaySignal> Read(const std::vector<uint8_t>& bytes, uint32_t version,
                                                const ObjectIndexTable& table)
    {
        auto w = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        CArchive ar(bytes);
        ar.SetObjectSchema(version);
        w->ReadPins(ar, table);
        EXPECT_EQ(ar.ReadU32(), 0x1747u);
        return w;
    }
};

TEST_F(WireFileTest, PinsThenSegmentsMatchTheGoldenBytesAndReadBack)
{
    auto op = MakeTestOperator(OneInOneOut(), {100, 100});
    CDisplaySignal w({0, 0});
    const uint32_t pin = AttachWireToPin(w, *op, 0); // (92,120)
    const uint32_t bend = AddFreeVertex(w, {40, 120});
    AddSegment(w, bend, pin, 0xABCD);
    // Links are stored as places in this table. The last word of a vertex is 0 for op, and for a
    // free vertex it is 2, the number of entries, which stands for no link.
    const ObjectIndexTable table({op.get(), &w});
    CArchive out;
    out.SetObjectSchema(212);
    w.WritePins(out, table);

    ByteBuilder b;
    b.u32(2);
    b.u32(1).i32(92).i32(120).u32(0).u32(0x111).u32(0);
    b.u32(1).i32(40).i32(120).u32(0).u32(0).u32(2);
    // One segment follows: its count, its two ends in the order they were given, then the carried
    // value.
    b.u32(1).u32(1).u32(0).u32(0xABCD);
    EXPECT_EQ(out.Buffer(), b.bytes());

    // Added after the comparison because WritePins does not write the marker, while Read expects
    // it.
    b.marker();
    auto back = Read(b.bytes(), 212, table);
    EXPECT_EQ(back->Segments(), w.Segments());
    EXPECT_EQ(back->Pins()[0].m_link, op.get());
    EXPECT_EQ(back->Bounds(), (CRect{37, 117, 96, 124}));
    EXPECT_EQ(back->GetOrigin(), (CPoint{37, 117}));
}

TEST_F(WireFileTest, Pre190WiresAreOneLineOfKSegments)
{
    // Entry i (0 < i <= k) joins vertices i-1 and i; entry 0 and entries beyond k join nothing,
    // and a k beyond the entries adds nothing either.
    struct Case
    {
        const char* name;
        uint32_t k;
        uint32_t entries;
        std::vector<WireSegment> segments;
    };
    // The words count up from 100, so entry i carries 100 + i and the 100 of entry 0 is in no
    // segment. The largest k also guards against a bound computed as k + 1, which would wrap to 0.
    const Case cases[] = {
        {"k = 4 over five entries", 4, 5, {{0, 1, 101}, {1, 2, 102}, {2, 3, 103}, {3, 4, 104}}},
        {"k below the entries", 2, 5, {{0, 1, 101}, {1, 2, 102}}},
        {"k = 0", 0, 5, {}},
        {"k beyond the entries", 7, 3, {{0, 1, 101}, {1, 2, 102}}},
        {"k far beyond the entries", 0xFFFFFFFFu, 2, {{0, 1, 101}}},
        {"no entries", 9, 0, {}},
    };
    const ObjectIndexTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuilder b;
        b.u32(5);
        // Vertices of this age have one word less than later ones, the leading one, and m_visible
        // has to come out as 1 without it.
        for (int i = 0; i < 5; ++i)
            b.i32(10 * i).i32(0).u32(0).u32(0).u32(0);
        b.u32(c.k).u32(c.entries);
        for (uint32_t word = 100; word < 100 + c.entries; ++word)
            b.u32(word);
        b.marker();
        // With k = 2 over five entries the last two give no segment, but they must still be read,
        // or the marker check would fail.
        auto w = Read(b.bytes(), 189, table);
        EXPECT_EQ(w->Segments(), c.segments);
        EXPECT_EQ(w->Pins()[4].m_visible, 1);
    }
}

TEST_F(WireFileTest, DamagedSegmentDataIsRefused)
{
    const ObjectIndexTable table;
    auto pins = [](ByteBuilder& b, uint32_t version, int count) {
        b.u32(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            if (version >= 190)
                b.u32(1);
            b.i32(i).i32(0).u32(0).u32(0).u32(0);
        }
    };
    struct Case
    {
        const char* name;
        uint32_t version;
        std::vector<uint32_t> tail;
        CArchiveException::Cause cause;
    } cases[] = {
        {"segment names a missing vertex", 212, {1, 0, 3, 0}, CArchiveException::badIndex},
        {"huge segment count", 212, {0x20000000u, 0, 1, 0}, CArchiveException::endOfFile},
        {"chain longer than its vertices", 189, {3, 4, 0, 0, 0, 0}, CArchiveException::badIndex},
        {"huge chain entry count", 189, {1, 0x40000000u, 0}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        ByteBuilder b;
        pins(b, c.version, 3);
        for (uint32_t word : c.tail)
            b.u32(word);
        CDisplaySignal w({0, 0});
        CArchive ar(b.bytes());
        ar.SetObjectSchema(c.version);
        try {
            w.ReadPins(ar, table);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
    }
}

// A file cannot bring such points in (the reader refuses them); wires made in memory still
// saturate instead of overflowing.
TEST_F(WireFileTest, CoordinatesAtTheEndsOfTheRangeSaturate)
{
    const ObjectIndexTable table;
    // One step beyond 1 << 24 on either side is already refused, and so is the largest value.
    for (const int32_t far : {INT32_MAX, (1 << 24) + 1, -(1 << 24) - 1}) {
        ByteBuilder b;
        b.u32(2);
        b.u32(1).i32(far).i32(0).u32(0).u32(0).u32(0);
        b.u32(1).i32(0).i32(0).u32(0).u32(0).u32(0);
        b.u32(1).u32(0).u32(1).u32(0);
        b.marker();
        try {
            Read(b.bytes(), 212, table);
            ADD_FAILURE() << far << " accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << far;
        }
    }
    // The ends differ by 2^32 - 1 on both axes, which does not fit in int32_t. The segment passes
    // x = 0 at about y = -1, so (0,0) is within two pixels and (0,3) is not.
    auto w = MakeWire({{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}}, {{0, 1, 0}});
    EXPECT_EQ(w->Bounds(), (CRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
    EXPECT_TRUE(w->HitTest({0, 0}));
    EXPECT_FALSE(w->HitTest({0, 3}));
    w->SelectToMove();
    // Vertex 0 is at the limit in both directions of the move, so it has to stay where it is and
    // not wrap to the other end.
    w->MoveBy(10, -10);
    EXPECT_EQ(w->Pins()[0].Point(), (CPoint{INT32_MAX, INT32_MIN}));

    // The right edge would lie beyond the range and is held at INT32_MAX, while the other three
    // edges still fit.
    auto op = MakeTestOperator(OneInOneOut(), {INT32_MAX - 5, INT32_MIN + 5});
    EXPECT_EQ(op->Bounds(), (CRect{INT32_MAX - 15, INT32_MIN + 5, INT32_MAX, INT32_MIN + 45}));
    EXPECT_TRUE(op->HitTest({INT32_MAX - 1, INT32_MIN + 6}));
    // No result is compared for these two calls; they just have to run with coordinates this close
    // to the limits.
    op->RotatePins();
    op->CenterAt({0, 0});
}

TEST(WireCopy, CopyTakesSegmentsAndPendingPoints)
{
    auto w = MakeWire({{0, 0}, {60, 0}, {60, 30}}, {{0, 1, 0}, {1, 2, 0}});
    w->Pins()[2].m_mark = 1;
    PinRecord pin;
    pin.SetPoint({70, 30});
    CPoint pointer{70, 30};
    // Dragging onto a pin fills the pending points. The copy needs them as well, or it could not
    // undo the straightening when the end leaves the pin.
    w->DragEndOrthogonal(pointer, true, pin);
    CDisplaySignal copy({0, 0});
    copy.CopyFrom(*w);
    EXPECT_EQ(copy.Segments(), w->Segments());
    EXPECT_EQ(copy.Pins(), w->Pins());
    EXPECT_EQ(copy.GetPendingEndPoint(), w->GetPendingEndPoint());
    EXPECT_EQ(copy.GetTypeId(), 8193);
}

} // namespace
