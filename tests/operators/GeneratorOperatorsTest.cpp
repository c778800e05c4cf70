/*
 * Checks the signal generators, type codes 8448 to 8454, from their property dialog and stored
 * bytes to the values they give in a running schema. ApplyNumbers plays the dialog,
 * CreateSimObject turns the entered fields into an execution block, and Reset and Step make that
 * block produce values. The fields are two floats and a seed, whose meaning depends on the type:
 * time and amplitude, frequency and amplitude, bounds, or mean and variance. The last test runs a
 * generator inside a processed document on a clock set by hand.
 */
#include "operators/GeneratorOperators.h"
#include "operators/MathOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/ManualClockSource.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/EditController.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecFunctionGenerators.h"
#include "simulation/ExecRandomGenerators.h"
#include "simulation/ExecSchema.h"
#include "support/ByteBuilder.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the operator through the factory with default arguments, since generators need neither a
// channel nor an input count. An unknown code gives null.
std::unique_ptr<CDisplayOperation> Create(int code)
{
    RegisterAllOperators();
    auto object = CreateDisplayObject(code, {});
    if (!object)
        return nullptr;
    auto op = std::unique_ptr<CDisplayOperation>(object.release()->ToDisplayOperation());
    op->PlaceAt({100, 100});
    return op;
}

// Fills in the named numbers and applies the whole dialog at once. The list is built anew from the
// operator on each call, so a value refused earlier doesn't linger.
PropertyApplyResult ApplyNumbers(CDisplayOperation& op,
                                 const std::vector<std::pair<std::string, double>>& values)
{
    PropertyList list = op.BuildProperties();
    for (const auto& [label, value] : values)
        if (CObjectProperty* control = FindProperty(list, label))
            control->ToObjPropEditNum()->SetValue(value);
    // Marks every control, as OK does in a dialog, so untouched fields are applied again with the
    // values they already had.
    for (auto& control : list)
        control->SetApplied(true);
    return op.ApplyProperties(list);
}

// Ties each type code to its name, its listing and the execution block it creates. Generators take
// no inputs, have one output on the right, and report zero for memory, version and help.
TEST(GeneratorOperators, RowsListingsAndBlocks)
{
    struct Row
    {
        int code;
        const char* name;
        uint16_t block;
        // Also gives the expected line count. The two random generators have four lines, because
        // the seed follows their two parameters.
        std::vector<std::string> listing;
    } rows[] = {
        {8448,
         "Impulse Function Generator",
         ExecType::kGenImpulse,
         {"Object name: ", "Activation time (sec):  0", "Amplitude:  1"}},
        {8449,
         "Step Function Generator",
         ExecType::kGenStep,
         {"Object name: ", "Activation time (sec):  0", "Amplitude:  1"}},
        {8450,
         "Ramp Function Generator",
         ExecType::kGenRamp,
         {"Object name: ", "Activation time (sec):  0", "Rate (unit/sec):  1"}},
        {8451,
         "Sine Wave Generator",
         ExecType::kGenSin,
         {"Object name: ", "Frequency (Hz):  0.1", "Amplitude:  1"}},
        {8452,
         "Cosine Wave Generator",
         ExecType::kGenCos,
         {"Object name: ", "Frequency (Hz):  0.1", "Amplitude:  1"}},
        {8453,
         "Random Number (Uniform) Generator",
         ExecType::kRndUniform,
         {"Object name: ", "Minimum value:  0", "Maximum value:  1", "Seed (0 - use clock):  777"}},
        {8454,
         "Random Number (Normal) Generator",
         ExecType::kRndNormal,
         {"Object name: ", "Mean:  0", "Variance:  1", "Seed (0 - use clock):  777"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto op = Create(row.code);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetTypeName(), row.name);
        EXPECT_EQ(op->GetMemorySize(), 0);
        EXPECT_EQ(op->GetRequiredVersion(), 0);
        EXPECT_EQ(op->GetHelpContextId(), 0);
        EXPECT_TRUE(op->IsGenerator());
        EXPECT_TRUE(op->IsSignalSource());
        EXPECT_EQ(op->GetInputCount(), 0);
        ASSERT_EQ(op->GetOutputCount(), 1);
        EXPECT_EQ(op->Pins()[0].m_side, SIDE_RIGHT);
        EXPECT_EQ(op->GetPropertyListing(), row.listing);
        EXPECT_EQ(op->GetListingLineCount(), static_cast<int>(row.listing.size()));
        auto block = op->CreateSimObject();
        // Fatal, because the lines below use the block.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetTypeCode(), row.block);
        EXPECT_EQ(block->GetInputCount(), 0u);
        RecordingDrawContext dc;
        op->Draw(dc, {0, 0}, false, 0);
        EXPECT_FALSE(dc.LinesStartingWith("DrawText").empty());
        // Requires a size of at least 10 for each font used. The search starts at 9, just past the
        // opening quote of SetFont ", and finds the closing quote; two characters further on the
        // size begins.
        for (const std::string& font : dc.LinesStartingWith("SetFont"))
            EXPECT_GE(std::stoi(font.substr(font.find('"', 9) + 2)), 10) << font;
    }
    // The normal generator comes only from files: no insert command makes it.
    EXPECT_EQ(CEditController::InsertTypeCode(805), 8453);
    // Tries each command from 700 to 815, both included, so a new menu entry for the normal
    // generator in that range would fail here.
    for (int command = 700; command <= 815; ++command)
        EXPECT_NE(CEditController::InsertTypeCode(command), 8454);
}

// Follows values typed in the dialog into the execution blocks, once for a generator of time and
// once for a random one.
TEST(GeneratorOperators, ParametersReachTheBlocks)
{
    auto step = Create(8449);
    ApplyNumbers(*step, {{"Activation time (sec)", 2.0}, {"Amplitude", 5.0}});
    auto block = step->CreateSimObject();
    // The cast is not checked at run time; it relies on the step generator's block being of this
    // class.
    const auto* generator = static_cast<CExecTimeFunctionGenerator*>(block.get());
    EXPECT_EQ(generator->GetFirstParameter(), 2.0f);
    EXPECT_EQ(generator->GetSecondParameter(), 5.0f);

    auto uniform = Create(8453);
    ApplyNumbers(*uniform, {{"Minimum value", -3.0}, {"Maximum value", 3.0}, {"Seed (0 - use clock)", 42}});
    auto uniformBlock = uniform->CreateSimObject();
    const auto& random = static_cast<CExecRndUniform*>(uniformBlock.get())->GetRandom();
    EXPECT_EQ(random.GetMinimum(), -3.0);
    EXPECT_EQ(random.GetMaximum(), 3.0);
    // A second random source with the same bounds and seed gives the expected sequence. The seed
    // must not be 0 here, since that asks for the clock and would make the two differ.
    CUniformRandom reference(-3.0, 3.0, 42);
    // The block has to be reset before it is read: its output then holds the first number of the
    // sequence, rounded to float.
    uniformBlock->Reset(0);
    EXPECT_EQ(uniformBlock->GetOutputValue(0), static_cast<float>(reference.Next()));
}

// Shows what survives a refusal. A reversed range loses both bounds but keeps the seed, while a
// negative variance leaves the new mean in place.
TEST(GeneratorOperators, ApplyRefusesReversedRangeAndNegativeVarianceAndClampsSeeds)
{
    RecordingReporter reporter;
    auto uniform = Create(8453);
    EXPECT_EQ(
        ApplyNumbers(*uniform, {{"Minimum value", 5.0}, {"Maximum value", 0.0}, {"Seed (0 - use clock)", 9}}),
        PropertyApplyResult::invalid);
    EXPECT_EQ(reporter.ids, std::vector<int>{28691});
    auto* generator = static_cast<CDisplayGenerator*>(uniform.get());
    EXPECT_EQ(generator->GetFields().first, 0.0f); // neither bound is stored
    EXPECT_EQ(generator->GetFields().second, 1.0f);
    EXPECT_EQ(generator->GetFields().seed, 9); // the seed is

    auto normal = Create(8454);
    EXPECT_EQ(ApplyNumbers(*normal, {{"Mean", 10.0}, {"Variance", -4.0}}), PropertyApplyResult::invalid);
    // The reporter collects over the whole test, so the first refusal's id is still at the front.
    EXPECT_EQ(reporter.ids, (std::vector<int>{28691, 28703}));
    // Must stay a reference: the loop below changes the generator and reads the new seed through
    // it, which a copy would not show.
    const auto& fields = static_cast<CDisplayGenerator*>(normal.get())->GetFields();
    EXPECT_EQ(fields.first, 10.0f);
    EXPECT_EQ(fields.second, 1.0f);

    // Seeds are whole numbers kept in the signed 32-bit range; a float would lose those above 2^24.
    const std::pair<double, int32_t> seeds[] = {{16777217.0, 16777217},
                                                {2147483647.0, 2147483647},
                                                {9e18, INT32_MAX},
                                                {-9e18, INT32_MIN},
                                                {-5.7, -5}};
    // 16777217 is 2^24 + 1, the first whole number a float can't hold, so it shows that the seed
    // never passes through one. Values beyond 32 bits stop at the nearest limit, and -5.7 loses
    // its fraction toward zero and becomes -5.
    for (const auto& [typed, stored] : seeds) {
        ApplyNumbers(*normal, {{"Seed (0 - use clock)", typed}});
        EXPECT_EQ(fields.seed, stored) << typed;
    }
}

// Fixes the stored order: the output's initial value, name, mirror flag, input type, the two
// parameters and, for random generators, the seed. Changing this order would make existing files
// unreadable.
TEST(GeneratorOperators, StoredFormGoldenBytesAndEverySeedIsSafe)
{
    auto uniform = Create(8453);
    auto* generator = static_cast<CDisplayGenerator*>(uniform.get());
    // INT32_MIN is the hardest seed: negating it overflows, so it has to survive both storing and
    // use.
    generator->SetFields({.first = -1.0f, .second = 2.0f, .seed = INT32_MIN});
    const auto bytes =
        ByteBuilder().f32(0).counted32("").u32(0).u32(1).f32(-1.0f).f32(2.0f).i32(INT32_MIN).bytes();
    CArchive out;
    // The version must be set before Serialize, on writing as on reading, because it decides which
    // fields the record has.
    out.SetObjectSchema(212);
    uniform->Serialize(out);
    EXPECT_EQ(out.Buffer(), bytes);

    // Read back with the voltage input type, which is kept and written again.
    auto back = Create(8453);
    auto voltage = bytes;
    // Steps over three four-byte items, the initial value, the name's count and the mirror flag,
    // to the low byte of the input type, turning 1 into 0. A name with characters in it would
    // shift this offset.
    voltage[4 + 4 + 4] = 0;
    CArchive in(voltage);
    in.SetObjectSchema(212);
    back->Serialize(in);
    // Shows that the reader took the whole record and left nothing for the next object to trip
    // over.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(static_cast<CDisplayGenerator*>(back.get())->GetInputType(), CDisplayGenerator::kVoltageInput);
    EXPECT_EQ(static_cast<CDisplayGenerator*>(back.get())->GetFields().seed, INT32_MIN);
    CArchive again;
    again.SetObjectSchema(212);
    back->Serialize(again);
    EXPECT_EQ(again.Buffer(), voltage);
    // The seed that has no 32-bit absolute value makes a working generator.
    auto block = back->CreateSimObject();
    // The value is drawn in the reset, so this is where the extreme seed is put to work; the
    // result must lie in the range from -1 up to but not including 2.
    block->Reset(0);
    const float v = block->GetOutputValue(0);
    EXPECT_GE(v, -1.0f);
    EXPECT_LT(v, 2.0f);

    auto step = Create(8449);
    CArchive stepOut;
    stepOut.SetObjectSchema(212);
    step->Serialize(stepOut);
    // A step generator writes no seed: its record ends after the two parameters, here the defaults
    // 0 and 1.
    EXPECT_EQ(stepOut.Buffer(), ByteBuilder().f32(0).counted32("").u32(0).u32(1).f32(0).f32(1).bytes());
}

// Adds an ordinary operator first, so the answer must come from the kind of object and not from
// the document merely holding something.
TEST(GeneratorOperators, DocumentKnowsWhetherItHoldsAGenerator)
{
    CSchemaDoc doc;
    EXPECT_FALSE(doc.HasGenerators());
    doc.AddObject(Create(8224));
    EXPECT_FALSE(doc.HasGenerators());
    doc.AddObject(Create(8452));
    EXPECT_TRUE(doc.HasGenerators());
}

// Runs a step generator through an absolute value block, scan by scan, and compares the outputs.
TEST(GeneratorOperators, ProcessedSchemaRunsTheGeneratorFromItsStart)
{
    RegisterAllOperators();
    CManualClockSource clock{28'799'500}; // the run crosses the clock's wrap
    // Put in place before the schema is processed, so that the start time and the scans come from
    // the same clock.
    CScopedClockSource scoped{clock};
    CRecordingMessageSink sink;
    CSchemaDoc doc;
    auto* step = AddPlacedOperator<CDisplayGenStep>(doc, CPoint{20, 20});
    // The negative amplitude shows that the signal really passes through the second operator: -5
    // goes in and 5 comes out.
    step->SetFields({.first = 0.25f, .second = -5.0f});
    auto* abs = AddPlacedOperator<CDisplayAbsoluteValue>(doc, CPoint{200, 20});
    ConnectOperators(doc, *step, 0, *abs, 0);
    // Processing creates the execution schema and the blocks, so it must succeed before either is
    // fetched below.
    ASSERT_TRUE(doc.ProcessSchema(nullptr));
    CExecSchema& image = *doc.GetExecSchema();
    // Fixes the scan length at 100 ms, so the step at 0.25 s falls between the second scan and the
    // third.
    image.Image().loopTimeMs = 100;
    std::vector<float> seen;
    for (int scan = 0; scan < 5; ++scan) {
        image.Step();
        seen.push_back(abs->GetExecBlock()->GetOutputValue(0));
    }
    // Scans at 0.1, 0.2, 0.3, ... s after the start (the start itself steps once at 0).
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.0f, 5.0f, 5.0f, 5.0f}));
}

} // namespace
