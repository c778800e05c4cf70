/*
 * Exercises the pins of display objects, using a small gate operator and wires: hit tests,
 * connecting, releasing, repair after loading, moving, copying and the stored form. A link has two
 * ends, the operator's pin naming the wire and a wire vertex naming the operator, and many tests
 * compare both. AttachWireToPin sets up such a link, after which a test often changes one end
 * directly to create a damaged state. On file a link is an index into an ObjectIndexTable, so
 * writer and reader need tables in the same order.
 */
#include "platform/Archive.h"
#include "support/ByteBuilder.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

namespace {

// Body 40x40 at (100,100), two inputs left, one output right:
// bounds (90,100,150,140); inputs at (92,110) and (92,130); output at (147,120).
std::unique_ptr<CTestOperator> MakeGate()
{
    return MakeTestOperator(TestOperatorTraits{}, {100, 100});
}

// Builds the request that ConnectPinAt and DisconnectPinAt take: the point selects the pin and the
// link names the partner. The other fields keep their constructed values.
PinRecord RecordAt(CDisplayObject* link, CPoint p)
{
    PinRecord r;
    r.m_link = link;
    r.SetPoint(p);
    return r;
}

TEST(DisplayObjectPins, PlacedGateHasTheExpectedPins)
{
    auto op = MakeGate();
    EXPECT_EQ(op->Bounds(), (CRect{90, 100, 150, 140}));
    ASSERT_EQ(op->Pins().size(), 3u);
    EXPECT_EQ(op->Pins()[0].Point(), (CPoint{92, 110}));
    EXPECT_EQ(op->Pins()[1].Point(), (CPoint{92, 130}));
    EXPECT_EQ(op->Pins()[2].Point(), (CPoint{147, 120}));
}

// For the input at (92,110) the box runs from (90,108) to (95,113), both ends included. The bounds
// cut it further: (150,120) is 3 to the right of the output pin, but x 150 is the right edge of
// the bounds, which is already outside.
TEST(DisplayObjectPins, HitBoxReachesTwoBeforeAndThreeAfterThePinInsideTheBounds)
{
    auto op = MakeGate();
    struct Case
    {
        CPoint point;
        int expected;
    } cases[] = {
        {{92, 110}, 0},  {{95, 113}, 0},   {{90, 108}, 0},   // +3 and -2 hit
        {{89, 110}, -1}, {{92, 107}, -1},                    // -3 misses
        {{96, 110}, -1}, {{92, 114}, -1},                    // +4 misses
        {{149, 122}, 2}, {{150, 120}, -1}, {{147, 140}, -1}, // in tolerance but outside the bounds
    };
    for (const Case& c : cases) {
        PinRecord out;
        EXPECT_EQ(op->HitTestPin(c.point, &out), c.expected) << c.point.x << "," << c.point.y;
        if (c.expected >= 0) {
            EXPECT_EQ(out, op->Pins()[static_cast<size_t>(c.expected)]);
        }
    }
}

TEST(DisplayObjectPins, HiddenPinsAreSkippedAndTheStartIndexContinuesTheSearch)
{
    auto op = MakeGate();
    // Pins 0 and 1 now share one point, so the lowest visible index at or after the start index
    // wins.
    op->Pins()[1].SetPoint({92, 110});
    EXPECT_EQ(op->HitTestPin({92, 110}), 0);
    EXPECT_EQ(op->HitTestPin({92, 110}, nullptr, 1), 1);
    EXPECT_EQ(op->HitTestPin({92, 110}, nullptr, 2), -1);
    op->Pins()[0].m_visible = 0;
    EXPECT_EQ(op->HitTestPin({92, 110}), 1);
}

TEST(DisplayObjectPins, ConnectTriesOnlyTheFirstPinUnderThePoint)
{
    auto op = MakeGate();
    op->Pins()[1].SetPoint({92, 110});
    CDisplaySignal w1({0, 0}), w2({0, 0});
    EXPECT_TRUE(op->ConnectPinAt(RecordAt(&w1, {93, 111})));
    EXPECT_EQ(op->Pins()[0].m_link, &w1);
    // Pin 0 is found first and is already taken, so the call fails although pin 1 under the same
    // point is free. An existing link is not overwritten.
    EXPECT_FALSE(op->ConnectPinAt(RecordAt(&w2, {92, 110})));
    EXPECT_EQ(op->Pins()[0].m_link, &w1);
    EXPECT_EQ(op->Pins()[1].m_link, nullptr);
    EXPECT_FALSE(op->ConnectPinAt(RecordAt(&w2, {60, 60})));
}

TEST(DisplayObjectPins, DisconnectClearsOnlyThePinLinkedToTheGivenObject)
{
    auto op = MakeGate();
    op->Pins()[1].SetPoint({92, 110});
    CDisplaySignal w1({0, 0}), w2({0, 0}), w3({0, 0});
    op->Pins()[0].m_link = &w1;
    op->Pins()[1].m_link = &w2;
    EXPECT_FALSE(op->DisconnectPinAt(RecordAt(&w3, {92, 110})));
    // Unlike connecting, releasing goes past pin 0, which is linked to w1, and finds w2 on pin 1
    // at the same point.
    EXPECT_TRUE(op->DisconnectPinAt(RecordAt(&w2, {92, 110})));
    EXPECT_EQ(op->Pins()[0].m_link, &w1);
    EXPECT_EQ(op->Pins()[1].m_link, nullptr);
}

TEST(DisplayObjectPins, DisconnectAllMakesEveryPartnerForgetItsEnd)
{
    auto a = MakeGate();
    auto b = MakeTestOperator(TestOperatorTraits{}, {300, 100});
    CDisplaySignal wire({0, 0});
    const uint32_t fromA = AttachWireToPin(wire, *a, 2);
    const uint32_t toB = AttachWireToPin(wire, *b, 0);
    AddSegment(wire, fromA, toB);

    // The result is the number of pins, not of released links: the second call below has nothing
    // to release and returns 3 again.
    EXPECT_EQ(a->DisconnectAll(), 3);
    EXPECT_EQ(a->CountConnectedPins(), 0);
    EXPECT_EQ(wire.Pins()[fromA].m_link, nullptr);
    // The released wire end also loses its direction, while the other end of the same wire stays
    // linked to b.
    EXPECT_EQ(wire.Pins()[fromA].m_direction, 0);
    EXPECT_EQ(wire.Pins()[toB].m_link, b.get());

    // Nothing linked: nothing changes.
    const std::vector<PinRecord> before = a->Pins();
    EXPECT_EQ(a->DisconnectAll(), 3);
    EXPECT_EQ(a->Pins(), before);
}

TEST(DisplayObjectPins, DisconnectAllLeavesNoPartnerPointingBackEvenThroughHiddenPins)
{
    // Hidden pins do not answer a hit test, so the partner's own release misses them.
    auto op = MakeGate();
    CDisplaySignal wire({0, 0});
    // The pin is hidden before the release, so a partner searching by position would not find it.
    // The first half releases from the operator's side, the second from the wire's side.
    op->Pins()[0].m_visible = 0;
    AttachWireToPin(wire, *op, 0);
    op->DisconnectAll();
    EXPECT_EQ(wire.CountConnectedPins(), 0);
    EXPECT_EQ(wire.Pins()[0].m_direction, 0);

    auto second = MakeGate();
    CDisplaySignal deleted({0, 0});
    second->Pins()[1].m_visible = 0;
    AttachWireToPin(deleted, *second, 1);
    deleted.DisconnectAll();
    EXPECT_EQ(second->CountConnectedPins(), 0);
}

TEST(DisplayObjectPins, BrokenLinksAreFoundAndDropped)
{
    auto op = MakeGate();
    CDisplaySignal good({0, 0}), elsewhere({0, 0}), empty({0, 0});
    AttachWireToPin(good, *op, 0);
    // elsewhere links back, but at another point.
    AttachWireToPin(elsewhere, *op, 1);
    // The wire still names the operator, but its vertex no longer stands at pin 1. Pin 2 is broken
    // in another way, since the wire it names has no pins at all.
    elsewhere.Pins()[0].SetPoint({10, 10});
    op->Pins()[2].m_link = &empty;
    EXPECT_TRUE(good.AreLinksMutual());
    EXPECT_FALSE(op->AreLinksMutual());

    op->DropBrokenLinks();
    EXPECT_EQ(op->Pins()[0].m_link, &good);
    EXPECT_EQ(op->Pins()[1].m_link, nullptr);
    EXPECT_EQ(op->Pins()[2].m_link, nullptr);
    EXPECT_TRUE(op->AreLinksMutual());
}

TEST(DisplayObjectPins, AllPinsHiddenIncludesHavingNoPins)
{
    auto op = MakeGate();
    EXPECT_FALSE(op->AreAllPinsHidden());
    for (PinRecord& p : op->Pins())
        p.m_visible = 0;
    EXPECT_TRUE(op->AreAllPinsHidden());
    // A wire without vertices counts as hidden, because no visible pin can be found in it.
    EXPECT_TRUE(CDisplaySignal({0, 0}).AreAllPinsHidden());
}

// The box lies around the vertex and not around the pin, which reverses the signs: with dx = -3
// the pin is 3 to the right of the vertex and is reached, while with dx = 3 it is 3 to the left
// and is missed.
TEST(DisplayObjectLoadFixes, LinkedVertexSnapsToAPinLyingWithinMinusTwoToPlusThreeOfIt)
{
    // dx, dy: where the vertex stands relative to the pin.
    struct Case
    {
        int dx, dy;
        bool snaps;
    } cases[] = {{-3, -3, true}, {2, 2, true}, {0, 0, true}, {3, 0, false}, {0, -4, false}};
    for (const Case& c : cases) {
        auto op = MakeGate();
        CDisplaySignal wire({0, 0});
        const uint32_t v = AttachWireToPin(wire, *op, 0);
        wire.Pins()[v].SetPoint({92 + c.dx, 110 + c.dy});
        wire.SnapLinkedPoints();
        EXPECT_EQ(wire.Pins()[v].Point() == (CPoint{92, 110}), c.snaps) << c.dx << "," << c.dy;
    }
}

TEST(DisplayObjectLoadFixes, SnapIgnoresPinsThatLinkElsewhere)
{
    auto op = MakeGate();
    CDisplaySignal wire({0, 0}), other({0, 0});
    const uint32_t v = AttachWireToPin(wire, *op, 0);
    // The pin is within reach of the vertex but names another wire, so position alone must not be
    // enough to snap.
    op->Pins()[0].m_link = &other;
    wire.Pins()[v].SetPoint({93, 111});
    wire.SnapLinkedPoints();
    EXPECT_EQ(wire.Pins()[v].Point(), (CPoint{93, 111}));
}

TEST(DisplayObjectLoadFixes, PinPullsTheOnlyVertexThatLinksBack)
{
    auto op = MakeGate();
    CDisplaySignal single({0, 0}), twice({0, 0});
    const uint32_t v = AttachWireToPin(single, *op, 0);
    single.Pins()[v].SetPoint({40, 40});
    const uint32_t a = AttachWireToPin(twice, *op, 1);
    const uint32_t b = AttachWireToPin(twice, *op, 2);
    twice.Pins()[a].SetPoint({41, 41});
    twice.Pins()[b].SetPoint({42, 42});

    // A single vertex linking back is pulled over any distance, here from (40,40) to pin 0. With
    // two vertices linking back it is not clear which belongs to which pin, so both stay where
    // they are.
    op->PullWireEndsToPins();
    EXPECT_EQ(single.Pins()[v].Point(), (CPoint{92, 110}));
    EXPECT_EQ(twice.Pins()[a].Point(), (CPoint{41, 41}));
    EXPECT_EQ(twice.Pins()[b].Point(), (CPoint{42, 42}));
}

TEST(DisplayObjectGeometry, MoveOffsetIsClampedAtZeroAndCenterAtMovesTheCentre)
{
    auto op = MakeGate(); // bounds (90,100,150,140)
    // Each axis is clamped on its own. The left bound is 90, so -100 becomes -90, while -50 is
    // kept because the top bound is 100. The call returns the offset without moving the object.
    EXPECT_EQ(op->ClampMoveOffset({-100, -50}), (CPoint{-90, -50}));
    EXPECT_EQ(op->ClampMoveOffset({-10, -120}), (CPoint{-10, -100}));
    EXPECT_EQ(op->ClampMoveOffset({30, 40}), (CPoint{30, 40}));
    // The bounds include the pin margins and have their centre at (120,120), so everything moves
    // by (80,180): the origin goes from (100,100) to (180,280).
    op->CenterAt({200, 300});
    EXPECT_EQ(op->Bounds(), (CRect{170, 280, 230, 320}));
    EXPECT_EQ(op->Pins()[2].Point(), (CPoint{227, 300}));
    EXPECT_EQ(op->GetOrigin(), (CPoint{180, 280}));
}

TEST(DisplayObjectCopy, CopyKeepsFlagsBoundsTypeAndLinkedPins)
{
    auto source = MakeGate();
    CDisplaySignal wire({0, 0});
    AttachWireToPin(wire, *source, 2);
    source->SelectToMove();
    source->SetVisited(true);
    // The copy was never placed, so its bounds and pins can come only from the source.
    CTestOperator copy(TestOperatorTraits{});
    copy.CopyFrom(*source);
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_TRUE(copy.IsMarkedToMove());
    EXPECT_TRUE(copy.IsVisited());
    EXPECT_EQ(copy.Bounds(), source->Bounds());
    EXPECT_EQ(copy.Pins(), source->Pins());
    EXPECT_EQ(copy.Pins()[2].m_link, &wire);
}

// Pin blocks on file: count, then per pin visible (from 190), x, y, pin index, codes, link.
class PinFileTest : public ::testing::Test
{
protected:
    static std::vector<uint8_t> Write(const CDisplayObject& o, const ObjectIndexTable& table)
    {
        CArchive ar;
        ar.SetObjectSchema(212);
        o.WritePins(ar, table);
        return ar.TakeBuffer();
    }
};

TEST_F(PinFileTest, WrittenPinsMatchTheGoldenBytes)
{
    auto op = MakeGate();
    CDisplaySignal inTable({0, 0}), notInTable({0, 0});
    op->Pins()[0].m_link = &inTable;
    op->Pins()[1].m_link = &notInTable;
    op->Pins()[2].m_visible = 0;
    const ObjectIndexTable table({op.get(), &inTable});

    ByteBuilder b;
    b.u32(3);
    // In the codes 0x111 and 0x212 the lowest hex digit is the direction, the next the signal type
    // and the third the side. The table has two entries, so a null link is stored as 2 just like
    // one that is not in the table.
    b.u32(1).i32(92).i32(110).u32(0).u32(0x111).u32(1);
    b.u32(1).i32(92).i32(130).u32(1).u32(0x111).u32(2); // not in the table: the count
    b.u32(0).i32(147).i32(120).u32(2).u32(0x212).u32(2);
    EXPECT_EQ(Write(*op, table), b.bytes());
}

TEST_F(PinFileTest, ReadingVersion212TakesEveryFieldAndKeepsAPlacedSideForSideZero)
{
    auto op = MakeGate();
    CDisplaySignal w0({0, 0}), w1({0, 0});
    const ObjectIndexTable table({&w0, &w1});
    ByteBuilder b;
    b.u32(3);
    b.u32(0).i32(91).i32(111).u32(7).u32(0x412).u32(1);            // hidden, output, analog, top
    // The visible value 5 is stored in the pin as 1. Side 0 leaves the left side from the layout
    // in place, and a link equal to the table's count reads back as null.
    b.u32(5).i32(93).i32(129).u32(1).u32(0x021).u32(2);            // side 0; link == count
    b.u32(1).i32(146).i32(121).u32(2).u32(0x222).u32(0xFFFFFFFFu); // link far beyond the table
    b.marker();
    CArchive ar(b.bytes());
    ar.SetObjectSchema(212);
    EXPECT_EQ(op->ReadPins(ar, table), 3);

    const PinRecord& p0 = op->Pins()[0];
    EXPECT_EQ(p0.m_visible, 0);
    EXPECT_EQ(p0.Point(), (CPoint{91, 111}));
    EXPECT_EQ(p0.m_pinIndex, 7u);
    EXPECT_EQ(p0.m_direction, PIN_OUTPUT);
    EXPECT_EQ(p0.m_signalType, SIGNAL_ANALOG);
    EXPECT_EQ(p0.m_side, SIDE_TOP);
    EXPECT_EQ(p0.m_link, &w1);
    const PinRecord& p1 = op->Pins()[1];
    EXPECT_EQ(p1.m_visible, 1);
    EXPECT_EQ(p1.m_direction, PIN_INPUT);
    EXPECT_EQ(p1.m_signalType, SIGNAL_DIGITAL);
    EXPECT_EQ(p1.m_side, SIDE_LEFT);
    EXPECT_EQ(p1.m_link, nullptr);
    EXPECT_EQ(op->Pins()[2].m_link, nullptr);
    EXPECT_EQ(ar.ReadU32(), 0x1747u);
    EXPECT_TRUE(ar.AtEnd());
}

TEST_F(PinFileTest, Version189HasNoVisibleFieldsAndFewerStoredPinsLeaveTheRestAsPlaced)
{
    auto op = MakeGate();
    // Hiding the pins first shows that reading a pin without a visible field sets it to 1. The
    // third pin is not stored, so it must stay hidden as captured below.
    for (PinRecord& p : op->Pins())
        p.m_visible = 0;
    const PinRecord placedOutput = op->Pins()[2];
    const ObjectIndexTable table({op.get()});
    ByteBuilder b;
    b.u32(2);
    b.i32(92).i32(110).u32(0).u32(0x111).u32(1);
    b.i32(92).i32(130).u32(1).u32(0x111).u32(1);
    b.marker();
    CArchive ar(b.bytes());
    ar.SetObjectSchema(189);
    op->ReadPins(ar, table);
    EXPECT_EQ(op->Pins()[0].m_visible, 1);
    EXPECT_EQ(op->Pins()[1].m_visible, 1);
    EXPECT_EQ(op->Pins()[2], placedOutput);
    EXPECT_EQ(ar.ReadU32(), 0x1747u);
    EXPECT_EQ(ar.GetObjectSchema(), 189u);
}

TEST_F(PinFileTest, MoreStoredPinsThanPlacedAreAppended)
{
    auto op = MakeGate();
    const ObjectIndexTable table({op.get()});
    ByteBuilder b;
    b.u32(4);
    for (int i = 0; i < 4; ++i)
        b.u32(1).i32(92).i32(110 + 5 * i).u32(static_cast<uint32_t>(i)).u32(0x111).u32(1);
    CArchive ar(b.bytes());
    ar.SetObjectSchema(212);
    EXPECT_EQ(op->ReadPins(ar, table), 4);
    ASSERT_EQ(op->Pins().size(), 4u);
    EXPECT_EQ(op->Pins()[3].Point(), (CPoint{92, 125}));
}

TEST_F(PinFileTest, ACountBeyondTheDataIsRefusedBeforeAnythingGrows)
{
    auto op = MakeGate();
    const ObjectIndexTable table({op.get()});
    for (uint32_t version : {189u, 212u}) {
        ByteBuilder b;
        // A stored pin takes 24 bytes at version 212 and 20 at 189. Multiplied by 0x40000000,
        // either size wraps to 0 in 32 bits, so a count check done in that width would let this
        // count pass.
        b.u32(0x40000000u).u32(1).u32(2).u32(3);
        CArchive ar(b.bytes());
        ar.SetObjectSchema(version);
        try {
            op->ReadPins(ar, table);
            ADD_FAILURE() << "accepted a huge pin count";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        EXPECT_EQ(op->Pins().size(), 3u);
    }
}

TEST_F(PinFileTest, PinsRoundTripWithForwardAndBackwardLinks)
{
    auto a = MakeGate();
    auto b = MakeTestOperator(TestOperatorTraits{}, {300, 100});
    CDisplaySignal wire({0, 0});
    const uint32_t fromA = AttachWireToPin(wire, *a, 2);
    const uint32_t toB = AttachWireToPin(wire, *b, 0);
    AddSegment(wire, fromA, toB);
    a->Pins()[1].m_visible = 0;
    // The wire has index 1, so its link to a points backward in the table and its link to b
    // forward. The read table has the new objects in the same order, and the indexes resolve to
    // them.
    const ObjectIndexTable written({a.get(), &wire, b.get()});

    auto a2 = MakeGate();
    auto b2 = MakeTestOperator(TestOperatorTraits{}, {300, 100});
    CDisplaySignal wire2({0, 0});
    const ObjectIndexTable read({a2.get(), &wire2, b2.get()});
    for (auto [from, to] :
         {std::pair<CDisplayObject*, CDisplayObject*>{a.get(), a2.get()}, {&wire, &wire2}}) {
        const std::vector<uint8_t> bytes = Write(*from, written);
        CArchive ar(bytes);
        ar.SetObjectSchema(212);
        to->ReadPins(ar, read);
        EXPECT_TRUE(ar.AtEnd());
    }
    EXPECT_EQ(a2->Pins()[2].m_link, &wire2);
    EXPECT_EQ(a2->Pins()[1].m_visible, 0);
    EXPECT_EQ(wire2.Pins()[0].m_link, a2.get());
    EXPECT_EQ(wire2.Pins()[1].m_link, b2.get());
    // Reading the pins has also given the new wire its segments, since nothing else in this test
    // adds any to it.
    EXPECT_EQ(wire2.Segments(), wire.Segments());
    EXPECT_EQ(Write(*a2, read), Write(*a, written));
}

} // namespace
