/*
 * Follows the high/low alarm, the threshold and the six two-input comparators from creation to
 * simulation. Operators come from one helper that registers the types first, and are then checked
 * for table data and pins, for property edits and the text listing, for their stored bytes, and
 * for the simulation block they create. Expected values are written out by hand, so a changed
 * default, field order or message id shows up as a failure here. Operators are placed before their
 * geometry is read, and edits reach them only when the filled property list is applied.
 */
#include "operators/ComparatorOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecComparisonBlocks.h"
#include "support/ByteBuilder.h"
#include "support/OperatorTestSupport.h"
#include "support/PropertyEdits.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CDisplayOperation> Make(int code)
{
    // Registering on each call lets any test run alone and in any order, so registering the same
    // types again has to stay harmless.
    RegisterComparatorOperators();
    return MakeOperator(code);
}

} // namespace

TEST(ComparatorOperators, TableRows)
{
    const OperatorRowExpectation rows[] = {
        {8256, "High/Low Alarm", 152, 9, 5, OutlineKind::rectangle, 1},
        {8263, "Thresholding", 210, 9, 6, OutlineKind::rectangle, 1},
        {8257, "Equality", 121, 9, 4, OutlineKind::triangle, 2},
        {8258, "Inequality", 126, 9, 4, OutlineKind::triangle, 2},
        {8259, "Greater", 122, 9, 4, OutlineKind::triangle, 2},
        {8260, "Greater-Equal", 123, 9, 4, OutlineKind::triangle, 2},
        {8261, "Less", 124, 9, 4, OutlineKind::triangle, 2},
        {8262, "Less-Equal", 125, 9, 4, OutlineKind::triangle, 2},
    };
    for (const OperatorRowExpectation& r : rows) {
        auto op = Make(r.code);
        ASSERT_NE(op, nullptr) << r.name;
        op->PlaceAt({100, 100});
        ExpectOperatorRow(*op, r);
        // One start value, low by default, whatever the number of inputs.
        EXPECT_EQ(op->InitialValues(), std::vector<float>{0.0f});
    }
}

// Inputs analog on the left (one in the middle, or two at a quarter and three quarters), the
// output digital on the right in the middle; mirroring swaps the sides.
TEST(ComparatorOperators, PinLayoutNormalAndMirrored)
{
    struct Case
    {
        int code;
        std::vector<int32_t> inputYs;
    };
    // 8259 stands for the comparators with two inputs. With the top at 100 and a height of 40, the
    // quarter points are 110 and 130 and the middle is 120.
    const Case cases[] = {{8256, {120}}, {8263, {120}}, {8259, {110, 130}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto op = Make(c.code);
        op->PlaceAt({100, 100});
        // The bounds start 10 to the left of the placed point. Pins sit 2 inside the left edge
        // (92) and 3 inside the right edge (147), and mirroring exchanges these two x values.
        EXPECT_EQ(op->Bounds(), (CRect{90, 100, 150, 140}));
        // The first pass checks the operator as made, and the RotatePins at its end sets up the
        // mirrored second pass. The rotation at the end of the second pass has to bring it back to
        // unflipped.
        for (bool mirrored : {false, true}) {
            const auto& pins = op->Pins();
            ASSERT_EQ(pins.size(), c.inputYs.size() + 1);
            for (size_t i = 0; i < c.inputYs.size(); ++i) {
                EXPECT_EQ(pins[i].Point(), (CPoint{mirrored ? 147 : 92, c.inputYs[i]})) << i;
                EXPECT_EQ(pins[i].m_signalType, SIGNAL_ANALOG);
                EXPECT_EQ(pins[i].m_direction, PIN_INPUT);
            }
            const PinRecord& out = pins.back();
            EXPECT_EQ(out.Point(), (CPoint{mirrored ? 92 : 147, 120}));
            EXPECT_EQ(out.m_signalType, SIGNAL_DIGITAL);
            // The output comes last, so its index equals the number of inputs: 1 for the alarm, 2
            // for 8259.
            EXPECT_EQ(out.m_pinIndex, c.inputYs.size());
            EXPECT_EQ(out.m_side, mirrored ? SIDE_LEFT : SIDE_RIGHT);
            op->RotatePins();
            EXPECT_EQ(op->IsFlipped(), !mirrored);
        }
    }
}

// What each OK reports, returns and leaves applied.
TEST(ComparatorOperators, ApplyRules)
{
    using Check = std::function<void(const CDisplayOperation&)>;
    // Each of these three makers returns a check that casts without testing the type, so a row has
    // to pair its code with the matching maker: alarm for 8256, threshold for 8263, comparator for
    // 8257 to 8262.
    auto alarm = [](float lo, float hi, float hyst) -> Check {
        return [=](const CDisplayOperation& base) {
            const auto& op = static_cast<const CDisplayHighLowAlarm&>(base);
            EXPECT_EQ(op.m_lowAlarm, lo);
            EXPECT_EQ(op.m_highAlarm, hi);
            EXPECT_EQ(op.m_hysteresisSec, hyst);
        };
    };
    auto threshold = [](float lo, float hi, float loDelay, float hiDelay) -> Check {
        return [=](const CDisplayOperation& base) {
            const auto& op = static_cast<const CDisplayThreshold&>(base);
            EXPECT_EQ(op.m_lowThreshold, lo);
            EXPECT_EQ(op.m_highThreshold, hi);
            EXPECT_EQ(op.m_lowDelaySec, loDelay);
            EXPECT_EQ(op.m_highDelaySec, hiDelay);
        };
    };
    auto comparator = [](float db, float delay) -> Check {
        return [=](const CDisplayOperation& base) {
            const auto& op = static_cast<const CDisplayComparator&>(base);
            EXPECT_EQ(op.m_deadBand, db);
            EXPECT_EQ(op.m_switchDelaySec, delay);
        };
    };
    struct Case
    {
        int code;
        std::vector<PropertyEdit> edits;
        PropertyApplyResult result;
        std::vector<int> ids;
        Check check;
        // The name expected after the apply, which stays empty unless the row edits it.
        const char* name = "";
    };
    using R = PropertyApplyResult;
    // An invalid result does not undo the whole dialog. In the "A1" row the low alarm 5 lies above
    // the high alarm 0, so both limits stay 0 with message 28691, yet the name and the hysteresis
    // of 2 are kept. Likewise a dead band of 0 stays when the switch delay beside it is refused.
    // 28800 seconds is still accepted where 28800.5 gives 28723, and two negative delays report
    // 28702 twice. Entering the value already held gives unchanged.
    const std::vector<Case> cases = {
        {8256, {{"Low alarm", 10.0}, {"High alarm", 90.0}}, R::changed, {}, alarm(10, 90, 1)},
        {8256, {{"High alarm", -5.0}}, R::invalid, {28691}, alarm(0, 0, 1)},
        {8256,
         {{"Object name", std::string("A1")}, {"Low alarm", 5.0}, {"Hysteresis (sec)", 2.0}},
         R::invalid,
         {28691},
         alarm(0, 0, 2),
         "A1"},
        {8256, {{"Hysteresis (sec)", 28800.0}}, R::changed, {}, alarm(0, 0, 28800)},
        {8256, {{"Hysteresis (sec)", 28800.5}}, R::invalid, {28723}, alarm(0, 0, 1)},
        {8256, {{"Hysteresis (sec)", -0.001}}, R::invalid, {28708}, alarm(0, 0, 1)},
        {8256, {{"Hysteresis (sec)", 1.0}}, R::unchanged, {}, alarm(0, 0, 1)},
        {8263, {{"High delay (sec)", 40000.0}}, R::changed, {}, threshold(0, 0, 0, 40000)},
        {8263, {{"Low delay (sec)", 40000.0}}, R::invalid, {28723}, threshold(0, 0, 0, 0)},
        {8263,
         {{"Low delay (sec)", -1.0}, {"High delay (sec)", -1.0}},
         R::invalid,
         {28702, 28702},
         threshold(0, 0, 0, 0)},
        {8263,
         {{"Low threshold", 50.0}, {"High threshold", 40.0}},
         R::invalid,
         {28691},
         threshold(0, 0, 0, 0)},
        {8263, {{"Low threshold", 20.0}, {"High threshold", 80.0}}, R::changed, {}, threshold(20, 80, 0, 0)},
        {8259, {{"Dead band", -0.5}}, R::invalid, {28701}, comparator(1, 0.5f)},
        {8259,
         {{"Dead band", 0.0}, {"Switch delay (sec)", 28801.0}},
         R::invalid,
         {28723},
         comparator(0, 0.5f)},
        {8262, {{"Switch delay (sec)", -1.0}}, R::invalid, {28702}, comparator(1, 0.5f)},
        {8257, {{"Switch delay (sec)", 28800.0}}, R::changed, {}, comparator(1, 28800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.edits.front().label);
        // Nothing hands the reporter to the operator, so it has to exist before ApplyProperties
        // runs to collect the messages. A new one per row keeps ids from carrying over.
        RecordingReporter reporter;
        auto op = Make(c.code);
        PropertyList list = op->BuildProperties();
        // This changes only the list; the operator keeps its values until the apply below.
        EnterEdits(list, c.edits);
        EXPECT_EQ(op->ApplyProperties(list), c.result);
        EXPECT_EQ(reporter.ids, c.ids);
        EXPECT_EQ(op->GetName(), c.name);
        c.check(*op);
    }
}

TEST(ComparatorOperators, InitialStateAndListing)
{
    auto op = Make(8256);
    PropertyList list = op->BuildProperties();
    // The initial state is entered as a choice index: 1 gives the value 1.0 and lists as "High".
    // Numbers list without trailing zeros, so 10.0 reads "10".
    EnterEdits(list, {{"Object name", std::string("AL")},
                      {"Initial state", 1},
                      {"Low alarm", 10.0},
                      {"High alarm", 90.5},
                      {"Hysteresis (sec)", 0.25}});
    EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::changed);
    EXPECT_EQ(op->InitialValues(), std::vector<float>{1.0f});
    EXPECT_EQ(op->GetPropertyListing(),
              (std::vector<std::string>{"Object name: AL", "Initial state:  High", "Low alarm:  10",
                                        "High alarm:  90.5", "Hysteresis (sec):  0.25"}));
    auto threshold = Make(8263);
    EXPECT_EQ(
        threshold->GetPropertyListing(),
        (std::vector<std::string>{"Object name: ", "Initial state:  Low", "Low threshold:  0",
                                  "High threshold:  0", "Low delay (sec):  0", "High delay (sec):  0"}));
    auto less = Make(8261);
    EXPECT_EQ(less->GetPropertyListing(),
              (std::vector<std::string>{"Object name: ", "Initial state:  Low", "Dead band:  1",
                                        "Switch delay (sec):  0.5"}));
}

TEST(ComparatorOperators, StoredFieldsGoldenBytesAndRoundTrip)
{
    // The fields in front of each type's own: the start value, the name with a 32-bit length, and
    // a zero word.
    auto base = [](float initial, const std::string& name) {
        ByteBuilder b;
        b.f32(initial).counted32(name).u32(0);
        return b;
    };
    auto alarm = Make(8256);
    auto& a = static_cast<CDisplayHighLowAlarm&>(*alarm);
    a.SetName("AL");
    a.InitialValues() = {1.0f};
    a.m_lowAlarm = -3.5f;
    a.m_highAlarm = 7.0f;
    a.m_hysteresisSec = 2.0f;
    // The alarm stores its hysteresis before the two limits, unlike the order in its listing. The
    // three values differ, so a swap changes the bytes.
    EXPECT_EQ(StoredFields(a), base(1.0f, "AL").f32(2.0f).f32(-3.5f).f32(7.0f).bytes());

    auto threshold = Make(8263);
    auto& t = static_cast<CDisplayThreshold&>(*threshold);
    t.m_lowThreshold = 1;
    t.m_highThreshold = 2;
    t.m_lowDelaySec = 3;
    t.m_highDelaySec = 4;
    EXPECT_EQ(StoredFields(t), base(0.0f, "").f32(1).f32(2).f32(3).f32(4).bytes());

    auto greater = Make(8259);
    // Left untouched, so these bytes also pin the defaults: dead band 1, delay 0.5.
    EXPECT_EQ(StoredFields(*greater), base(0.0f, "").f32(1.0f).f32(0.5f).bytes());

    // Loading and copying are separate paths, and each has to carry over all stored fields.
    // Comparing the bytes covers them without naming each one.
    for (CDisplayOperation* op : {alarm.get(), threshold.get(), greater.get()}) {
        auto back = Make(op->GetTypeId());
        LoadFields(*back, StoredFields(*op));
        EXPECT_EQ(StoredFields(*back), StoredFields(*op)) << op->GetTypeId();
        auto copy = Make(op->GetTypeId());
        copy->CopyFrom(*op);
        EXPECT_EQ(StoredFields(*copy), StoredFields(*op)) << op->GetTypeId();
    }
}

TEST(ComparatorOperators, BlocksCarryTheParameters)
{
    auto alarm = Make(8256);
    auto& a = static_cast<CDisplayHighLowAlarm&>(*alarm);
    // Different numbers for each parameter make a mix-up between two of them visible.
    a.m_lowAlarm = 1;
    a.m_highAlarm = 2;
    a.m_hysteresisSec = 3;
    a.InitialValues() = {1.0f};
    auto block = a.CreateSimObject();
    const auto* ab = dynamic_cast<const CExecHighLowAlarm*>(block.get());
    ASSERT_NE(ab, nullptr);
    // The operator has to remember the very block it handed out, not a second one.
    EXPECT_EQ(a.GetExecBlock(), block.get());
    EXPECT_EQ(ab->GetInitialValue(0), 1.0f);
    EXPECT_EQ(ab->m_lowAlarm, 1);
    EXPECT_EQ(ab->m_highAlarm, 2);
    // The hysteresis arrives in the block as its delay.
    EXPECT_EQ(ab->m_delaySec, 3);

    auto threshold = Make(8263);
    auto& t = static_cast<CDisplayThreshold&>(*threshold);
    t.m_lowThreshold = 1;
    t.m_highThreshold = 2;
    t.m_lowDelaySec = 3;
    t.m_highDelaySec = 4;
    auto tblock = t.CreateSimObject();
    const auto* tb = dynamic_cast<const CExecThreshold*>(tblock.get());
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->m_lowThreshold, 1);
    EXPECT_EQ(tb->m_highThreshold, 2);
    EXPECT_EQ(tb->m_lowDelaySec, 3);
    EXPECT_EQ(tb->m_highDelaySec, 4);

    // All six kinds share one block class, so only the type code tells them apart. It is the
    // operator's code minus 4096: 8257 gives 4161.
    const std::pair<int, uint16_t> kinds[] = {{8257, 4161}, {8258, 4162}, {8259, 4163},
                                              {8260, 4164}, {8261, 4165}, {8262, 4166}};
    for (const auto& [code, execType] : kinds) {
        auto op = Make(code);
        auto& c = static_cast<CDisplayComparator&>(*op);
        c.m_deadBand = 0.25f;
        c.m_switchDelaySec = 7;
        auto cblock = c.CreateSimObject();
        EXPECT_EQ(cblock->GetTypeCode(), execType);
        const auto* cb = dynamic_cast<const CExecComparator*>(cblock.get());
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->m_deadBand, 0.25f);
        EXPECT_EQ(cb->m_delaySec, 7);
    }
}
