/*
 * Checks the operators that stand for controller hardware, such as inputs, outputs, relays and
 * displays, and three system blocks beside them. Create builds them from a type and channel code;
 * Store and Load pass them through an archive at a chosen file version. The tests compare stored
 * bytes, upgrade old records and pins, apply property entries, and check the parameters given to
 * the execution blocks. Stored bytes also serve as a snapshot to show that a refused entry changed
 * nothing.
 */
#include "operators/DisplayHardwareDisplays.h"
#include "operators/DisplayHardwareSystem.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "simulation/ExecHardwareDisplays.h"
#include "simulation/ExecHardwareSystem.h"
#include "simulation/ExecHardwareTerminals.h"
#include "support/ByteBuilder.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The channel code's low byte is the position counted from zero, so 0x602 is named "Analog Input
// 3". With -1 the class settles its own channel: the alphanumeric display, for example, ends up
// with 0xA01.
std::unique_ptr<CDisplayOperation> Create(int typeCode, int16_t channel)
{
    RegisterAllOperators();
    DisplayObjectCreateArgs args;
    args.channelCode = channel;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    if (!object || object->ToDisplayOperation() == nullptr)
        return nullptr;
    auto op = std::unique_ptr<CDisplayOperation>(object.release()->ToDisplayOperation());
    op->PlaceAt({100, 100});
    return op;
}

// Writes in format 212, the current one in these tests. Byte vectors from two calls can be
// compared to find a change in any stored field.
std::vector<uint8_t> Store(CDisplayOperation& op)
{
    CArchive out;
    out.SetObjectSchema(212);
    op.Serialize(out);
    return out.Buffer();
}

// Reads a record as a file of the given version would hold it. Bytes left over mean that the
// reader took fewer fields than that version has; the opposite case, reading too far, throws.
void Load(CDisplayOperation& op, const std::vector<uint8_t>& bytes, uint32_t version)
{
    CArchive in(bytes);
    in.SetObjectSchema(version);
    op.Serialize(in);
    EXPECT_TRUE(in.AtEnd()) << "bytes left over";
}

// Gives null for another class, so tests can use it to check a type as well as to reach its
// members.
template <class T> T* As(const std::unique_ptr<CDisplayOperation>& op)
{
    return dynamic_cast<T*>(op.get());
}

TEST(HardwareOperators, ClassTable)
{
    // One row of expected facts per class. A single side is enough, because the pins of each
    // operator here all lie on the same side.
    struct Case
    {
        int type;
        int16_t channel;
        const char* typeName;
        const char* name;
        int inputs, outputs;
        uint16_t side; // of the pins
        // In pin order, and the only place that tells the inputs apart: the bargraph has
        // reference, value and blinking, while the alphanumeric display has its digital enable
        // input before the analog one.
        std::vector<uint16_t> signals;
        int memory;
        uint16_t version;
        int help;
        int lines;
    };
    // The names show how channel codes are counted: 0x407 is "Digital Input 8" and 0x204 is
    // "Output Relay 5". Bargraph and numeric displays start without a name, and the alphanumeric
    // one with "Message".
    const std::vector<Case> cases = {
        {8208, 0x600, "Analog Input", "Analog Input 1", 0, 1, SIDE_RIGHT, {SIGNAL_ANALOG}, 100, 100, 105, 3},
        {8210,
         0x407,
         "Digital Input",
         "Digital Input 8",
         0,
         1,
         SIDE_RIGHT,
         {SIGNAL_DIGITAL},
         19,
         100,
         143,
         3},
        {8211,
         0x301,
         "Universal Digital Input",
         "Univ. Digital Input 2",
         0,
         1,
         SIDE_RIGHT,
         {SIGNAL_DIGITAL},
         19,
         100,
         221,
         3},
        {8209, 0x701, "Analog Output", "Analog Output 2", 1, 0, SIDE_LEFT, {SIGNAL_ANALOG}, 12, 100, 106, 4},
        {8212,
         0x500,
         "Digital Output",
         "Digital Output 1",
         1,
         0,
         SIDE_LEFT,
         {SIGNAL_DIGITAL},
         18,
         100,
         144,
         3},
        {8213, 0x204, "Relay", "Output Relay 5", 1, 0, SIDE_LEFT, {SIGNAL_DIGITAL}, 20, 100, 193, 3},
        {8215,
         0x801,
         "Bargraph Display",
         "",
         3,
         0,
         SIDE_LEFT,
         {SIGNAL_ANALOG, SIGNAL_ANALOG, SIGNAL_DIGITAL},
         49,
         100,
         110,
         6},
        {8216,
         0x900,
         "Numeric Display",
         "",
         2,
         0,
         SIDE_BOTTOM,
         {SIGNAL_ANALOG, SIGNAL_DIGITAL},
         47,
         100,
         174,
         4},
        {8217,
         -1,
         "Alpha-Numeric Display",
         "Message",
         2,
         0,
         SIDE_BOTTOM,
         {SIGNAL_DIGITAL, SIGNAL_ANALOG},
         80,
         104,
         103,
         13},
        {8704, -1, "Sound Block", "", 1, 0, SIDE_LEFT, {SIGNAL_DIGITAL}, 3, 115, 0, 1},
        {8219, -1, "Loop-Time Block", "", 0, 1, SIDE_RIGHT, {SIGNAL_ANALOG}, 2, 170, 0, 1},
        {8220, -1, "Controller Reset Counter", "", 0, 1, SIDE_RIGHT, {SIGNAL_ANALOG}, 100, 119, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto op = Create(c.type, c.channel);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetTypeId(), c.type);
        EXPECT_EQ(op->GetTypeName(), c.typeName);
        EXPECT_EQ(op->GetName(), c.name);
        EXPECT_EQ(op->GetInputCount(), c.inputs);
        EXPECT_EQ(op->GetOutputCount(), c.outputs);
        EXPECT_FALSE(op->AreInputsEditable());
        EXPECT_FALSE(op->AreOutputsEditable());
        EXPECT_EQ(op->GetMemorySize(), c.memory);
        EXPECT_EQ(op->GetRequiredVersion(), c.version);
        EXPECT_EQ(op->GetHelpContextId(), c.help);
        EXPECT_EQ(op->GetListingLineCount(), c.lines);
        EXPECT_EQ(op->GetOutlineKind(), OutlineKind::rectangle);
        // Stops before the loop if the count is wrong, as the loop indexes the pins by the length
        // of the expected list.
        ASSERT_EQ(op->Pins().size(), c.signals.size());
        for (size_t i = 0; i < c.signals.size(); ++i) {
            EXPECT_EQ(op->Pins()[i].m_signalType, c.signals[i]) << "pin " << i;
            EXPECT_EQ(op->Pins()[i].m_side, c.side) << "pin " << i;
            EXPECT_EQ(op->Pins()[i].m_direction, static_cast<int>(i) < c.inputs ? PIN_INPUT : PIN_OUTPUT);
        }
        // The sound, loop time and reset counter blocks are not hardware operators and have no
        // channel; the other rows must be.
        EXPECT_EQ(dynamic_cast<CDisplayHardware*>(op.get()) != nullptr,
                  c.type != 8704 && c.type != 8219 && c.type != 8220);
        // Only the listing's own lines are printed.
        EXPECT_EQ(static_cast<int>(op->GetPropertyListing().size()), c.lines);
    }
}

// Pins at the fractions of their side the displays use.
TEST(HardwareOperators, DisplayPinPlaces)
{
    auto bargraph = Create(8215, 0x800);
    const CRect b = bargraph->Bounds();
    // Three pins divide the side into quarters. Multiplying before dividing matters for the
    // rounding: with a height of 90 the third pin is at 270 / 4 = 67, whereas three times 90 / 4
    // would give 66.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bargraph->Pins()[i].m_y, b.top + b.Height() * (i + 1) / 4) << i;

    auto alpha = Create(8217, -1);
    const CRect a = alpha->Bounds();
    // Two pins on the bottom edge divide the width into thirds in the same way.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(alpha->Pins()[i].m_x, a.left + a.Width() * (i + 1) / 3) << i;
}

// Golden bytes of each class's stored fields and the round trip back.
TEST(HardwareOperators, StoredFieldsGoldenAndRoundTrip)
{
    struct Case
    {
        const char* what;
        int type;
        int16_t channel;
        // Moves the fields away from their defaults, so a field that is not stored or not read
        // back shows up.
        std::function<void(CDisplayOperation&)> set;
        ByteBuilder expected;
    };
    std::vector<Case> cases;
    // An operator with an output starts its record with that output's initial value. The name,
    // mirror flag, channel code and the two scaling values follow.
    cases.push_back(
        {"analog input", 8208, 0x602,
         [](CDisplayOperation& op) {
             auto& hw = dynamic_cast<CDisplayHardware&>(op);
             hw.SetScaling(-10.0f, 250.0f);
             hw.InitialValues()[0] = 4.0f;
         },
         ByteBuilder().f32(4.0f).counted32("Analog Input 3").u32(0).u32(0x602).f32(-10.0f).f32(250.0f)});
    cases.push_back(
        {"digital input", 8210, 0x400,
         [](CDisplayOperation& op) {
             auto& hw = dynamic_cast<CDisplayHardware&>(op);
             // This one call accounts for both 1.0 values in the expected bytes: the output's
             // initial value at the front and the operator's own initial state after the channel.
             hw.SetInitialValue(1.0f);
             hw.SetHysteresis(2.5f);
         },
         ByteBuilder().f32(1.0f).counted32("Digital Input 1").u32(0).u32(0x400).f32(1.0f).f32(2.5f)});
    // With no output there is no leading value, so the initial value appears once, between the
    // channel and the scaling.
    cases.push_back(
        {"analog output", 8209, 0x700,
         [](CDisplayOperation& op) {
             auto& hw = dynamic_cast<CDisplayHardware&>(op);
             hw.SetInitialValue(12.5f);
             hw.SetScaling(0.0f, 50.0f);
         },
         ByteBuilder().counted32("Analog Output 1").u32(0).u32(0x700).f32(12.5f).f32(0.0f).f32(50.0f)});
    // Sets the mirror flag, the 1 right after the name, which the other cases leave at 0.
    cases.push_back({"relay", 8213, 0x203, [](CDisplayOperation& op) { op.SetFlipped(true); },
                     ByteBuilder().counted32("Output Relay 4").u32(1).u32(0x203).f32(0.0f).f32(0.0f)});
    // The setters run in another order than the fields are stored: scaling comes first in the
    // record, then alignment, then brightness.
    cases.push_back({"bargraph", 8215, 0x801,
                     [](CDisplayOperation& op) {
                         auto& g = dynamic_cast<CDisplayBargraph&>(op);
                         g.SetAlignment(2);
                         g.SetBrightness(7);
                         g.SetScaling(5.0f, 15.0f);
                     },
                     ByteBuilder().counted32("").u32(0).u32(0x801).f32(5.0f).f32(15.0f).u32(2).u32(7)});
    cases.push_back({"numeric", 8216, 0x902,
                     [](CDisplayOperation& op) {
                         auto& n = dynamic_cast<CDisplayNumeric&>(op);
                         n.SetDecimalPoint(3);
                         n.SetBrightness(15);
                         n.SetSamples(12);
                     },
                     ByteBuilder().counted32("").u32(0).u32(0x902).u32(3).u32(15).u32(12)});
    // Small fields, even the justification letter, take a full 32 bits in the record. The entry
    // time of 70000 doesn't fit in 16 bits, so it shows that the wide value is kept.
    cases.push_back({"alphanumeric", 8217, 0xA02,
                     [](CDisplayOperation& op) {
                         auto& a = dynamic_cast<CDisplayAlphaNumeric&>(op);
                         a.SetName("T=");
                         a.SetTrailingText("C");
                         a.SetDigits(1);
                         a.SetBrightness(3);
                         a.SetJustification('r');
                         a.SetPresentation(0x81);
                         a.SetRepeatCount(255);
                         a.SetEntryTimeMs(70000);
                         a.SetHoldTimeMs(100);
                         a.SetPriority(3);
                     },
                     ByteBuilder()
                         .counted32("T=")
                         .u32(0)
                         .u32(0xA02)
                         .counted32("C")
                         .u32(1)
                         .u32(3)
                         .u32('r')
                         .u32(0x81)
                         .u32(255)
                         .u32(70000)
                         .u32(100)
                         .u32(3)});
    // Without a channel the record ends after the mirror flag.
    cases.push_back({"loop time", 8219, -1, [](CDisplayOperation& op) { op.InitialValues()[0] = 0.25f; },
                     ByteBuilder().f32(0.25f).counted32("").u32(0)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = Create(c.type, c.channel);
        c.set(*op);
        EXPECT_EQ(Store(*op), c.expected.bytes());
        // Created without a channel, so the right code can only come from the bytes that are read.
        auto back = Create(c.type, -1);
        Load(*back, c.expected.bytes(), 212);
        // Storing again compares all stored fields at once, without needing a getter for each.
        EXPECT_EQ(Store(*back), c.expected.bytes());
        EXPECT_EQ(back->GetName(), op->GetName());
    }
}

// Fields that older files do not hold keep their defaults, and nothing more is read.
TEST(HardwareOperators, OldVersionsReadFewerFields)
{
    {
        // At version 100 a digital input has no mirror flag and a single float after the channel,
        // which is its hysteresis. The initial state then stays at 0.
        auto di = Create(8210, -1);
        Load(*di, ByteBuilder().f32(0.0f).counted32("Digital Input 2").u32(0x401).f32(3.0f).bytes(), 100);
        EXPECT_EQ(As<CDisplayHardware>(di)->GetInitialValue(), 0.0f);
        EXPECT_EQ(As<CDisplayHardware>(di)->GetHysteresis(), 3.0f);
        EXPECT_EQ(As<CDisplayHardware>(di)->GetChannelCode(), 0x401);
        auto di101 = Create(8210, -1);
        // From version 101 the initial state is stored ahead of the hysteresis, so the first of
        // the two floats now has the other meaning.
        Load(*di101, ByteBuilder().f32(0.0f).counted32("D").u32(0x401).f32(1.0f).f32(3.0f).bytes(), 101);
        EXPECT_EQ(As<CDisplayHardware>(di101)->GetInitialValue(), 1.0f);
    }
    {
        auto udi = Create(8211, -1);
        // The universal input differs from the digital one at the same version: its single float
        // is the initial state, and the hysteresis keeps its default.
        Load(*udi, ByteBuilder().f32(0.0f).counted32("U").u32(0x300).f32(1.0f).bytes(), 100);
        EXPECT_EQ(As<CDisplayHardware>(udi)->GetInitialValue(), 1.0f);
        EXPECT_EQ(As<CDisplayHardware>(udi)->GetHysteresis(), 0.0f);
    }
    {
        auto bar = Create(8215, -1);
        // Version 92 has no mirror flag and no alignment, so the number after the scaling must be
        // taken as the brightness and not as the alignment.
        Load(*bar, ByteBuilder().counted32("").u32(0x800).f32(0.0f).f32(10.0f).u32(12).bytes(), 92);
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetAlignment(), 0);
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetBrightness(), 12);
    }
    {
        auto num = Create(8216, -1);
        // The sample count came later than version 94. It falls back to 1, while the decimal point
        // and brightness are read.
        Load(*num, ByteBuilder().counted32("").u32(0x901).u32(2).u32(9).bytes(), 94);
        EXPECT_EQ(As<CDisplayNumeric>(num)->GetSamples(), 1);
        EXPECT_EQ(As<CDisplayNumeric>(num)->GetBrightness(), 9);
    }
    {
        auto alpha = Create(8217, -1);
        // At version 98 the record ends after the channel; the other settings keep their defaults,
        // such as 2 digits and a hold time of 5000 ms.
        Load(*alpha, ByteBuilder().counted32("Hello").u32(0xA00).bytes(), 98);
        auto* a = As<CDisplayAlphaNumeric>(alpha);
        EXPECT_EQ(a->GetName(), "Hello");
        EXPECT_EQ(a->GetChannelCode(), 0xA00);
        EXPECT_EQ(a->GetDigits(), 2u);
        EXPECT_EQ(a->GetHoldTimeMs(), 5000u);
    }
    {
        // A stored repeat count beyond the byte is held at 255; a truncated body is refused.
        auto alpha = Create(8217, -1);
        // Holds the record up to the repeat count. With the entry time, hold time and priority
        // added it is complete; without them it serves as the truncated record.
        const ByteBuilder body = ByteBuilder()
                                     .counted32("M")
                                     .u32(0)
                                     .u32(0xA01)
                                     .counted32("")
                                     .u32(2)
                                     .u32(10)
                                     .u32('p')
                                     .u32(0x80)
                                     .u32(300);
        Load(*alpha, ByteBuilder(body).u32(2000).u32(5000).u32(2).bytes(), 212);
        EXPECT_EQ(As<CDisplayAlphaNumeric>(alpha)->GetRepeatCount(), 255);
        CArchive in(body.bytes());
        in.SetObjectSchema(212);
        // The reader asks for the entry time after the last byte, so the archive throws instead of
        // filling in a value.
        EXPECT_THROW(alpha->Serialize(in), CArchiveException);
    }
}

// Old bargraphs had no reference input and old alphanumeric displays only the enable input: the
// pins move to their new places and the wires attached to them follow.
TEST(HardwareOperators, OldFilePinsFixedUpAfterLoad)
{
    {
        // Replaces the first two pins with the old layout, in which the value came first and
        // blinking second, and lets the fix-up put the reference input in front.
        auto bar = Create(8215, -1);
        const CRect b = bar->Bounds();
        CDisplaySignal valueWire({0, 0});
        // As an old file placed them: the value at 1/3, blinking at 2/3.
        const CPoint oldValue{b.left + 2, b.top + b.Height() / 3};
        const CPoint oldBlink{b.left + 2, b.top + 2 * b.Height() / 3};
        bar->Pins()[0] =
            PinRecord{&valueWire, oldValue.x, oldValue.y, 0, PIN_INPUT, SIGNAL_ANALOG, SIDE_LEFT};
        bar->Pins()[1] = PinRecord{nullptr, oldBlink.x, oldBlink.y, 1, PIN_INPUT, SIGNAL_DIGITAL, SIDE_LEFT};
        // The wire knows its end by a pin record that points back to the bargraph and holds the
        // same coordinates. Both sides must agree before the fix-up and again after it.
        valueWire.Pins() = {PinRecord{bar.get(), oldValue.x, oldValue.y}, PinRecord{nullptr, 0, oldValue.y}};
        bar->FixUpAfterLoad(92);
        ASSERT_EQ(bar->Pins().size(), 3u);
        // Read again after the fix-up, so the expected places don't assume that the bounds stayed
        // the same.
        const CRect nb = bar->Bounds();
        EXPECT_EQ(bar->Pins()[0].m_link, nullptr);
        EXPECT_EQ(bar->Pins()[0].m_signalType, SIGNAL_ANALOG);
        EXPECT_EQ(bar->Pins()[0].m_y, nb.top + nb.Height() / 4);
        // The wired value input has moved from index 0 to 1 and from a third of the height to half
        // of it; the new reference input at index 0 starts without a link.
        EXPECT_EQ(bar->Pins()[1].m_link, &valueWire);
        EXPECT_EQ(bar->Pins()[1].m_y, nb.top + nb.Height() / 2);
        EXPECT_EQ(bar->Pins()[2].m_y, nb.top + 3 * nb.Height() / 4);
        EXPECT_EQ(bar->Pins()[2].m_signalType, SIGNAL_DIGITAL);
        // If the wire's end did not move with the pin, the wire would be drawn to the old place.
        EXPECT_EQ(valueWire.Pins()[0].Point(), bar->Pins()[1].Point());
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(bar->Pins()[i].m_pinIndex, i);
        // A current file is left alone.
        const std::vector<PinRecord> now = bar->Pins();
        // The version decides whether pins are moved. A second shift would push the value input
        // along once more, so a current file must come through unchanged.
        bar->FixUpAfterLoad(212);
        EXPECT_EQ(bar->Pins(), now);
    }
    {
        auto alpha = Create(8217, -1);
        const CRect a = alpha->Bounds();
        CDisplaySignal enableWire({0, 0});
        // The old enable input sat in the middle of the bottom edge. The fix-up moves it to one
        // third and puts the unwired analog input at two thirds.
        const CPoint oldEnable{a.left + a.Width() / 2, a.bottom - 3};
        alpha->Pins()[0].SetPoint(oldEnable);
        alpha->Pins()[0].m_link = &enableWire;
        enableWire.Pins() = {PinRecord{alpha.get(), oldEnable.x, oldEnable.y},
                             PinRecord{nullptr, oldEnable.x, 500}};
        alpha->FixUpAfterLoad(98);
        ASSERT_EQ(alpha->Pins().size(), 2u);
        EXPECT_EQ(alpha->Pins()[0].m_x, a.left + a.Width() / 3);
        EXPECT_EQ(alpha->Pins()[1].m_x, a.left + 2 * a.Width() / 3);
        EXPECT_EQ(alpha->Pins()[1].m_signalType, SIGNAL_ANALOG);
        EXPECT_EQ(alpha->Pins()[1].m_link, nullptr);
        EXPECT_EQ(enableWire.Pins()[0].Point(), alpha->Pins()[0].Point());
    }
}

// Sets one numeric control and marks it applied. The label must exist and belong to a numeric
// field, because the result of the search is used without a check.
void ApplyNumber(PropertyList& list, const std::string& label, double value)
{
    auto* p = FindProperty(list, label)->ToObjPropEditNum();
    p->SetValue(value);
    p->SetApplied(true);
}

// Each rule refuses with its message, keeps the dialog open (2) and leaves the value as it was.
TEST(HardwareOperators, PropertyRulesRefuseWithTheirMessage)
{
    struct Case
    {
        int type;
        int16_t channel;
        const char* label;
        double value;
        int message;
    };
    // The values lie just outside their limits. Hysteresis goes up to 28800 s and hold time up to
    // 28800000 ms, which is the same eight hours; samples run from 1 to 50, digits from 0 to 20
    // and priority from 1 to 3. Too high a brightness has its own message in each display class.
    const std::vector<Case> cases = {
        {8210, 0x400, "Hysteresis (sec)", -0.5, 28702},
        {8210, 0x400, "Hysteresis (sec)", 28800.5, 28723},
        {8215, 0x800, "Brightness (0-15)", 16, 29442},
        {8216, 0x900, "Number of samples", 0, 28712},
        {8216, 0x900, "Number of samples", 51, 28712},
        {8216, 0x900, "Brightness (0-15)", 16, 29443},
        {8217, -1, "# sig. digits to display", 21, 28714},
        {8217, -1, "# sig. digits to display", -1, 28714},
        {8217, -1, "Entry time (msec)", -1, 28702},
        {8217, -1, "Hold time (msec)", 28800001, 28723},
        {8217, -1, "Priority (1-3)", 0, 28700},
        {8217, -1, "Priority (1-3)", 4, 28700},
        {8217, -1, "Brightness (0-15)", 16, 29444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.label << " " << c.value);
        RecordingReporter reporter;
        auto op = Create(c.type, c.channel);
        PropertyList list = op->BuildProperties();
        ApplyNumber(list, c.label, c.value);
        // Taken after the control is filled in but before it is applied, so any difference found
        // below comes from ApplyProperties.
        const std::vector<uint8_t> before = Store(*op);
        EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, std::vector<int>{c.message});
        EXPECT_EQ(Store(*op), before);
    }
}

TEST(HardwareOperators, PropertyValuesAccepted)
{
    RecordingReporter reporter;
    {
        auto di = Create(8210, 0x400);
        PropertyList list = di->BuildProperties();
        // Exactly the upper limit, which is still accepted; 28800.5 is refused in the table above.
        ApplyNumber(list, "Hysteresis (sec)", 28800);
        auto* state = FindProperty(list, "Initial state")->ToObjPropCombo();
        state->SetSelected(1);
        state->SetApplied(true);
        EXPECT_EQ(di->ApplyProperties(list), PropertyApplyResult::changed);
        EXPECT_EQ(As<CDisplayHardware>(di)->GetHysteresis(), 28800.0f);
        EXPECT_EQ(As<CDisplayHardware>(di)->GetInitialValue(), 1.0f);
        // The initial state is kept in two places, as a parameter and as the output's initial
        // value, and applying it has to update both.
        EXPECT_EQ(di->InitialValues()[0], 1.0f);
        EXPECT_EQ(di->ApplyProperties(list),
                  PropertyApplyResult::unchanged); // the same values again change nothing
    }
    {
        // A maximum below the minimum stores neither; a valid pair stores both.
        auto bar = Create(8215, 0x800);
        // Raises the minimum to 20, so that a maximum of 10 entered alone makes a reversed range.
        As<CDisplayBargraph>(bar)->SetScaling(20.0f, 100.0f);
        PropertyList list = bar->BuildProperties();
        ApplyNumber(list, "Maximum value", 10);
        EXPECT_EQ(bar->ApplyProperties(list), PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, std::vector<int>{28691});
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetZeroValue(), 20.0f);
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetSpanValue(), 100.0f);
        // The same list is used again, and it still holds the refused maximum of 10. Together with
        // the new minimum it makes the valid range 5 to 10.
        ApplyNumber(list, "Minimum value", 5);
        EXPECT_EQ(bar->ApplyProperties(list), PropertyApplyResult::changed);
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetZeroValue(), 5.0f);
        EXPECT_EQ(As<CDisplayBargraph>(bar)->GetSpanValue(), 10.0f);
    }
    {
        auto alpha = Create(8217, -1);
        PropertyList list = alpha->BuildProperties();
        // Unlike brightness, a repeat count that is too high is not refused but reduced to 255,
        // with the result still reported as a change.
        ApplyNumber(list, "Number repeat (0-255)", 300);
        ApplyNumber(list, "Entry time (msec)", 28800000);
        auto* line = FindProperty(list, "Target line")->ToObjPropCombo();
        // The combo works by index: the first line is channel 0xA00, while a new display starts on
        // 0xA01.
        line->SetSelected(0);
        line->SetApplied(true);
        EXPECT_EQ(alpha->ApplyProperties(list), PropertyApplyResult::changed);
        auto* a = As<CDisplayAlphaNumeric>(alpha);
        EXPECT_EQ(a->GetRepeatCount(), 255);
        EXPECT_EQ(a->GetEntryTimeMs(), 28800000u);
        EXPECT_EQ(a->GetChannelCode(), 0xA00);
    }
}

TEST(HardwareOperators, ConnectedPinsStayVisible)
{
    RecordingReporter reporter;
    auto bar = Create(8215, 0x800);
    CDisplaySignal wire({0, 0});
    // Links the blinking input and leaves the others free, so the two switches below meet
    // different conditions.
    bar->Pins()[2].m_link = &wire;
    PropertyList list = bar->BuildProperties();
    for (const char* label : {"Display reference input", "Display blinking input"}) {
        auto* p = FindProperty(list, label)->ToObjPropBool();
        p->SetValue(0);
        p->SetApplied(true);
    }
    // The unconnected reference pin hides; the connected blinking pin refuses with 28725.
    EXPECT_EQ(bar->ApplyProperties(list), PropertyApplyResult::invalid);
    EXPECT_EQ(reporter.ids, std::vector<int>{28725});
    // The pins are handled one by one: the refusal for the blinking input doesn't undo the hiding
    // of the reference input.
    EXPECT_FALSE(bar->Pins()[0].IsVisible());
    EXPECT_TRUE(bar->Pins()[2].IsVisible());
    const std::vector<std::string> listing = bar->GetPropertyListing();
    EXPECT_EQ(listing[4], "Display reference input:  No");
    EXPECT_EQ(listing[5], "Display blinking input:  Yes");
}

TEST(HardwareOperators, NumericDecimalPointsAndListing)
{
    struct Case
    {
        int16_t channel;
        uint8_t position;
        const char* text;
        size_t choices;
    };
    // The last choice means no decimal point, and its index depends on the channel. On 0x900 and
    // 0x901 the positions 1 to 4 follow a digit and 5 means none; on 0x902 there is one digit
    // fewer, so 4 already means none.
    const Case cases[] = {
        {0x900, 0, "Floating", 6},         {0x900, 4, "After digit 4", 6}, {0x901, 5, "No decimal point", 6},
        {0x902, 4, "No decimal point", 5}, {0x902, 3, "After digit 3", 5},
    };
    for (const Case& c : cases) {
        auto op = Create(8216, c.channel);
        auto* n = As<CDisplayNumeric>(op);
        n->SetDecimalPoint(c.position);
        EXPECT_EQ(n->GetPropertyListing()[0], std::string("Decimal point position: ") + c.text);
        EXPECT_EQ(n->DecimalPointChoices().size(), c.choices);
    }
    auto op = Create(8216, 0x900);
    As<CDisplayNumeric>(op)->SetSamples(10);
    // Memory grows by 3 for each sample after the first: 47 for one sample, as in the class table,
    // and 47 + 9 * 3 = 74 for ten.
    EXPECT_EQ(op->GetMemorySize(), 74);
}

TEST(HardwareOperators, BargraphNeedsItsValueInput)
{
    auto bar = Create(8215, 0x800);
    CDisplaySignal wire({0, 0});
    EXPECT_EQ(bar->CheckConnections(), 28931);
    // Linking the reference input doesn't help, because the required value input is pin 1.
    bar->Pins()[0].m_link = &wire;
    EXPECT_EQ(bar->CheckConnections(), 28931);
    bar->Pins()[1].m_link = &wire;
    // Only the missing-input fault is ruled out, since the blinking input is still free and the
    // test leaves open what that returns.
    EXPECT_NE(bar->CheckConnections(), 28931);
}

// Each operator hands its parameters to the execution block of its kind.
TEST(HardwareOperators, CreateSimObjectHandsTheParameters)
{
    // Creates the block and checks that the operator remembers the same one. The caller owns the
    // block and the operator merely points to it, so the pointer holds only as long as the
    // returned unique_ptr lives.
    auto take = [](CDisplayOperation& op) {
        std::unique_ptr<CExecBlock> block = op.CreateSimObject();
        EXPECT_EQ(op.GetExecBlock(), block.get());
        return block;
    };
    {
        auto ai = Create(8208, 0x601);
        As<CDisplayHardware>(ai)->SetScaling(-5.0f, 5.0f);
        auto block = take(*ai);
        auto* b = dynamic_cast<CExecAnalogInput*>(block.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetChannelCode(), 0x601);
        EXPECT_EQ(b->GetZeroValue(), -5.0f);
        EXPECT_EQ(b->GetSpanValue(), 5.0f);
    }
    {
        auto udi = Create(8211, 0x300);
        As<CDisplayHardware>(udi)->SetHysteresis(1.5f);
        auto block = take(*udi);
        // Universal digital inputs use the same block class as plain ones, so the type code below
        // is what tells them apart.
        auto* b = dynamic_cast<CExecDigitalInput*>(block.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetTypeCode(), ExecType::kUnivDigIn);
        EXPECT_EQ(b->GetHysteresis(), 1.5f);
    }
    {
        auto relay = Create(8213, 0x202);
        auto block = take(*relay);
        ASSERT_NE(dynamic_cast<CExecRelay*>(block.get()), nullptr);
        EXPECT_EQ(block->GetTypeCode(), ExecType::kRelay);
    }
    {
        auto num = Create(8216, 0x902);
        As<CDisplayNumeric>(num)->SetSamples(7);
        // On channel 0x902 position 4 is the choice for no decimal point; the operator passes it
        // on as it is.
        As<CDisplayNumeric>(num)->SetDecimalPoint(4);
        auto block = take(*num);
        auto* b = dynamic_cast<CExecNumeric*>(block.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetSampleWindow(), 7);
        EXPECT_EQ(b->GetFormat(), 4); // the block turns it into the controller's 5 at Reset
    }
    {
        auto alpha = Create(8217, -1);
        auto* a = As<CDisplayAlphaNumeric>(alpha);
        a->SetName("T=");
        a->SetTrailingText("C");
        a->SetHoldTimeMs(100000);
        auto block = take(*alpha);
        auto* b = dynamic_cast<CExecAlphaNumeric*>(block.get());
        ASSERT_NE(b, nullptr);
        // No channel was given to Create, so this is the display's default line.
        EXPECT_EQ(b->GetChannelCode(), 0xA01);
        // The operator's name doubles as the text shown before the value.
        EXPECT_EQ(b->GetLeadingText(), "T=");
        EXPECT_EQ(b->GetTrailingText(), "C");
        // The block's hold time stops at the 16-bit limit. Cutting 100000 down to 16 bits would
        // give 34464, a much shorter time.
        EXPECT_EQ(b->GetHoldTimeMs(), 65535); // held, not wrapped
    }
    for (int type : {8704, 8219, 8220}) {
        auto op = Create(type, -1);
        auto block = take(*op);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetTypeCode(), type == 8704   ? ExecType::kSound
                                        : type == 8219 ? ExecType::kLoopTime
                                                       : ExecType::kResetCounter);
    }
}

// Terminals write their number in a bottom strip (taller for relays); displays their place on top.
TEST(HardwareOperators, SymbolTexts)
{
    // Describes the label strip by its text, its height and the edge of the body it lies against.
    struct Case
    {
        int type;
        int16_t channel;
        const char* text;
        int strip;
        bool top;
    };
    const Case cases[] = {
        {8208, 0x602, "3", 12, false}, {8213, 0x200, "1", 16, false},  {8215, 0x800, "L", 16, true},
        {8215, 0x801, "R", 16, true},  {8216, 0x901, "BOT", 12, true}, {8216, 0x902, "RIGHT", 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto op = Create(c.type, c.channel);
        RecordingDrawContext dc;
        // The second argument is an origin that is subtracted from the drawn coordinates, which is
        // why 100 and 50 are taken off the expected rectangle.
        op->DrawExtras(dc, {100, 50});
        const CRect body = op->OutlineRect();
        // A top strip starts at the body's top edge, and a bottom strip starts its own height
        // above the bottom edge. For a body ending at y = 150 and a strip of 12, that is 150 - 50
        // - 12 = 88, down to 100.
        const int top = c.top ? body.top - 50 : body.bottom - 50 - c.strip;
        const std::string rect = "[" + std::to_string(body.left - 100) + "," + std::to_string(top) + "," +
                                 std::to_string(body.right - 100) + "," + std::to_string(top + c.strip) + "]";
        // The numeric display also names its inputs at their pins (after the strip).
        const std::vector<std::string> texts = dc.LinesStartingWith("DrawText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "DrawText \"" + std::string(c.text) + "\" " + rect + " center");
        // The strip's text must be drawn first, as the check above looks at the front. The numeric
        // display then adds one text for each of its two inputs, which makes three.
        EXPECT_EQ(texts.size(), c.type == 8216 ? 3u : 1u);
    }
}

} // namespace
