/*
 * Exercises display operators through a configurable test operator: pin layout, outline, rotation,
 * changes of the pin count, connection checks, the search for algebraic loops, linking to
 * simulation cells, and the stored form. Pins are held as one list with the inputs first and the
 * outputs after them, so a change in the number of inputs renumbers the outputs. Expected
 * coordinates mostly belong to an operator placed at (100,100). The last tests load pins laid out
 * on another body size and check that the body, the hit tests and the rotation agree with them.
 */
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "support/ByteBuilder.h"
#include "support/ExecTestBlocks.h"
#include "support/RecordingReporter.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sets the counts, the body as width and height, and the sides. The outline, the editable flags
// and the flipped picture keep the defaults of the traits.
TestOperatorTraits Shape(uint32_t inputs, uint32_t outputs, CPoint body, uint16_t inputSide = SIDE_LEFT,
                         uint16_t outputSide = SIDE_RIGHT)
{
    TestOperatorTraits s;
    s.inputs = inputs;
    s.outputs = outputs;
    s.body = body;
    s.inputSide = inputSide;
    s.outputSide = outputSide;
    return s;
}

std::vector<CPoint> PinPoints(const CDisplayObject& o)
{
    std::vector<CPoint> points;
    for (const PinRecord& p : o.Pins())
        points.push_back(p.Point());
    return points;
}

// Up to five pins divide the side evenly, except two: three pins on 40 pixels stand 40 / 4 = 10
// apart. Six run from 2 inside the start to 2 inside the end, so on 60 pixels the step is 56 / 5 =
// 11.2 and the fractions are cut: 102, 113, 124. Pins stand 8 before the body on the left and top,
// and 7 after it on the right and bottom.
TEST(OperatorLayout, InputPinsFollowTheSpreadingAndTwoPinRules)
{
    // Origin (100,100); the bounds widen by 10 only on the input side.
    struct Case
    {
        uint16_t side;
        uint32_t n;
        CPoint body;
        std::vector<CPoint> expected;
    } cases[] = {
        {SIDE_LEFT, 1, {40, 40}, {{92, 120}}},
        {SIDE_LEFT, 2, {40, 40}, {{92, 110}, {92, 130}}}, // quarter and three quarters, not thirds
        {SIDE_LEFT, 3, {40, 40}, {{92, 110}, {92, 120}, {92, 130}}},
        {SIDE_LEFT, 5, {40, 60}, {{92, 110}, {92, 120}, {92, 130}, {92, 140}, {92, 150}}},
        {SIDE_LEFT, 6, {40, 60}, {{92, 102}, {92, 113}, {92, 124}, {92, 135}, {92, 146}, {92, 158}}},
        // Seven: spread from 2 inside the start to 2 inside the end, the seventh 1 nearer the start.
        {SIDE_LEFT,
         7,
         {40, 60},
         {{92, 102}, {92, 111}, {92, 120}, {92, 130}, {92, 139}, {92, 148}, {92, 157}}},
        {SIDE_RIGHT, 2, {40, 40}, {{147, 110}, {147, 130}}},
        {SIDE_TOP, 2, {40, 40}, {{110, 92}, {130, 92}}},
        {SIDE_BOTTOM, 3, {40, 40}, {{110, 147}, {120, 147}, {130, 147}}},
        // Sides shorter than 4 pixels: no wrap-around, the pins stay on the side.
        {SIDE_LEFT,
         7,
         {40, 2},
         {{92, 102}, {92, 102}, {92, 102}, {92, 102}, {92, 102}, {92, 102}, {92, 101}}},
        {SIDE_LEFT, 6, {40, 0}, {{92, 102}, {92, 102}, {92, 102}, {92, 102}, {92, 102}, {92, 102}}},
        {SIDE_TOP, 3, {0, 40}, {{100, 92}, {100, 92}, {100, 92}}},
    };
    for (const Case& c : cases) {
        auto op = MakeTestOperator(Shape(c.n, 0, c.body, c.side), {100, 100});
        EXPECT_EQ(PinPoints(*op), c.expected) << "side " << c.side << " n " << c.n << " body " << c.body.y;
        for (uint32_t i = 0; i < c.n; ++i) {
            const PinRecord& p = op->Pins()[i];
            EXPECT_EQ(p.m_direction, PIN_INPUT);
            EXPECT_EQ(p.m_pinIndex, i);
            EXPECT_EQ(p.m_side, c.side);
            EXPECT_EQ(p.m_signalType, SIGNAL_ANALOG);
        }
    }
}

// Two outputs stand at thirds of the side, 100 + 40 / 3 = 113, and not at quarters as two inputs
// do. Six use sevenths of 60, 108 being the first, without the inset of 2.
TEST(OperatorLayout, OutputPinsSpreadEvenlyWithoutTheInputRules)
{
    auto two = MakeTestOperator(Shape(1, 2, {40, 40}), {100, 100});
    EXPECT_EQ(two->Pins()[1].Point(), (CPoint{147, 113}));
    EXPECT_EQ(two->Pins()[2].Point(), (CPoint{147, 126}));
    // The pin index runs on from the inputs, so the second output behind one input has index 2.
    EXPECT_EQ(two->Pins()[2].m_pinIndex, 2u);
    EXPECT_EQ(two->Pins()[2].m_direction, PIN_OUTPUT);

    auto six = MakeTestOperator(Shape(0, 6, {40, 60}), {100, 100});
    const std::vector<CPoint> expected{{147, 108}, {147, 117}, {147, 125},
                                       {147, 134}, {147, 142}, {147, 151}};
    EXPECT_EQ(PinPoints(*six), expected);
}

// The tip stands at half the height, 100 + 21 / 2 = 110 after cutting the fraction, and the first
// point is repeated to close the outline. The point (125,102) is inside the enclosing rectangle
// but above the slanted edge, so it must not hit.
TEST(OperatorShape, TriangleOutlineSidesAndHitTest)
{
    TestOperatorTraits s = Shape(2, 1, {30, 21});
    s.outline = OutlineKind::triangle;
    auto op = MakeTestOperator(s, {100, 100});
    const std::vector<CPoint> outline(op->GetOutlinePoints().begin(), op->GetOutlinePoints().end());
    EXPECT_EQ(outline, (std::vector<CPoint>{{100, 100}, {100, 121}, {130, 110}, {100, 100}}));
    EXPECT_EQ(op->Bounds(), (CRect{90, 100, 140, 121}));
    EXPECT_EQ(op->Pins()[2].Point(), (CPoint{137, 110}));
    EXPECT_EQ(op->Pins()[2].m_side, SIDE_RIGHT);
    EXPECT_EQ(op->Pins()[0].m_side, SIDE_LEFT);
    EXPECT_TRUE(op->HitTest({105, 110}));
    EXPECT_TRUE(op->HitTest({100, 100}));
    EXPECT_FALSE(op->HitTest({125, 102}));
    EXPECT_FALSE(op->HitTest({99, 110}));
}

// The body covers 100 to 139 on both axes. The point (99,120) is inside the bounds, which include
// the pin margin, but still misses because the hit test looks at the body.
TEST(OperatorShape, RectangleHitTestExcludesTheRightAndBottomEdges)
{
    auto op = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    const std::pair<CPoint, bool> cases[] = {{{100, 100}, true},  {{139, 139}, true}, {{140, 120}, false},
                                             {{120, 140}, false}, {{99, 120}, false}, {{120, 99}, false}};
    for (const auto& [p, hit] : cases)
        EXPECT_EQ(op->HitTest(p), hit) << p.x << "," << p.y;
    op->MoveBy(10, -5);
    EXPECT_TRUE(op->HitTest({149, 95}));
    EXPECT_EQ(op->Bounds(), (CRect{100, 95, 160, 135}));
    EXPECT_EQ(op->Pins()[2].Point(), (CPoint{157, 115}));
}

// The inputs go from left to top, right, bottom and back to left, and the output keeps to the
// opposite side. The wire was attached beforehand, so its vertex has to move with the pin at each
// turn.
TEST(OperatorRotation, ClockwiseModeTurnsTheSidesAndWiresFollow)
{
    auto op = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    CDisplaySignal wire({0, 0});
    const uint32_t v = AttachWireToPin(wire, *op, 2);
    const std::vector<PinRecord> start = op->Pins();
    const CRect startBounds = op->Bounds();

    const uint16_t inputs[] = {SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM, SIDE_LEFT};
    const uint16_t outputs[] = {SIDE_BOTTOM, SIDE_LEFT, SIDE_TOP, SIDE_RIGHT};
    for (int turn = 0; turn < 4; ++turn) {
        op->RotatePins();
        EXPECT_EQ(op->Pins()[0].m_side, inputs[turn]) << turn;
        EXPECT_EQ(op->Pins()[2].m_side, outputs[turn]) << turn;
        EXPECT_EQ(op->IsFlipped(), turn % 2 == 0);
        EXPECT_EQ(wire.Pins()[v].Point(), op->Pins()[2].Point()) << turn;
        if (turn == 0) {
            // With the pins now above and below the body, the margin of 10 moves from the left and
            // right to the top and bottom.
            EXPECT_EQ(op->Bounds(), (CRect{100, 90, 140, 150}));
            EXPECT_EQ(PinPoints(*op), (std::vector<CPoint>{{110, 92}, {130, 92}, {120, 147}}));
        }
    }
    // The comparison includes the link, since start was taken after the wire was attached.
    EXPECT_EQ(op->Pins(), start);
    EXPECT_EQ(op->Bounds(), startBounds);
}

TEST(OperatorRotation, MirrorModeSwapsSidesAndTwoTurnsRestoreSidesAndPicture)
{
    auto op = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    op->SetRotationMode(0);
    const std::vector<PinRecord> start = op->Pins();
    op->RotatePins();
    EXPECT_EQ(op->Pins()[0].m_side, SIDE_RIGHT);
    EXPECT_EQ(op->Pins()[2].m_side, SIDE_LEFT);
    EXPECT_TRUE(op->IsFlipped());
    // Mirroring moves the pins across the body in x and keeps their heights, so the inputs go from
    // 92 to 147.
    EXPECT_EQ(PinPoints(*op), (std::vector<CPoint>{{147, 110}, {147, 130}, {92, 120}}));
    op->RotatePins();
    EXPECT_EQ(op->Pins(), start);
    EXPECT_FALSE(op->IsFlipped());

    TestOperatorTraits plain = Shape(2, 1, {40, 40});
    // Without a flipped picture the pins may turn, but the flipped flag stays off.
    plain.hasFlippedPicture = false;
    auto noMirror = MakeTestOperator(plain, {100, 100});
    noMirror->RotatePins();
    EXPECT_FALSE(noMirror->IsFlipped());
}

class OperatorPinCount : public ::testing::Test
{
protected:
    std::unique_ptr<CTestOperator> MakeEditable()
    {
        TestOperatorTraits s = Shape(2, 1, {40, 40});
        s.inputsEditable = true;
        return MakeTestOperator(s, {100, 100});
    }
    // Collects the ids of reported messages. The tests never hand it to an operator, so it has to
    // exist for as long as operators may report.
    RecordingReporter m_reporter;
};

TEST_F(OperatorPinCount, GrowingAndShrinkingInputsRenumbersTheOutputs)
{
    auto op = MakeEditable();
    const std::vector<PinRecord> start = op->Pins();
    ASSERT_TRUE(op->SetInputCount(4));
    EXPECT_EQ(op->GetInputCount(), 4);
    EXPECT_EQ(op->GetPinCount(), 5u);
    // Four inputs divide the 40 pixels into fifths, 8 apart. The output keeps its place but moves
    // from index 2 to index 4.
    EXPECT_EQ(PinPoints(*op), (std::vector<CPoint>{{92, 108}, {92, 116}, {92, 124}, {92, 132}, {147, 120}}));
    EXPECT_EQ(op->Pins()[4].m_pinIndex, 4u);
    EXPECT_EQ(op->Pins()[4].m_direction, PIN_OUTPUT);
    EXPECT_EQ(op->Pins()[3].m_pinIndex, 3u);
    ASSERT_TRUE(op->SetInputCount(2));
    EXPECT_EQ(op->Pins(), start);
    EXPECT_TRUE(m_reporter.ids.empty());
}

TEST_F(OperatorPinCount, RefusalsLeaveTheOperatorUnchanged)
{
    auto fixed = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    EXPECT_FALSE(fixed->SetInputCount(3));
    // Asking for the count the operator already has succeeds even when the count is fixed.
    EXPECT_TRUE(fixed->SetInputCount(2));
    EXPECT_EQ(fixed->Pins().size(), 3u);

    auto wired = MakeEditable();
    CDisplaySignal wire({0, 0});
    AttachWireToPin(wire, *wired, 1);
    const std::vector<PinRecord> before = wired->Pins();
    EXPECT_FALSE(wired->SetInputCount(3));
    EXPECT_EQ(wired->Pins(), before);
    // One id in the list means that the earlier refusal for the fixed operator reported nothing.
    // Only the wired input led to a message.
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28698});

    // A wire on the output does not block changing the inputs.
    auto outputWired = MakeEditable();
    CDisplaySignal out({0, 0});
    AttachWireToPin(out, *outputWired, 2);
    EXPECT_TRUE(outputWired->SetInputCount(3));
    // The output moved from index 2 to 3 and took its link along.
    EXPECT_EQ(outputWired->Pins()[3].m_link, &out);
}

// Fractions are cut, so 1.99 counts as 1 and is refused while 6.9 becomes 6. NaN, infinity and
// 1e300 have no int value and converting them would be undefined behaviour, so the range has to be
// checked on the double.
TEST_F(OperatorPinCount, TypedInCountsOutsideTwoToSixAreRefusedWith28697)
{
    const double refused[] = {7.0,
                              1.99,
                              0.0,
                              -3.0,
                              1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double value : refused) {
        auto op = MakeEditable();
        m_reporter.ids.clear();
        EXPECT_EQ(op->ApplyInputCountValue(value), PropertyApplyResult::invalid) << value;
        EXPECT_EQ(op->GetInputCount(), 2);
        EXPECT_EQ(m_reporter.ids, std::vector<int>{28697});
    }
    auto op = MakeEditable();
    EXPECT_EQ(op->ApplyInputCountValue(6.9), PropertyApplyResult::changed);
    EXPECT_EQ(op->GetInputCount(), 6);
    auto fixed = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    // The value 9 is outside the range, but an operator with a fixed count answers unchanged
    // instead of invalid.
    EXPECT_EQ(fixed->ApplyInputCountValue(9.0), PropertyApplyResult::unchanged);
}

TEST_F(OperatorPinCount, EditableOutputsGrowOnTheRightWithInitialValues)
{
    TestOperatorTraits s = Shape(2, 1, {40, 40});
    s.outputsEditable = true;
    auto op = MakeTestOperator(s, {100, 100});
    ASSERT_TRUE(op->SetOutputCount(2));
    // There is one initial value for each output, so the list has to grow together with the pins.
    EXPECT_EQ(op->InitialValues().size(), 2u);
    EXPECT_EQ(PinPoints(*op), (std::vector<CPoint>{{92, 110}, {92, 130}, {147, 113}, {147, 126}}));
    EXPECT_EQ(op->Pins()[3].m_pinIndex, 3u);
    CDisplaySignal wire({0, 0});
    AttachWireToPin(wire, *op, 3);
    EXPECT_FALSE(op->SetOutputCount(1));
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28698});
}

// With visible inputs of which none is linked the result is 28931; with some linked and a visible
// one left open it is 29186. Hidden inputs do not count as open. The output is never linked here
// and has no influence.
TEST(OperatorChecks, CheckConnectionsTable)
{
    struct Case
    {
        bool linked[3];
        bool visible[3];
        int expected;
    } cases[] = {
        {{true, true, true}, {true, true, true}, 0},
        {{false, false, false}, {true, true, true}, 28931},
        {{true, false, true}, {true, true, true}, 29186},
        {{false, false, false}, {false, false, false}, 0}, // hidden and unconnected passes
        {{true, false, false}, {true, false, false}, 0},
        {{false, false, false}, {false, true, false}, 28931},
    };
    CDisplaySignal wire({0, 0});
    for (const Case& c : cases) {
        auto op = MakeTestOperator(Shape(3, 1, {40, 40}), {100, 100});
        for (int i = 0; i < 3; ++i) {
            op->Pins()[static_cast<size_t>(i)].m_link = c.linked[i] ? &wire : nullptr;
            op->Pins()[static_cast<size_t>(i)].m_visible = c.visible[i] ? 1 : 0;
        }
        EXPECT_EQ(op->CheckConnections(), c.expected);
    }
    EXPECT_EQ(MakeTestOperator(Shape(0, 1, {40, 40}), {0, 0})->CheckConnections(), 0);
}

TEST(OperatorChecks, VisibleOutputsConnected)
{
    auto op = MakeTestOperator(Shape(1, 2, {40, 40}), {100, 100});
    CDisplaySignal wire({0, 0});
    EXPECT_FALSE(op->AreVisibleOutputsConnected());
    AttachWireToPin(wire, *op, 1);
    // The second output has no wire, but hiding it takes it out of the check.
    op->Pins()[2].m_visible = 0;
    EXPECT_TRUE(op->AreVisibleOutputsConnected());
}

// Operators joined output 0 -> input 0 by one wire per link.
class AlgebraicLoopTest : public ::testing::Test
{
protected:
    CTestOperator& Add(const TestOperatorTraits& traits)
    {
        // Each operator gets its own place 100 further right, so that pins of different operators
        // do not share a point. The returned reference stays valid when the vector grows, because
        // the vector holds pointers.
        m_ops.push_back(MakeTestOperator(traits, {static_cast<int32_t>(100 * m_ops.size()), 0}));
        return *m_ops.back();
    }
    CTestOperator& Add() { return Add(Shape(1, 1, {40, 40})); }
    void Join(CDisplayOperation& from, CDisplayOperation& to)
    {
        m_wires.push_back(std::make_unique<CDisplaySignal>(CPoint{0, 0}));
        CDisplaySignal& w = *m_wires.back();
        // The last pin is the output as long as the operator has exactly one, which holds for all
        // operators joined here.
        const uint32_t a = AttachWireToPin(w, from, from.Pins().size() - 1);
        const uint32_t b = AttachWireToPin(w, to, 0);
        AddSegment(w, a, b);
    }
    // Clears the visited flags of the operators and wires in the fixture. The tests call it
    // between two searches over the same graph, so that flags from one search do not hold back the
    // next.
    void ClearMarks()
    {
        for (auto& o : m_ops)
            o->SetVisited(false);
        for (auto& w : m_wires)
            w->SetVisited(false);
    }
    std::vector<std::unique_ptr<CTestOperator>> m_ops;
    std::vector<std::unique_ptr<CDisplaySignal>> m_wires;
};

TEST_F(AlgebraicLoopTest, ALoopIsAlgebraicUnlessItPassesADelay)
{
    CTestOperator& a = Add();
    CTestOperator& b = Add();
    CTestOperator& c = Add();
    Join(a, b);
    Join(b, c);
    EXPECT_FALSE(a.IsInAlgebraicLoop());
    ClearMarks();
    Join(c, a);
    EXPECT_TRUE(a.IsInAlgebraicLoop());
    ClearMarks();
    EXPECT_TRUE(b.IsInAlgebraicLoop());

    // This second ring shares nothing with the first, so the delay is what decides the result. The
    // answer is the same when the search starts at the delay itself.
    CTestOperator& p = Add();
    CTestOperator& delay = Add(TestDelayTraits());
    CTestOperator& q = Add();
    Join(p, delay);
    Join(delay, q);
    Join(q, p);
    ClearMarks();
    EXPECT_FALSE(p.IsInAlgebraicLoop());
    ClearMarks();
    EXPECT_FALSE(delay.IsInAlgebraicLoop());
}

// Counts how often the search takes each operator from its queue (it asks the type once each time).
class CountingOperator : public CTestOperator
{
public:
    explicit CountingOperator(const TestOperatorTraits& s) : CTestOperator(s) {}
    int GetTypeId() const override
    {
        ++m_asked;
        return CTestOperator::GetTypeId();
    }
    // Mutable because GetTypeId is const.
    mutable int m_asked = 0;
};

TEST_F(AlgebraicLoopTest, EachOperatorIsTakenFromTheQueueAtMostOnce)
{
    // Layers of 6 operators; every operator's one wire drives the whole next layer.
    constexpr int kWidth = 6, kLayers = 6;
    // Six layers of six with every operator driving the whole next layer give 6^6 = 46656 paths
    // from the start to the last layer, but just 37 operators. A search that followed each path
    // would ask the later operators many times over.
    std::vector<std::unique_ptr<CountingOperator>> ops;
    auto make = [&] {
        ops.push_back(std::make_unique<CountingOperator>(Shape(kWidth, 1, {40, 60})));
        ops.back()->PlaceAt({static_cast<int32_t>(100 * ops.size()), 0});
        return ops.back().get();
    };
    CountingOperator* start = make();
    std::vector<CountingOperator*> previous{start};
    for (int layer = 0; layer < kLayers; ++layer) {
        std::vector<CountingOperator*> current;
        for (int k = 0; k < kWidth; ++k)
            current.push_back(make());
        for (size_t from = 0; from < previous.size(); ++from) {
            m_wires.push_back(std::make_unique<CDisplaySignal>(CPoint{0, 0}));
            CDisplaySignal& wire = *m_wires.back();
            const uint32_t src = AttachWireToPin(wire, *previous[from], kWidth);
            for (CountingOperator* to : current) {
                // Operator number from of one layer feeds input number from in the next, so the
                // wires of a layer never meet on a pin. Pin kWidth, used above, is the output
                // behind the six inputs.
                const uint32_t sink = AttachWireToPin(wire, *to, from);
                AddSegment(wire, src, sink);
            }
        }
        previous = current;
    }
    // Building the graph may already have asked for the type, so counting starts afresh here.
    for (auto& o : ops)
        o->m_asked = 0;
    EXPECT_FALSE(start->IsInAlgebraicLoop());
    for (auto& o : ops)
        EXPECT_LE(o->m_asked, 1);
}

TEST(OperatorSimulation, InputsLinkToWireCellsAndOutputsAnswerTheirWires)
{
    auto op = MakeTestOperator(Shape(3, 2, {40, 40}), {100, 100});
    CTestAMBlock block; // three inputs, two outputs
    CTestSourceBlock source;
    CDisplaySignal in({0, 0}), out({0, 0}), elsewhere({0, 0});
    in.SetValueCell(source.GetOutputCell(0));
    AttachWireToPin(in, *op, 1);
    // Pins 0 to 2 are inputs, so pin 4 is the second output and answers with output cell 1 of the
    // block.
    AttachWireToPin(out, *op, 4);

    // Without an execution block there is nothing to link, and output cells are null.
    EXPECT_EQ(op->LinkSimInputs(), 0);
    EXPECT_EQ(op->GetOutputValueCell(out), nullptr);
    op->SetExecBlock(&block);
    // The result counts all three inputs although one has a wire. The first input, which has none,
    // is given a null link.
    EXPECT_EQ(op->LinkSimInputs(), 3);
    EXPECT_EQ(block.GetInputLink(1), source.GetOutputCell(0));
    EXPECT_EQ(block.GetInputLink(0), nullptr);
    EXPECT_EQ(op->GetOutputValueCell(out), block.GetOutputCell(1));
    EXPECT_EQ(op->GetOutputValueCell(in), nullptr);
    EXPECT_EQ(op->GetOutputValueCell(elsewhere), nullptr);
}

TEST(OperatorFile, FieldsMatchTheGoldenBytesAndReadBack)
{
    auto op = MakeTestOperator(Shape(1, 2, {40, 40}), {100, 100});
    op->InitialValues() = {1.5f, -2.0f};
    op->SetName("PID 1");
    op->SetFlipped(true);
    CArchive out;
    out.SetObjectSchema(212);
    op->Serialize(out);
    ByteBuilder b;
    // The initial values have no count in front, so the reader has to know the number of outputs
    // beforehand. The name is preceded by a 32-bit length, and the flipped flag takes four bytes.
    b.f32(1.5f).f32(-2.0f).counted32("PID 1").u32(1);
    EXPECT_EQ(out.Buffer(), b.bytes());

    auto back = MakeTestOperator(Shape(1, 2, {40, 40}), {100, 100});
    CArchive in(b.bytes());
    in.SetObjectSchema(212);
    back->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back->InitialValues(), op->InitialValues());
    EXPECT_EQ(back->GetName(), "PID 1");
    EXPECT_TRUE(back->IsFlipped());
}

TEST(OperatorFile, Version196HasNoFlippedField)
{
    ByteBuilder b;
    b.f32(3.0f).counted32("x").u32(0x1747);
    auto op = MakeTestOperator(Shape(1, 1, {40, 40}), {100, 100});
    // Set beforehand to show that reading a version without the field turns the flag off instead
    // of keeping it. The value 0x1747 must then still be unread.
    op->SetFlipped(true);
    CArchive in(b.bytes());
    in.SetObjectSchema(196);
    op->Serialize(in);
    EXPECT_FALSE(op->IsFlipped());
    EXPECT_EQ(in.GetObjectSchema(), 196u);
    EXPECT_EQ(in.ReadU32(), 0x1747u);
}

TEST(OperatorFile, ANameLongerThanTheDataIsRefusedAndNothingChanges)
{
    ByteBuilder b;
    b.f32(3.0f).u32(1000).raw("abc");
    auto op = MakeTestOperator(Shape(1, 1, {40, 40}), {100, 100});
    op->SetName("kept");
    CArchive in(b.bytes());
    in.SetObjectSchema(212);
    EXPECT_THROW(op->Serialize(in), CArchiveException);
    EXPECT_EQ(op->GetName(), "kept");
    // The initial value 3.0 came before the bad name and was readable, yet the operator still has
    // 0.0. The fields read must therefore not reach the operator until the name has been read as
    // well.
    EXPECT_EQ(op->InitialValues(), std::vector<float>{0.0f});
}

TEST(OperatorFile, OldFilesDropPinsBeyondTheCountsAndTheirLonelyWireEnds)
{
    auto op = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    CDisplaySignal shared({0, 0}), lonely({0, 0});
    AttachWireToPin(shared, *op, 0);
    // Two extra pins as an old file may hold them: one duplicates pin 0's wire, one has its own.
    PinRecord extra = op->Pins()[0];
    extra.m_pinIndex = 0;
    extra.m_link = nullptr;
    op->Pins().push_back(extra);
    // The wire shared now has two vertices on this operator, one for pin 0 and one for the extra
    // pin 3.
    AttachWireToPin(shared, *op, 3);
    extra = op->Pins()[1];
    extra.m_pinIndex = 1;
    extra.m_link = nullptr;
    op->Pins().push_back(extra);
    AttachWireToPin(lonely, *op, 4);

    auto copy = MakeTestOperator(Shape(2, 1, {40, 40}), {100, 100});
    copy->CopyFrom(*op);
    // At version 190 the extra pins stay. The copy shares its wires with op, so this call must
    // also leave the links of those wires alone for the counts below to hold.
    copy->FixUpAfterLoad(190);
    EXPECT_EQ(copy->Pins().size(), 5u);

    op->FixUpAfterLoad(189);
    EXPECT_EQ(op->Pins().size(), 3u);
    // Both ends of the first wire stay connected, since pin 0 still uses that wire. The other wire
    // was held by a dropped pin alone, so its end is released.
    EXPECT_EQ(shared.CountConnectedPins(), 2);
    EXPECT_EQ(lonely.CountConnectedPins(), 0);
}

// Files from the field carry pins laid out on bodies of other sizes than our artwork table's.
class LoadedBodyTest : public ::testing::Test
{
protected:
    // Carries pins across by way of the file form. The table holds just an unrelated wire, so
    // links to other objects are stored as not found and read back as null; positions and codes
    // are what gets through.
    static void CopyPins(const CDisplayOperation& from, CDisplayOperation& to)
    {
        CDisplaySignal dummy({0, 0});
        const ObjectIndexTable table({&dummy});
        CArchive out;
        out.SetObjectSchema(212);
        from.WritePins(out, table);
        CArchive in(out.Buffer());
        in.SetObjectSchema(212);
        to.ReadPins(in, table);
    }
};

TEST_F(LoadedBodyTest, PinsOutsideTheTableBodyGrowItAndHitTestsAndRotationFollow)
{
    auto original = MakeTestOperator(Shape(2, 1, {60, 80}), {100, 100});
    CTestOperator loaded(Shape(2, 1, {40, 40}));
    loaded.PlaceAt({100, 100});
    CopyPins(*original, loaded);

    // The size follows from the pins: the output at x 167 stands 7 past the body, which gives a
    // width of 60, and the inputs at y 120 and 160 are the quarters of a height of 80.
    EXPECT_EQ(loaded.BodySize(), (CPoint{60, 80}));
    EXPECT_EQ(loaded.Bounds(), original->Bounds());
    EXPECT_TRUE(std::ranges::equal(loaded.GetOutlinePoints(), original->GetOutlinePoints()));
    // The output at (167,140) would be outside the bounds of a 40x40 body, so it can be hit only
    // after the body has grown.
    EXPECT_EQ(loaded.HitTestPin(original->Pins()[2].Point()), 2);
    EXPECT_EQ(loaded.HitTestPin(original->Pins()[1].Point()), 1);
    EXPECT_TRUE(loaded.HitTest({155, 175}));
    for (int turn = 0; turn < 4; ++turn) {
        original->RotatePins();
        loaded.RotatePins();
        EXPECT_EQ(PinPoints(loaded), PinPoints(*original)) << turn;
        EXPECT_EQ(loaded.Bounds(), original->Bounds()) << turn;
    }
    // New inserts still take the table's size.
    EXPECT_EQ(MakeTestOperator(Shape(2, 1, {40, 40}), {0, 0})->BodySize(), (CPoint{40, 40}));
}

TEST_F(LoadedBodyTest, PinsWithinTheTableBodyKeepIt)
{
    const std::pair<uint32_t, uint32_t> counts[] = {{1, 1}, {2, 1}, {3, 2}, {5, 1}, {6, 1}, {7, 3}};
    for (const auto& [inputs, outputs] : counts) {
        // One source has the table's size and the other is smaller. Neither has pins beyond the
        // 40x60 body, and a smaller layout must not shrink it.
        for (CPoint written : {CPoint{40, 60}, CPoint{30, 30}}) {
            auto from = MakeTestOperator(Shape(inputs, outputs, written), {100, 100});
            CTestOperator to(Shape(inputs, outputs, {40, 60}));
            to.PlaceAt({100, 100});
            CopyPins(*from, to);
            EXPECT_EQ(to.BodySize(), (CPoint{40, 60})) << inputs << " inputs from " << written.y;
        }
    }
}

// The width is exact because the output stands 7 past the right edge. The height can fall short
// because pin positions are cut to whole pixels: a quarter of 90 is 22.5 but is stored as 22, and
// four times that is 88. What must hold is that each stored pin can still be hit.
TEST_F(LoadedBodyTest, LargerBodiesAreRecoveredForEveryInputRule)
{
    const uint32_t inputs[] = {1, 2, 3, 5, 6, 7};
    for (uint32_t n : inputs) {
        auto from = MakeTestOperator(Shape(n, 1, {50, 90}), {100, 100});
        CTestOperator to(Shape(n, 1, {40, 40}));
        to.PlaceAt({100, 100});
        CopyPins(*from, to);
        EXPECT_EQ(to.BodySize().x, 50) << n;
        EXPECT_LE(to.BodySize().y, 90) << n;
        EXPECT_GE(to.BodySize().y, 80) << n;
        for (const PinRecord& p : from->Pins())
            EXPECT_GE(to.HitTestPin(p.Point()), 0) << n;
    }
}

} // namespace
