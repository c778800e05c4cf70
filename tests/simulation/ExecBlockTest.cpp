/*
 * Checks executable blocks one at a time, without a surrounding program: the shared base
 * behaviour, the factory's registrations, then logic, arithmetic and delay blocks. BlockRig owns a
 * block and the cells that feed it; a test sets inputs, runs one step and compares output 0,
 * mostly from tables of cases. Blocks with memory, the flip-flop and the delay, are stepped
 * repeatedly in one rig, where the order of the steps and an earlier Reset decide the result.
 * Stream tests write a block to bytes, compare these with a hand-built sequence and read them into
 * a second block.
 */
#include "platform/Archive.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A finite value just below the largest float. The tables keep it apart from infinity: division by
// zero and logarithms without a result give this one, while real overflow gives infinity.
constexpr float kMax = 3.3999999521e38f;

// Records what its outputs held when Step ran.
class CRecordingBlock final : public CExecBlock
{
public:
    CRecordingBlock(uint32_t inputs, uint32_t outputs) : CExecBlock(0x7F01, inputs, outputs) {}
    // Reads the block's own outputs rather than computing them, so a test can tell whether Reset
    // filled them before it called Step.
    void Step(uint32_t) override
    {
        seen.clear();
        for (uint32_t i = 0; i < GetOutputCount(); ++i)
            seen.push_back(GetOutputValue(i));
    }
    std::vector<float> seen;
};

// Drives one block's inputs from cells owned by the test; std::nullopt leaves an input unconnected.
struct BlockRig
{
    // The cell count comes from the block member, so block must stay declared before cells. The
    // vector is not resized afterwards, which keeps the linked cell addresses valid.
    explicit BlockRig(std::unique_ptr<CExecBlock> b) : block(std::move(b)), cells(block->GetInputCount()) {}
    void Set(const std::vector<std::optional<float>>& values)
    {
        // Inputs beyond the given values keep their earlier links; more values than the block has
        // inputs would index past the cells.
        for (uint32_t i = 0; i < values.size(); ++i) {
            if (values[i]) {
                cells[i].store(*values[i]);
                block->ConnectInput(&cells[i], i);
            } else {
                block->ConnectInput(nullptr, i);
            }
        }
    }
    float StepWith(const std::vector<std::optional<float>>& values)
    {
        Set(values);
        // There is no Reset here, so a block's memory carries over from one call to the next.
        // Tests that need a defined start call Reset themselves.
        block->Step(0);
        return block->GetOutputValue(0);
    }
    std::unique_ptr<CExecBlock> block;
    std::vector<ExecValueCell> cells;
};

std::vector<uint8_t> WriteBlock(const CExecBlock& block, uint16_t controllerVersion)
{
    CArchive ar;
    block.Write(ar, 212, controllerVersion);
    return ar.TakeBuffer();
}

// Plain equality would fail on an expected NaN and would let -0.0 pass for 0.0; this accepts the
// first and tells the second pair apart.
bool SameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}
} // namespace

TEST(ExecBlockBase, NewBlockIsUnconnectedAndZero)
{
    CRecordingBlock block(3, 2);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(block.GetInputLink(i), nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(block.GetOutputValue(i), 0.0f);
        EXPECT_EQ(block.GetInitialValue(i), 0.0f);
    }
    EXPECT_TRUE(block.UsesCell(nullptr)); // some input is unconnected
}

TEST(ExecBlockBase, ResetCopiesInitialValuesBeforeStep)
{
    CRecordingBlock block(0, 2);
    block.SetInitialValue(4.5f, 0);
    block.SetInitialValue(-2.0f, 1);
    block.SetInitialValue(9.0f, 2); // no such output: ignored
    block.Reset(0);
    EXPECT_EQ(block.seen, (std::vector<float>{4.5f, -2.0f}));
}

TEST(ExecBlockBase, CellQueries)
{
    CRecordingBlock a(0, 2);
    CRecordingBlock b(2, 1);
    CRecordingBlock sink(1, 0);
    // Only input 0 gets a link. Input 1 stays unconnected, which is why b also answers true for a
    // null cell below.
    b.ConnectInput(a.GetOutputCell(1), 0);
    b.ConnectInput(a.GetOutputCell(0), 7); // beyond the inputs: ignored

    EXPECT_TRUE(b.UsesCell(a.GetOutputCell(1)));
    EXPECT_FALSE(b.UsesCell(a.GetOutputCell(0)));
    EXPECT_TRUE(b.UsesCell(nullptr));
    // FindOutput gives the index of an output cell, or -1 for a foreign or null cell. UsesCell
    // looks at the inputs instead, so the two answer differently for null.
    EXPECT_EQ(a.FindOutput(a.GetOutputCell(1)), 1);
    EXPECT_EQ(a.FindOutput(b.GetOutputCell(0)), -1);
    EXPECT_EQ(sink.FindOutput(a.GetOutputCell(0)), -1);
    EXPECT_EQ(a.FindOutput(nullptr), -1);
    EXPECT_TRUE(a.OwnsCell(a.GetOutputCell(0)));
    EXPECT_FALSE(b.OwnsCell(a.GetOutputCell(0)));
}

TEST(ExecBlockBase, VersionedCountRule)
{
    // The limiter's rule: 3 links in full, 1 below controller 174 or from a producer up to 194.
    struct Case
    {
        uint16_t producer, controller;
        // With producer 0 the controller version decides: 173 gives 1 and 174 gives 3. With any
        // other producer here the controller is ignored: 195 gives 3 even with controller 100, and
        // 150 gives 1 even with 30000.
        uint32_t expected;
    } cases[] = {{0, 173, 1}, {0, 174, 3}, {150, 30000, 1}, {194, 30000, 1}, {195, 100, 3}, {212, 100, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CExecBlock::VersionedCount(c.producer, c.controller, 3, 1, 174, 194), c.expected)
            << c.producer << "/" << c.controller;
}

TEST(ExecBlockBase, ShiftTimeStampAcrossTheWrap)
{
    // A pause from 28,799,000 to 500 lasted 1,500 ms.
    struct Case
    {
        // The clock wraps at 28,800,000, so the pause is 1,000 ms before the wrap and 500 after
        // it. A stamp of 28,799,800 plus 1,500 is 28,801,300, which wraps to 1,300; 28,798,000
        // stays below the limit and becomes 28,799,500.
        uint32_t stamp, expected;
    } cases[] = {{28'798'000, 28'799'500}, {28'799'800, 1'300}, {100, 1'600}};
    for (const auto& c : cases)
        EXPECT_EQ(CExecBlock::ShiftTimeStamp(c.stamp, 28'799'000, 500), c.expected) << c.stamp;
    // A pause of no length leaves even a stamp equal to the limit as it is, instead of folding it
    // to 0.
    EXPECT_EQ(CExecBlock::ShiftTimeStamp(28'800'000, 10, 10), 28'800'000u);
}

TEST(ExecBlockBase, StreamFormIsTheInitialValues)
{
    CRecordingBlock block(1, 2);
    block.SetInitialValue(1.5f, 0);
    block.SetInitialValue(-0.0f, 1);
    const auto bytes = WriteBlock(block, 30000);
    // Neither links nor counts are in the stream, so the reading block must be built with the same
    // number of outputs.
    EXPECT_EQ(bytes, ByteBuilder().f32(1.5f).f32(-0.0f).bytes());

    CRecordingBlock back(1, 2);
    CArchive in(bytes);
    back.Read(in, 0, 30000);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetInitialValue(0), 1.5f);
    EXPECT_EQ(back.GetOutputValue(0), 1.5f); // also copied into the output
    // Equality cannot tell -0.0 from 0.0, so the sign bit is checked on its own.
    EXPECT_TRUE(std::signbit(back.GetOutputValue(1)));
}

TEST(ExecBlockFactory, CreatesRegisteredTypesWithTheirCounts)
{
    CExecBlockFactory factory;
    RegisterAllExecBlocks(factory);

    struct Case
    {
        uint16_t type;
        // The stored count is what the factory is given, and inputs is what the block ends up
        // with. They differ for types with a fixed number of inputs: 4196 is given 5 and has 1,
        // 4197 is given 0 and has 2, 4184 is given 9 and has 1.
        uint32_t storedInputs, inputs, outputs;
    } cases[] = {
        {4192, 4, 4, 1}, {4193, 2, 2, 1}, {4194, 6, 6, 1}, {4195, 3, 3, 1}, {4196, 5, 1, 1}, {4197, 0, 2, 1},
        {4198, 2, 2, 1}, {4199, 2, 2, 1}, {4176, 5, 5, 1}, {4177, 3, 3, 1}, {4178, 2, 2, 1}, {4179, 2, 2, 1},
        {4180, 2, 2, 1}, {4181, 1, 1, 1}, {4182, 1, 1, 1}, {4184, 9, 1, 1}, {4208, 1, 1, 1},
    };
    for (const auto& c : cases) {
        auto block = factory.Create(c.type, c.storedInputs);
        // Stops the test here on an empty pointer, since the checks below dereference the block.
        ASSERT_TRUE(block) << c.type;
        EXPECT_EQ(block->GetTypeCode(), c.type);
        EXPECT_EQ(block->GetInputCount(), c.inputs) << c.type;
        EXPECT_EQ(block->GetOutputCount(), c.outputs) << c.type;
        EXPECT_EQ(block->GetStoredInputCount(0, 100), c.inputs) << c.type;
    }
    // An unregistered type gives an empty pointer, not a substitute block.
    EXPECT_FALSE(factory.Create(6144, 1));
    EXPECT_FALSE(factory.IsRegistered(6144));
    for (uint16_t type : {ExecType::kNetBroadcast, ExecType::kNetReceiver, ExecType::kConstant, ExecType::kAM,
                          ExecType::kRemoteConstant, ExecType::kRemoteAMButton})
        EXPECT_TRUE(factory.IsRegistered(type)) << type;
    // The one registration also brings the hardware family with the probe placeholder.
    EXPECT_TRUE(factory.IsRegistered(ExecType::kAnalogInput));
    EXPECT_TRUE(factory.IsRegistered(ExecType::kProbe));
}

TEST(ExecLogicBlocks, GatesTable)
{
    using V = std::vector<std::optional<float>>;
    // A connected 0.0 and a missing link are different inputs: AND skips the missing one but turns
    // off for the zero.
    const std::optional<float> off = 0.0f, on = 1.0f, none = std::nullopt;
    struct Case
    {
        const char* what;
        // A plain function pointer, so each case builds a fresh block and no state passes between
        // cases. The lambdas name the base pointer type because the conversion needs exactly this
        // return type.
        std::unique_ptr<CExecBlock> (*make)();
        V inputs;
        float expected;
    };
    auto andGate = [] { return std::unique_ptr<CExecBlock>(new CExecANDGate(4)); };
    auto orGate = [] { return std::unique_ptr<CExecBlock>(new CExecORGate(4)); };
    auto nandGate = [] { return std::unique_ptr<CExecBlock>(new CExecNANDGate(3)); };
    auto norGate = [] { return std::unique_ptr<CExecBlock>(new CExecNORGate(3)); };
    auto notGate = [] { return std::unique_ptr<CExecBlock>(new CExecNOTGate); };
    auto xorGate = [] { return std::unique_ptr<CExecBlock>(new CExecXORGate); };
    auto xnorGate = [] { return std::unique_ptr<CExecBlock>(new CExecXNORGate); };
    // An input is on when it is neither zero nor NaN, so 0.5, -3.0 and 1e-30 are on and -0.0 is
    // off. Gates with nothing connected give the result of an empty operation: 1 for AND and NOR,
    // 0 for OR and NAND. XOR compares on and off, not values, so 1.0 and 2.0 give 0.
    const Case cases[] = {
        {"AND two on, two unconnected", andGate, {on, on, none, none}, 1.0f},
        {"AND nothing connected", andGate, {none, none, none, none}, 1.0f},
        {"AND one off", andGate, {on, off, on, on}, 0.0f},
        {"AND 0.5 is on", andGate, {0.5f, -3.0f, none, none}, 1.0f},
        {"AND -0.0 is off", andGate, {on, -0.0f, none, none}, 0.0f},
        {"AND NaN is off", andGate, {on, kNaN, none, none}, 0.0f},
        {"OR nothing connected", orGate, {none, none, none, none}, 0.0f},
        {"OR one on", orGate, {off, none, 1e-30f, off}, 1.0f},
        {"OR NaN is off", orGate, {kNaN, off, none, none}, 0.0f},
        {"NAND nothing connected", nandGate, {none, none, none}, 0.0f},
        {"NAND all on", nandGate, {on, on, on}, 0.0f},
        {"NAND one off", nandGate, {on, off, none}, 1.0f},
        {"NOR nothing connected", norGate, {none, none, none}, 1.0f},
        {"NOR one on", norGate, {off, on, none}, 0.0f},
        {"NOT off", notGate, {off}, 1.0f},
        {"NOT NaN", notGate, {kNaN}, 1.0f},
        {"NOT -inf", notGate, {-kInf}, 0.0f},
        {"NOT unconnected", notGate, {none}, 1.0f},
        {"XOR on off", xorGate, {on, off}, 1.0f},
        {"XOR on on", xorGate, {on, 2.0f}, 0.0f},
        {"XOR off NaN", xorGate, {off, kNaN}, 0.0f},
        {"XNOR off off", xnorGate, {off, -0.0f}, 1.0f},
        {"XNOR on off", xnorGate, {on, off}, 0.0f},
    };
    for (const auto& c : cases) {
        BlockRig rig(c.make());
        const float out = rig.StepWith(c.inputs);
        EXPECT_TRUE(SameFloat(out, c.expected)) << c.what << ": " << out;
    }
}

TEST(ExecLogicBlocks, FlipFlopSetResetAndToggle)
{
    const float on = 1.0f, off = 0.0f;
    struct Scan
    {
        float reset, set, expected;
    };
    // From initial value 0.0: set, then both (toggling on every scan), then reset alone.
    const Scan scans[] = {{off, on, 1.0f},  {on, on, 0.0f},  {on, on, 1.0f},   {on, on, 0.0f},
                          {off, off, 0.0f}, {off, on, 1.0f}, {off, off, 1.0f}, {on, off, 0.0f}};
    BlockRig rig(std::make_unique<CExecRSFlipFlop>());
    rig.Set({off, off});
    rig.block->Reset(0);
    for (const auto& s : scans)
        EXPECT_EQ(rig.StepWith({s.reset, s.set}), s.expected) << s.reset << "," << s.set;

    // Reset takes the initial value (and its state) without a step.
    BlockRig held(std::make_unique<CExecRSFlipFlop>());
    held.block->SetInitialValue(1.0f, 0);
    held.Set({on, on});
    held.block->Reset(0);
    // Both inputs are on, so a step inside Reset would have toggled the output to 0 already.
    EXPECT_EQ(held.block->GetOutputValue(0), 1.0f);
    EXPECT_EQ(held.StepWith({on, on}), 0.0f); // toggles from the initial state
}

TEST(ExecMathBlocks, ArithmeticTable)
{
    using V = std::vector<std::optional<float>>;
    const std::optional<float> none = std::nullopt;
    struct Case
    {
        const char* what;
        std::unique_ptr<CExecBlock> (*make)();
        V inputs;
        float expected;
    };
    auto add3 = [] { return std::unique_ptr<CExecBlock>(new CExecAddition(3)); };
    // An unconnected first input counts as 0, so the remaining inputs are still subtracted: 0 - 4
    // = -4.
    auto sub3 = [] { return std::unique_ptr<CExecBlock>(new CExecSubtraction(3)); };
    // The product is also held in a wider format: 2^100 times 2^100 is 2^200, beyond a float, but
    // the factor 2^-100 brings it back to 2^100. With nothing connected the result is 1.
    auto mul3 = [] { return std::unique_ptr<CExecBlock>(new CExecMultiplication(3)); };
    // A divisor that is zero, NaN or unconnected gives a limit value whose sign follows the
    // dividend alone: plus if it is above zero, otherwise minus, so 0/0 and NaN/0 are negative and
    // 5/-0 is positive. A quotient that is merely too large, such as 1e38/1e-10, becomes infinity.
    auto div = [] { return std::unique_ptr<CExecBlock>(new CExecDivision); };
    // A negative base with exponent 0.5 or -0.5 gives 0, while 1.5 reaches the power function's
    // domain error and gives NaN. A NaN base gives 0, not NaN.
    auto pow = [] { return std::unique_ptr<CExecBlock>(new CExecPower); };
    auto exp = [] { return std::unique_ptr<CExecBlock>(new CExecExponential); };
    // Zero, negative and NaN inputs all give the negative limit value instead of minus infinity or
    // NaN.
    auto ln = [] { return std::unique_ptr<CExecBlock>(new CExecNaturalLog); };
    auto abs = [] { return std::unique_ptr<CExecBlock>(new CExecAbsoluteValue); };
    const Case cases[] = {
        {"add", add3, {1.5f, none, 2.25f}, 3.75f},
        {"add nothing", add3, {none, none, none}, 0.0f},
        {"add overflow", add3, {3.0e38f, 3.0e38f, none}, kInf},
        {"add negative overflow", add3, {-3.0e38f, -3.0e38f, -1.0f}, -kInf},
        // In extended precision the intermediate sum does not overflow before it comes back.
        {"add extended intermediate", add3, {3.0e38f, 3.0e38f, -3.0e38f}, 3.0e38f},
        {"add NaN", add3, {kNaN, 1.0f, none}, kNaN},
        {"sub", sub3, {10.0f, 3.0f, 2.0f}, 5.0f},
        {"sub first unconnected", sub3, {none, 4.0f, none}, -4.0f},
        {"mul", mul3, {2.0f, -3.0f, 0.5f}, -3.0f},
        {"mul nothing", mul3, {none, none, none}, 1.0f},
        {"mul overflow", mul3, {1e30f, 1e30f, none}, kInf},
        {"mul extended intermediate", mul3, {0x1p100f, 0x1p100f, 0x1p-100f}, 0x1p100f},
        {"div", div, {5.0f, 2.0f}, 2.5f},
        {"div 5/0", div, {5.0f, 0.0f}, kMax},
        {"div -5/0", div, {-5.0f, 0.0f}, -kMax},
        {"div 0/0", div, {0.0f, 0.0f}, -kMax},
        {"div 5/-0", div, {5.0f, -0.0f}, kMax},
        {"div 5/NaN", div, {5.0f, kNaN}, kMax},
        {"div NaN/0", div, {kNaN, 0.0f}, -kMax},
        {"div unconnected divisor", div, {1.0f, none}, kMax},
        {"div overflow", div, {1e38f, 1e-10f}, kInf},
        {"pow 0^2", pow, {0.0f, 2.0f}, 0.0f},
        {"pow (-8)^0.5", pow, {-8.0f, 0.5f}, 0.0f},
        {"pow (-8)^-0.5", pow, {-8.0f, -0.5f}, 0.0f},
        {"pow (-2)^2", pow, {-2.0f, 2.0f}, 4.0f},
        {"pow 2^-1", pow, {2.0f, -1.0f}, 0.5f},
        {"pow (-8)^1.5 domain", pow, {-8.0f, 1.5f}, kNaN},
        {"pow NaN base", pow, {kNaN, 2.0f}, 0.0f},
        {"pow overflow", pow, {10.0f, 39.0f}, kInf},
        {"exp 0", exp, {0.0f}, 1.0f},
        {"exp 1", exp, {1.0f}, 2.7182817459106445f},
        {"exp -inf", exp, {-kInf}, 0.0f},
        {"exp 100", exp, {100.0f}, kInf},
        {"ln 1", ln, {1.0f}, 0.0f},
        {"ln 0", ln, {0.0f}, -kMax},
        {"ln -1", ln, {-1.0f}, -kMax},
        {"ln NaN", ln, {kNaN}, -kMax},
        {"abs -2", abs, {-2.0f}, 2.0f},
        {"abs 3", abs, {3.0f}, 3.0f},
        {"abs -inf", abs, {-kInf}, kInf},
    };
    for (const auto& c : cases) {
        BlockRig rig(c.make());
        const float out = rig.StepWith(c.inputs);
        EXPECT_TRUE(SameFloat(out, c.expected)) << c.what << ": " << out;
    }
    BlockRig ln10(std::make_unique<CExecNaturalLog>());
    EXPECT_NEAR(ln10.StepWith({10.0f}), 2.302585f, 1e-6f);
    BlockRig exp2(std::make_unique<CExecExponential>());
    EXPECT_NEAR(exp2.StepWith({-2.0f}), 0.1353353f, 1e-7f);
}

TEST(ExecDelayBlock, DelaysBySamples)
{
    BlockRig rig(std::make_unique<CExecDelay>(2));
    rig.Set({7.0f});
    rig.block->SetInitialValue(-1.0f, 0);
    // Reset also samples the input, here 7.0, while the output shows the initial value until the
    // first step.
    rig.block->Reset(0);
    EXPECT_EQ(rig.block->GetOutputValue(0), -1.0f);
    std::vector<float> outputs;
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        outputs.push_back(rig.StepWith({x}));
    // With a delay of two, the first step looks back to before the restart and gives 0, the second
    // finds the 7.0 sampled by Reset, and the third and fourth give the inputs of the first two
    // steps.
    EXPECT_EQ(outputs, (std::vector<float>{0.0f, 7.0f, 1.0f, 2.0f}));

    // A restart empties the history.
    rig.Set({9.0f});
    rig.block->Reset(0);
    // The 3.0 and 4.0 of the earlier run must not come out here; 0 shows that they are gone.
    EXPECT_EQ(rig.StepWith({5.0f}), 0.0f);
    EXPECT_EQ(rig.StepWith({6.0f}), 9.0f);

    BlockRig passThrough(std::make_unique<CExecDelay>(0));
    passThrough.Set({1.0f});
    passThrough.block->Reset(0);
    // With no delay the input of a step comes out in that same step.
    EXPECT_EQ(passThrough.StepWith({4.0f}), 4.0f);
}

TEST(ExecDelayBlock, LoopCutShortensOnceAndNeverBelowZero)
{
    CExecDelay delay(3);
    delay.CutLoop();
    // The second cut has no effect while the first is still marked, so 3 samples become 2, not 1.
    delay.CutLoop();
    EXPECT_EQ(delay.GetDelaySamples(), 2);
    EXPECT_TRUE(delay.IsShortened());
    // Clears only the mark and does not give the sample back: the next cut goes from 2 to 1, where
    // a restored count of 3 would end at 2.
    delay.ClearLoopCut();
    delay.CutLoop();
    EXPECT_EQ(delay.GetDelaySamples(), 1);

    CExecDelay none(0);
    none.CutLoop();
    EXPECT_EQ(none.GetDelaySamples(), 0);
}

TEST(ExecDelayBlock, StreamFormHoldsTheSampleCount)
{
    CExecDelay delay(17);
    delay.SetInitialValue(2.0f, 0);
    const auto bytes = WriteBlock(delay, 30000);
    // The sample count follows the base block's initial value as 16 bits, six bytes in all.
    EXPECT_EQ(bytes, ByteBuilder().f32(2.0f).u16(17).bytes());
    // Built without a count, so the 17 checked below can only have come from the stream.
    CExecDelay back;
    CArchive in(bytes);
    back.Read(in, 0, 30000);
    EXPECT_EQ(back.GetDelaySamples(), 17);
    EXPECT_EQ(back.GetInitialValue(0), 2.0f);
}
