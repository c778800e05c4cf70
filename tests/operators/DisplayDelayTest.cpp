/*
 * Checks the delay operator, one class that serves both analog and digital signals, with its
 * signal kind held as data. The kind comes from the constructor, from the factory arguments or
 * from a stored body, and it has to reach the name and both pins. The delay multiple is limited to
 * 1 to 100 when typed or converted from seconds, but SetDelayMultiple takes values outside that
 * range, so the memory size has to cope with them. Stored bodies are compared byte by byte, and
 * reading depends on the schema number being set on the archive before Serialize.
 */
#include "operators/DisplayDelay.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "support/ByteBuilder.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(DisplayDelay, KindsPinsAndControllerNumbers)
{
    // Both kinds share type id 8304, so the name and the signal type of the pins are what tells
    // them apart.
    for (uint16_t type : {SIGNAL_ANALOG, SIGNAL_DIGITAL}) {
        CDisplayDelay delay(type);
        delay.PlaceAt({100, 100});
        SCOPED_TRACE(type);
        EXPECT_EQ(delay.GetTypeId(), 8304);
        EXPECT_EQ(delay.GetTypeName(), type == SIGNAL_ANALOG ? "Analog Delay" : "Digital Delay");
        EXPECT_EQ(delay.GetInputCount(), 1);
        EXPECT_EQ(delay.GetOutputCount(), 1);
        EXPECT_FALSE(delay.AreInputsEditable());
        EXPECT_EQ(delay.GetOutlineKind(), OutlineKind::rectangle);
        EXPECT_EQ(delay.GetRequiredVersion(), 100);
        EXPECT_EQ(delay.GetHelpContextId(), 140);
        EXPECT_EQ(delay.GetListingLineCount(), 3);
        EXPECT_EQ(delay.GetRotationMode(), 0);
        EXPECT_EQ(delay.GetDelayMultiple(), 1.0f);
        EXPECT_EQ(delay.GetMemorySize(), 5);

        // Drawn reversed: the input stands on the right, the output on the left, both mid-height.
        const CRect& b = delay.Bounds();
        const PinRecord& in = delay.Pins()[0];
        const PinRecord& out = delay.Pins()[1];
        EXPECT_EQ(in.m_direction, PIN_INPUT);
        EXPECT_EQ(in.m_side, SIDE_RIGHT);
        EXPECT_EQ(in.Point(), (CPoint{b.right - 3, b.top + b.Height() / 2}));
        EXPECT_EQ(out.m_direction, PIN_OUTPUT);
        EXPECT_EQ(out.m_side, SIDE_LEFT);
        EXPECT_EQ(out.Point(), (CPoint{b.left + 2, b.top + b.Height() / 2}));
        EXPECT_EQ(out.m_pinIndex, 1u);
        EXPECT_EQ(in.m_signalType, type);
        EXPECT_EQ(out.m_signalType, type);

        // Mirroring swaps the sides and back.
        delay.RotatePins();
        EXPECT_EQ(delay.Pins()[0].m_side, SIDE_LEFT);
        EXPECT_EQ(delay.Pins()[1].m_side, SIDE_RIGHT);
        delay.RotatePins();
        EXPECT_EQ(delay.Pins()[0].m_side, SIDE_RIGHT);
    }
}

TEST(DisplayDelay, TheFactoryMakesTheKindAsked)
{
    RegisterAllOperators();
    for (uint16_t type : {SIGNAL_ANALOG, SIGNAL_DIGITAL}) {
        DisplayObjectCreateArgs args;
        // The kind travels in the creation arguments because the type code is the same for both.
        args.pinKind = type;
        const auto object = CreateDisplayObject(CDisplayDelay::kTypeCode, args);
        const auto* delay = dynamic_cast<const CDisplayDelay*>(object.get());
        ASSERT_NE(delay, nullptr);
        EXPECT_EQ(delay->Pins()[0].m_signalType, type);
        EXPECT_EQ(delay->Pins()[1].m_signalType, type);
    }
}

TEST(DisplayDelay, DelayMultiplePropertyRule)
{
    struct Case
    {
        double entered;
        int result;
        float stored;
    };
    // The fraction is dropped before the limits apply: 100.9 becomes 100 and passes, 0.5 becomes 0
    // and is refused, and 3.99 becomes the 3 already held, so nothing changes. Result 0 means
    // unchanged, 1 changed and 2 invalid; the last leaves 3 in place and reports 28718.
    const std::vector<Case> cases = {
        {100.9, 1, 100.0f}, {7.0, 1, 7.0f},
        {1.0, 1, 1.0f},     {0.5, 2, 3.0f},
        {101.0, 2, 3.0f},   {-1.0, 2, 3.0f},
        {1e12, 2, 3.0f},    {std::numeric_limits<double>::quiet_NaN(), 2, 3.0f},
        {3.99, 0, 3.0f}, // unchanged
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        CDisplayDelay delay(SIGNAL_ANALOG);
        delay.SetDelayMultiple(3.0f);
        EXPECT_EQ(static_cast<int>(delay.ApplyDelayMultiple(c.entered)), c.result) << c.entered;
        EXPECT_EQ(delay.GetDelayMultiple(), c.stored) << c.entered;
        EXPECT_EQ(reporter.ids, c.result == 2 ? std::vector<int>{28718} : std::vector<int>{}) << c.entered;
    }
}

TEST(DisplayDelay, MemorySizeIsDefinedForAnyStoredMultiple)
{
    struct Case
    {
        float multiple;
        int memory;
    };
    // The size is 3 plus twice the whole part of the multiple: 1 gives 5, 2.9 counts as 2 and
    // gives 7, and 100 gives 203. Values too large for an int end at its limits, and NaN counts as
    // 0, which leaves 3.
    const std::vector<Case> cases = {
        {1.0f, 5},
        {100.0f, 203},
        {2.9f, 7},
        {1e30f, std::numeric_limits<int>::max()},
        {-1e30f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 3},
    };
    for (const Case& c : cases) {
        CDisplayDelay delay(SIGNAL_DIGITAL);
        delay.SetDelayMultiple(c.multiple);
        EXPECT_EQ(delay.GetMemorySize(), c.memory) << c.multiple;
    }
}

TEST(DisplayDelay, SerializedFieldsGoldenBytesAndRoundTrip)
{
    struct Case
    {
        uint16_t type;
        float initial;
        float multiple;
        bool flipped;
        std::string name;
    };
    const std::vector<Case> cases = {
        {SIGNAL_ANALOG, 12.5f, 4.0f, false, "Dead time"},
        {SIGNAL_DIGITAL, 1.0f, 100.0f, true, "D"},
    };
    for (const Case& c : cases) {
        CDisplayDelay delay(c.type);
        delay.PlaceAt({0, 0});
        delay.InitialValues()[0] = c.initial;
        delay.SetDelayMultiple(c.multiple);
        delay.SetFlipped(c.flipped);
        delay.SetName(c.name);

        CArchive out;
        out.SetObjectSchema(212);
        delay.Serialize(out);
        ByteBuilder expected;
        // The kind stands before the multiple, after the initial value, the counted name and the
        // flipped flag shared with other operators.
        expected.f32(c.initial).counted32(c.name).u32(c.flipped ? 1 : 0).u32(c.type).f32(c.multiple);
        EXPECT_EQ(out.Buffer(), expected.bytes()) << c.name;

        // The reader constructs delays without a kind; the stored type sets it and both pins.
        CDisplayDelay back(0);
        back.PlaceAt({0, 0});
        CArchive in(expected.bytes());
        in.SetObjectSchema(212);
        back.Serialize(in);
        // A load that stopped early would leave bytes behind, even if the fields checked below
        // happened to match.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(back.GetPinSignalType(), c.type);
        EXPECT_EQ(back.Pins()[0].m_signalType, c.type);
        EXPECT_EQ(back.Pins()[1].m_signalType, c.type);
        EXPECT_EQ(back.GetDelayMultiple(), c.multiple);
        EXPECT_EQ(back.InitialValues(), std::vector<float>{c.initial});
        EXPECT_EQ(back.GetName(), c.name);
        EXPECT_EQ(back.IsFlipped(), c.flipped);

        // Storing the loaded delay again has to give the same bytes, which also covers state that
        // the getters above do not show.
        CArchive again;
        again.SetObjectSchema(212);
        back.Serialize(again);
        EXPECT_EQ(again.Buffer(), expected.bytes());
    }
}

TEST(DisplayDelay, OlderFilesAndDamagedFields)
{
    // Version 196: no flipped field between the name and the delay's own fields.
    {
        ByteBuilder bytes;
        bytes.f32(0.0f).counted32("old").u32(SIGNAL_DIGITAL).f32(2.0f);
        CDisplayDelay delay(0);
        delay.PlaceAt({0, 0});
        CArchive in(bytes.bytes());
        // The schema number tells the reader that the flag is absent. Read as 212, the signal type
        // would be taken for the flipped flag, and the fields after it would shift.
        in.SetObjectSchema(196);
        delay.Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(delay.IsDigital());
        EXPECT_EQ(delay.GetDelayMultiple(), 2.0f);
        EXPECT_FALSE(delay.IsFlipped());
    }
    // A pin signal type that is neither analog nor digital, or a body cut short, is a damaged file.
    for (uint32_t type : {0u, 1u, 0x30u, 0x1010u}) {
        // The rest of this body is complete, so the signal type is the reason for the exception.
        // Even 0 is refused, although the constructor accepts it for a delay whose kind is still
        // to be loaded.
        ByteBuilder bytes;
        bytes.f32(0.0f).counted32("x").u32(0).u32(type).f32(1.0f);
        CDisplayDelay delay(0);
        delay.PlaceAt({0, 0});
        CArchive in(bytes.bytes());
        in.SetObjectSchema(212);
        EXPECT_THROW(delay.Serialize(in), CArchiveException) << type;
    }
    {
        // The kind is valid here and the body ends where the multiple should start, so the
        // exception comes from running out of data.
        ByteBuilder bytes;
        bytes.f32(0.0f).counted32("x").u32(0).u32(SIGNAL_ANALOG);
        CDisplayDelay delay(0);
        delay.PlaceAt({0, 0});
        CArchive in(bytes.bytes());
        in.SetObjectSchema(212);
        EXPECT_THROW(delay.Serialize(in), CArchiveException);
    }
}

TEST(DisplayDelay, SecondsOfOldFilesBecomeLoopSamples)
{
    struct Case
    {
        float seconds;
        uint32_t loopMs;
        float scans;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The count is seconds times 1000 divided by the loop time, cut to a whole number and held
    // within 1 to 100. For example, 1 s at 250 ms gives 4, and 20 s at 100 ms gives 200, which is
    // held to 100.
    const std::vector<Case> cases = {
        {0.05f, 100, 1.0f},    // half a sample rounds up to the smallest delay
        {20.0f, 100, 100.0f},  // 200 samples keep to the largest
        {0.7f, 100, 7.0f},     // single-precision arithmetic, not 6.999...
        {0.3f, 100, 3.0f},     //
        {1.0f, 250, 4.0f},     //
        {1.0f, 300, 3.0f},     // 3.33 truncates
        {5000.0f, 10, 100.0f}, // 500,000 samples saturate instead of wrapping to a negative count
        {-5.0f, 100, 1.0f},    //
        {nan, 100, 1.0f},      //
        {2.0f, 0, 1.0f},       // no loop time: nothing to divide by, one sample
    };
    for (const Case& c : cases) {
        CDisplayDelay delay(SIGNAL_ANALOG);
        // Before the conversion the multiple holds seconds. Converting must happen once per delay:
        // 0.7 s at 100 ms becomes 7 samples, and a second pass would read those as 7 s and make
        // 70.
        delay.SetDelayMultiple(c.seconds);
        delay.ConvertDelayFromSeconds(c.loopMs);
        EXPECT_EQ(delay.GetDelayMultiple(), c.scans) << c.seconds << " s at " << c.loopMs << " ms";
    }
}

TEST(DisplayDelay, CopyTakesTheMultipleAndKind)
{
    CDisplayDelay source(SIGNAL_DIGITAL);
    source.PlaceAt({30, 40});
    source.SetDelayMultiple(42.0f);
    source.SetName("copy me");
    // The target starts with the other kind and is not placed, so its kind and bounds can match
    // the source just by being copied.
    CDisplayDelay copy(SIGNAL_ANALOG);
    // Passing the source as its base class shows that the delay's own multiple and kind are copied
    // even when the caller knows it as a plain operation.
    const CDisplayOperation& asOperation = source;
    copy.CopyFrom(asOperation);
    EXPECT_EQ(copy.GetDelayMultiple(), 42.0f);
    EXPECT_TRUE(copy.IsDigital());
    EXPECT_EQ(copy.GetName(), "copy me");
    EXPECT_EQ(copy.Bounds(), source.Bounds());
}

TEST(DisplayDelay, FactoryCreatesADelayWhoseKindTheBodySupplies)
{
    RegisterAllOperators();
    DisplayObjectCreateArgs args;
    // No pin kind is given here, so the delay starts with signal type 0 and waits for a stored
    // body to set it, while the multiple already has its default of 1.
    args.inputs = 1;
    auto obj = CreateDisplayObject(8304, args);
    ASSERT_NE(obj, nullptr);
    auto* delay = dynamic_cast<CDisplayDelay*>(obj.get());
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->GetPinSignalType(), 0);
    EXPECT_EQ(delay->GetDelayMultiple(), 1.0f);
}

} // namespace
