/*
 * Checks the logic gates and arithmetic operators as diagram objects rather than by the values
 * they compute: identity, pin layout, controller memory, wiring checks, creation from a file
 * header and stored fields. One table of sixteen classes drives both the identity test and the
 * factory test, so a new row is checked by both. The other tests build operators directly, place
 * them and then inspect pins or change the input count. Tests that go through the factory first
 * register the operators, because creation by code depends on that registration.
 */
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "support/ByteBuilder.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ClassCase
{
    int code;
    std::function<std::unique_ptr<CDisplayPlainOperator>()> make;
    const char* name;
    uint32_t inputs;
    bool editable;
    OutlineKind outline;
    uint16_t signal;
    // Grows with the input count where that count is editable, so the value holds for the default
    // count in the same row.
    int memory; // with the inputs above
    uint16_t version;
    int help;
    // In this table 2 goes with an editable input count and 1 with a fixed one.
    int listingLines;
    bool printBitmap;
};

// Wraps the default constructor of T in a callable, so that the tables can hold different classes
// under one base type. As no count is passed, the class picks its own number of inputs.
template <class T> std::function<std::unique_ptr<CDisplayPlainOperator>()> Make()
{
    return [] { return std::make_unique<T>(); };
}

// Short names keep a table row on one line. T here is a value and has nothing to do with the
// template parameter of Make.
constexpr auto R = OutlineKind::rectangle;
constexpr auto T = OutlineKind::triangle;
constexpr uint16_t D = SIGNAL_DIGITAL;
constexpr uint16_t A = SIGNAL_ANALOG;

// Filling the table stores the makers without running them; an operator is built when a test calls
// its maker, so no constructor runs during static initialisation.
const std::vector<ClassCase> kClasses = {
    {8288, Make<CDisplayANDGate>(), "AND Gate", 2, true, R, D, 8, 100, 108, 2, true},
    {8289, Make<CDisplayORGate>(), "OR Gate", 2, true, R, D, 8, 100, 178, 2, true},
    {8290, Make<CDisplayNANDGate>(), "NAND Gate", 2, true, R, D, 8, 100, 170, 2, true},
    {8291, Make<CDisplayNORGate>(), "NOR Gate", 2, true, R, D, 8, 100, 172, 2, true},
    {8292, Make<CDisplayXORGate>(), "XOR Gate", 2, false, R, D, 1, 100, 231, 1, true},
    {8293, Make<CDisplayXNORGate>(), "XNOR Gate", 2, false, R, D, 1, 100, 230, 1, true},
    {8294, Make<CDisplayNOTGate>(), "NOT Gate", 1, false, R, D, 1, 100, 173, 1, true},
    {8295, Make<CDisplayRSFlipFlop>(), "RS Flip-Flop", 2, false, T, D, 4, 100, 197, 1, false},
    {8272, Make<CDisplayAddition>(), "Addition", 2, true, T, A, 17, 100, 102, 2, false},
    {8273, Make<CDisplaySubtraction>(), "Subtraction", 2, true, T, A, 13, 100, 202, 2, false},
    {8274, Make<CDisplayMultiplication>(), "Multiplication", 2, true, T, A, 12, 100, 162, 2, false},
    {8275, Make<CDisplayDivision>(), "Division", 2, false, T, A, 3, 100, 145, 1, false},
    {8276, Make<CDisplayPower>(), "Power", 2, false, T, A, 16, 100, 184, 1, false},
    {8277, Make<CDisplayExponential>(), "Exponential", 1, false, T, A, 14, 100, 150, 1, false},
    {8278, Make<CDisplayNaturalLog>(), "Natural Logarithm", 1, false, T, A, 11, 100, 171, 1, false},
    {8279, Make<CDisplayAbsoluteValue>(), "Absolute Value", 1, false, R, A, 2, 170, 101, 1, false},
};

TEST(LogicMathOperators, EachClassHasItsIdentityCountsAndControllerNumbers)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        auto op = c.make();
        // Placed before the checks, since the origin compared below is the one given here and the
        // pins are measured against the placed bounds.
        op->PlaceAt({100, 200});
        EXPECT_EQ(op->GetTypeId(), c.code);
        EXPECT_EQ(op->GetTypeName(), c.name);
        EXPECT_EQ(op->GetInputCount(), static_cast<int>(c.inputs));
        EXPECT_EQ(op->GetOutputCount(), 1);
        EXPECT_EQ(op->AreInputsEditable(), c.editable);
        EXPECT_FALSE(op->AreOutputsEditable());
        EXPECT_EQ(op->GetOutlineKind(), c.outline);
        EXPECT_EQ(op->GetMemorySize(), c.memory);
        EXPECT_EQ(op->GetRequiredVersion(), c.version);
        EXPECT_EQ(op->GetHelpContextId(), c.help);
        EXPECT_EQ(op->GetListingLineCount(), c.listingLines);
        EXPECT_EQ(op->GetPrintBitmapFlag(), c.printBitmap);
        EXPECT_EQ(op->GetRotationMode(), 0);
        // One output means one initial value, and it starts at zero.
        EXPECT_EQ(op->InitialValues(), std::vector<float>{0.0f});
        EXPECT_EQ(op->GetOrigin(), (CPoint{100, 200}));

        // Inputs on the left, the output on the right, all of the class's signal type.
        const CRect& b = op->Bounds();
        // Stops the test on a mismatch, because the loop below indexes the pins by the table's
        // count.
        ASSERT_EQ(op->Pins().size(), c.inputs + 1);
        // The bound is inclusive to reach the output, which follows the inputs: with 2 inputs,
        // pins 0 and 1 are inputs and pin 2 is the output.
        for (uint32_t i = 0; i <= c.inputs; ++i) {
            const PinRecord& pin = op->Pins()[i];
            const bool input = i < c.inputs;
            EXPECT_EQ(pin.m_direction, input ? PIN_INPUT : PIN_OUTPUT) << i;
            EXPECT_EQ(pin.m_side, input ? SIDE_LEFT : SIDE_RIGHT) << i;
            EXPECT_EQ(pin.m_signalType, c.signal) << i;
            EXPECT_EQ(pin.m_pinIndex, i);
            EXPECT_TRUE(pin.IsVisible());
            // An input must lie strictly left of the outline, while an output may lie exactly on
            // its right edge.
            EXPECT_TRUE(input ? pin.m_x < op->OutlineRect().left : pin.m_x >= op->OutlineRect().right) << i;
        }
        // The output's hot spot is 3 pixels inside the right bound and at half the height, rounded
        // down by the integer division.
        EXPECT_EQ(op->Pins()[c.inputs].m_x, b.right - 3);
        EXPECT_EQ(op->Pins()[c.inputs].m_y, b.top + b.Height() / 2);
    }
}

// Builds operators with a count other than two, then sets two through the property. This shows
// that the size comes from the current count and is not fixed at construction.
TEST(LogicMathOperators, MemorySizeFollowsTheInputCount)
{
    struct Case
    {
        std::function<std::unique_ptr<CDisplayPlainOperator>(uint32_t)> make;
        uint32_t inputs;
        int memory;
        int memoryWithTwo;
    };
    // The numbers fit a fixed part plus a part per input: gates 3n + 2 (5 inputs give 17),
    // subtraction 3n + 7 (4 give 19), addition 4n + 9 (6 give 33), multiplication 3n + 6 (3 give
    // 15).
    const std::vector<Case> cases = {
        {[](uint32_t n) { return std::make_unique<CDisplayANDGate>(n); }, 5, 17, 8},
        {[](uint32_t n) { return std::make_unique<CDisplayNORGate>(n); }, 6, 20, 8},
        {[](uint32_t n) { return std::make_unique<CDisplaySubtraction>(n); }, 4, 19, 13},
        {[](uint32_t n) { return std::make_unique<CDisplayAddition>(n); }, 6, 33, 17},
        {[](uint32_t n) { return std::make_unique<CDisplayMultiplication>(n); }, 3, 15, 12},
    };
    for (const Case& c : cases) {
        auto op = c.make(c.inputs);
        op->PlaceAt({0, 0});
        EXPECT_EQ(op->GetInputCount(), static_cast<int>(c.inputs));
        EXPECT_EQ(op->GetMemorySize(), c.memory) << op->GetTypeName();
        // The count changes with the property too.
        ASSERT_TRUE(op->SetInputCount(2));
        EXPECT_EQ(op->GetMemorySize(), c.memoryWithTwo) << op->GetTypeName();
    }
}

// Six is the largest count accepted; the property and factory tests below refuse seven. It is
// therefore the tightest spacing the body has to hold.
TEST(LogicMathOperators, SixInputsFitTheBodyWithHotSpotsApart)
{
    std::vector<std::unique_ptr<CDisplayPlainOperator>> ops;
    ops.push_back(std::make_unique<CDisplayANDGate>(6));
    ops.push_back(std::make_unique<CDisplayORGate>(6));
    ops.push_back(std::make_unique<CDisplayNANDGate>(6));
    ops.push_back(std::make_unique<CDisplayNORGate>(6));
    ops.push_back(std::make_unique<CDisplayAddition>(6));
    ops.push_back(std::make_unique<CDisplaySubtraction>(6));
    ops.push_back(std::make_unique<CDisplayMultiplication>(6));
    for (auto& op : ops) {
        SCOPED_TRACE(op->GetTypeName());
        op->PlaceAt({40, 60});
        const CRect body = op->OutlineRect();
        for (uint32_t i = 0; i < op->GetPinCount(); ++i) {
            const PinRecord& pin = op->Pins()[i];
            EXPECT_GE(pin.m_y, body.top) << i;
            // The bottom edge counts as outside the body, the top edge as inside.
            EXPECT_LT(pin.m_y, body.bottom) << i;
            // Every pin can be hit at its own point and is the pin found there.
            EXPECT_EQ(op->HitTestPin(pin.Point()), static_cast<int>(i));
            // Pin 0 has no pin above it and pin 6 is the output on the other side, so the spacing
            // is compared for inputs 1 to 5. The signed difference also requires the inputs to run
            // from top to bottom.
            if (i > 0 && i < 6) {
                EXPECT_GE(pin.m_y - op->Pins()[i - 1].m_y, 6) << i;
            }
        }
    }
}

TEST(LogicMathOperators, OrAndNorInputsStandFivePixelsInsideTheBoundsOnEitherSide)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<CDisplayPlainOperator> op;
        if (kind == 0)
            op = std::make_unique<CDisplayORGate>();
        else
            op = std::make_unique<CDisplayNORGate>();
        SCOPED_TRACE(op->GetTypeName());
        op->PlaceAt({0, 0});
        // Reads the count and the pins on each call, so after the change to four inputs the same
        // lambda checks all four.
        auto inputsAt = [&](int32_t x) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(op->GetInputCount()); ++i)
                if (op->Pins()[i].m_x != x)
                    return false;
            return true;
        };
        EXPECT_TRUE(inputsAt(op->Bounds().left + 5));
        ASSERT_TRUE(op->SetInputCount(4));
        EXPECT_TRUE(inputsAt(op->Bounds().left + 5));
        EXPECT_EQ(op->Pins()[4].m_x, op->Bounds().right - 3); // the output keeps the base place

        op->RotatePins(); // mirror: inputs go to the right
        EXPECT_EQ(op->Pins()[0].m_side, SIDE_RIGHT);
        EXPECT_TRUE(inputsAt(op->Bounds().right - 5));
        EXPECT_TRUE(op->IsFlipped());
        // A second mirror must bring back the 5-pixel inset as well as the side, unlike the XOR
        // gates in the next test.
        op->RotatePins();
        EXPECT_TRUE(inputsAt(op->Bounds().left + 5));
        EXPECT_FALSE(op->IsFlipped());

        // A side that is none of the four places nothing, so the pins do not creep either.
        op->LayOutInputPins(0);
        op->LayOutInputPins(0);
        EXPECT_TRUE(inputsAt(op->Bounds().left + 5));
    }
}

// The inset is applied by placing, not by rotating, so two mirrors do not restore the first x: it
// goes from left + 5 to right - 3 and then to left + 2.
TEST(LogicMathOperators, XorAndXnorMoveTheirInputsInOnlyWhenPlaced)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<CDisplayPlainOperator> op;
        if (kind == 0)
            op = std::make_unique<CDisplayXORGate>();
        else
            op = std::make_unique<CDisplayXNORGate>();
        SCOPED_TRACE(op->GetTypeName());
        op->PlaceAt({10, 10});
        EXPECT_EQ(op->Pins()[0].m_x, op->Bounds().left + 5);
        EXPECT_EQ(op->Pins()[1].m_x, op->Bounds().left + 5);
        EXPECT_EQ(op->Pins()[0].m_side, SIDE_LEFT);
        op->RotatePins();
        EXPECT_EQ(op->Pins()[0].m_x, op->Bounds().right - 3);
        op->RotatePins();
        EXPECT_EQ(op->Pins()[0].m_x, op->Bounds().left + 2);
    }
}

TEST(LogicMathOperators, ConnectionChecksOfTwoInputOperatorsNeedBothInputs)
{
    CDisplayANDGate wire; // any object serves as the far end of a link
    struct Case
    {
        std::function<std::unique_ptr<CDisplayPlainOperator>()> make;
        int onlyFirst;
        int onlySecond;
        int none;
    };
    // Operators with two fixed inputs give 28931 whenever one of them is unwired. Those with an
    // editable count give 28931 when nothing is wired and 29186 when just one input is.
    const std::vector<Case> cases = {
        {Make<CDisplayXORGate>(), 28931, 28931, 28931},    {Make<CDisplayXNORGate>(), 28931, 28931, 28931},
        {Make<CDisplayRSFlipFlop>(), 28931, 28931, 28931}, {Make<CDisplayDivision>(), 28931, 28931, 28931},
        {Make<CDisplayPower>(), 28931, 28931, 28931},      {Make<CDisplayANDGate>(), 29186, 29186, 28931},
        {Make<CDisplayAddition>(), 29186, 29186, 28931},
    };
    for (const Case& c : cases) {
        auto op = c.make();
        op->PlaceAt({0, 0});
        SCOPED_TRACE(op->GetTypeName());
        EXPECT_EQ(op->CheckConnections(), c.none);
        op->Pins()[0].m_link = &wire;
        EXPECT_EQ(op->CheckConnections(), c.onlyFirst);
        // The first link is cleared before the second is set, so that the next check sees the
        // second input alone.
        op->Pins()[0].m_link = nullptr;
        op->Pins()[1].m_link = &wire;
        EXPECT_EQ(op->CheckConnections(), c.onlySecond);
        op->Pins()[0].m_link = &wire;
        // Zero means no complaint. The output is still unwired here, so it does not count against
        // the operator.
        EXPECT_EQ(op->CheckConnections(), 0);
    }
    // One-input operators use the base rule: an unwired visible input is an error.
    CDisplayNOTGate notGate;
    notGate.PlaceAt({0, 0});
    EXPECT_EQ(notGate.CheckConnections(), 28931);
}

TEST(LogicMathOperators, InputCountPropertyLimitsAndRefusals)
{
    RecordingReporter reporter;
    CDisplayORGate gate;
    gate.PlaceAt({0, 0});
    // Seven is above the limit of six and is reported as 28697, the first id expected below.
    EXPECT_EQ(gate.ApplyInputCountValue(7), PropertyApplyResult::invalid);
    // The fraction is cut off, not rounded: 4.9 gives 4 inputs and reports nothing.
    EXPECT_EQ(gate.ApplyInputCountValue(4.9), PropertyApplyResult::changed);
    EXPECT_EQ(gate.GetInputCount(), 4);
    CDisplayANDGate other;
    gate.Pins()[1].m_link = &other;
    // A wired input blocks the change from 4 to 3 even though its index, 1, is below the new
    // count. This is the second report, 28698.
    EXPECT_EQ(gate.ApplyInputCountValue(3), PropertyApplyResult::invalid);
    EXPECT_EQ(gate.GetInputCount(), 4);
    EXPECT_EQ(reporter.ids, (std::vector<int>{28697, 28698}));

    CDisplayXORGate fixed;
    fixed.PlaceAt({0, 0});
    // A class with a fixed count refuses through the return value and keeps its two inputs.
    EXPECT_FALSE(fixed.SetInputCount(3));
    EXPECT_EQ(fixed.GetInputCount(), 2);
}

TEST(LogicMathOperators, FactoryCreatesEveryClassWithTheHeaderInputCount)
{
    // Several tests make this call in one process, in whatever order they run, so registering
    // again must do no harm.
    RegisterAllOperators();
    for (const ClassCase& c : kClasses) {
        DisplayObjectCreateArgs args;
        args.origin = {5, 5};
        // Editable classes are asked for 5, which differs from their default of 2, so a factory
        // that ignored the header would fail. Fixed classes get the count they already have.
        args.inputs = c.editable ? 5 : c.inputs;
        auto obj = CreateDisplayObject(c.code, args);
        ASSERT_NE(obj, nullptr) << c.code;
        EXPECT_EQ(obj->GetTypeId(), c.code);
        EXPECT_EQ(obj->GetTypeName(), c.name);
        EXPECT_EQ(obj->GetInputCount(), static_cast<int>(args.inputs)) << c.code;
        ASSERT_NE(obj->ToDisplayOperation(), nullptr);
    }
    // An insert command leaves the count to the class: 2 inputs.
    EXPECT_EQ(CreateDisplayObject(8288, DisplayObjectCreateArgs{})->GetInputCount(), 2);
    // Fixed-count classes ignore the header's count.
    DisplayObjectCreateArgs five;
    five.inputs = 5;
    EXPECT_EQ(CreateDisplayObject(8292, five)->GetInputCount(), 2);
}

TEST(LogicMathOperators, FactoryRefusesInputCountsNoSoundFileHolds)
{
    RegisterAllOperators();
    // The seven codes whose input count is editable.
    for (int code : {8288, 8289, 8290, 8291, 8272, 8273, 8274}) {
        // 1 and 7 lie just outside the range of 2 to 6. The last value becomes 0 if one is added
        // to it in 32 bits, so the limit has to be applied before any arithmetic on the count.
        for (uint32_t inputs : {1u, 7u, 100000u, 0xFFFFFFFFu}) {
            DisplayObjectCreateArgs args;
            args.inputs = inputs;
            EXPECT_THROW(CreateDisplayObject(code, args), CArchiveException) << code << " " << inputs;
        }
    }
}

// The operator fields every logic and math operator stores: initial output value, name, flipped.
TEST(LogicMathOperators, SerializedFieldsGoldenBytesAndRoundTrip)
{
    struct Case
    {
        std::function<std::unique_ptr<CDisplayPlainOperator>()> make;
        float initial;
        std::string name;
        bool flipped;
    };
    // The rows cover an empty name, a 300-character name that a one-byte length could not
    // describe, and both states of the flag. The floats are exactly representable, so they compare
    // equal after the round trip.
    const std::vector<Case> cases = {
        {Make<CDisplayANDGate>(), 0.0f, "Gate 1", false},
        {Make<CDisplayRSFlipFlop>(), 1.0f, "Latch", true},
        {Make<CDisplayAbsoluteValue>(), 0.0f, "", true},
        {Make<CDisplayNaturalLog>(), -2.5f, std::string(300, 'n'), false},
    };
    for (const Case& c : cases) {
        auto op = c.make();
        SCOPED_TRACE(op->GetTypeName());
        op->PlaceAt({0, 0});
        op->SetName(c.name);
        op->InitialValues()[0] = c.initial;
        op->SetFlipped(c.flipped);

        CArchive out;
        // Set before serializing, because the stored fields depend on the file version.
        out.SetObjectSchema(212);
        op->Serialize(out);
        ByteBuilder expected;
        // The flag takes a whole 32-bit word: the second row is 1.0, "Latch" and then 1.
        expected.f32(c.initial).counted32(c.name).u32(c.flipped ? 1 : 0);
        EXPECT_EQ(out.Buffer(), expected.bytes());

        auto back = c.make();
        back->PlaceAt({0, 0});
        // Reads the hand-built bytes rather than the writer's output, so a mistake shared by
        // writer and reader cannot hide.
        CArchive in(expected.bytes());
        in.SetObjectSchema(212);
        back->Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(back->GetName(), c.name);
        EXPECT_EQ(back->InitialValues(), std::vector<float>{c.initial});
        EXPECT_EQ(back->IsFlipped(), c.flipped);
    }
}

TEST(LogicMathOperators, FilesBeforeVersion197HoldNoFlippedField)
{
    ByteBuilder bytes;
    bytes.f32(1.0f).counted32("Old").u32(0x1747); // the marker that follows the body
    CDisplayRSFlipFlop ff;
    ff.PlaceAt({0, 0});
    CArchive in(bytes.bytes());
    in.SetObjectSchema(196);
    ff.Serialize(in);
    // The marker's four bytes must be left unread. A reader that expected the flag would consume
    // them and take the nonzero marker for a flipped operator.
    EXPECT_EQ(in.Remaining(), 4u);
    EXPECT_EQ(ff.GetName(), "Old");
    EXPECT_TRUE(ff.GetInitialState());
    EXPECT_FALSE(ff.IsFlipped());
}

} // namespace
