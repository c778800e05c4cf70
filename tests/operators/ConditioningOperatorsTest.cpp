/*
 * Checks the eight operators with codes 8240 to 8247 from the outside: drawing data, pins,
 * property edits, stored bytes and the simulation blocks made from them. Each test builds fresh
 * operators through Make, so the expected values rest on the constructor defaults, such as limits
 * 0 and 20 or 20 samples. Edits take one path: BuildProperties gives a list, EnterEdits changes
 * entries by label, and ApplyProperties writes them back and reports message numbers to a
 * RecordingReporter. Storage is compared byte for byte with sequences put together by a
 * ByteBuilder. A changed default, label or field order therefore shows up in several tests at
 * once.
 */
#include "operators/ConditioningOperators.h"
#include "operators/DisplayCharacterizer.h"
#include "operators/LimitingOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecMovingAverage.h"
#include "support/ByteBuilder.h"
#include "support/OperatorTestSupport.h"
#include "support/PropertyEdits.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CDisplayOperation> Make(int code)
{
    // Registering on each call lets any test run alone or in any order. It also means that
    // repeated registration has to stay harmless, since most tests call Make several times.
    RegisterConditioningOperators();
    return MakeOperator(code);
}

template <class T> T& As(const std::unique_ptr<CDisplayOperation>& op)
{
    // The cast is unchecked, so T must be the class that belongs to the code given to Make; a
    // wrong pair is undefined behaviour, not a failed test.
    return static_cast<T&>(*op);
}

// The operator base's stored part: one initial value, the name, the flipped word.
ByteBuilder Base(const std::string& name = "")
{
    ByteBuilder b;
    // These are the values of a freshly made operator: initial value 0, no name, not flipped. The
    // class's own fields are appended after them, so the order here has to match what StoredFields
    // writes first.
    b.f32(0.0f).counted32(name).u32(0);
    return b;
}

constexpr uint32_t kInLeft = PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT;
constexpr uint32_t kInBottom = PIN_INPUT | SIGNAL_ANALOG | SIDE_BOTTOM;
constexpr uint32_t kOutRight = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT;

} // namespace

TEST(ConditioningOperators, TableRows)
{
    const OperatorRowExpectation rows[] = {
        {8240, "Unit Conversion", 220, 3, 7, OutlineKind::rectangle, 1},
        {8241, "Characterizer", 120, 46, 22, OutlineKind::rectangle, 1},
        {8242, "Moving Average", 160, 66, 2, OutlineKind::rectangle, 1},
        {8243, "Track & Hold", 212, 3, 1, OutlineKind::rectangle, 2},
        {8244, "Limiter", 156, 5, 5, OutlineKind::rectangle, 3},
        {8245, "Rate Limiter", 191, 10, 5, OutlineKind::rectangle, 3},
        {8246, "Bias", 111, 1, 2, OutlineKind::triangle, 1},
        {8247, "Gain", 151, 1, 2, OutlineKind::triangle, 1},
    };
    for (const OperatorRowExpectation& r : rows) {
        auto op = Make(r.code);
        ASSERT_NE(op, nullptr) << r.name;
        op->PlaceAt({100, 100});
        ExpectOperatorRow(*op, r);
    }
    // The memory need follows the sample count. The table row expects 66 at the default 20 samples
    // and this expects 156 at 50, which fits 6 plus 3 per sample: 6 + 60 and 6 + 150.
    auto average = Make(8242);
    PropertyList list = average->BuildProperties();
    EnterEdits(list, {{"Number of Samples", 50.0}});
    average->ApplyProperties(list);
    EXPECT_EQ(average->GetMemorySize(), 156);
}

// The signal input and the output level with the body's middle, the optional inputs on the
// bottom at the class's fractions of the bounds' width, normal and mirrored.
TEST(ConditioningOperators, LimitAndTrackHoldPinLayout)
{
    // The x positions of pins 1 and 2, before and after mirroring. Mirroring reflects the places
    // about the middle x of 120 but keeps pin 1 on the left: for 8244 the places 110 and 126
    // become 130 and 114, and pin 1 takes 114.
    struct Case
    {
        int code;
        int32_t x1, x2, mirroredX1, mirroredX2;
    };
    // Bounds 90..150 (width 60) by 100..150.
    const Case cases[] = {{8244, 110, 126, 114, 130}, {8245, 110, 120, 120, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto op = Make(c.code);
        op->PlaceAt({100, 100});
        EXPECT_EQ(op->Bounds(), (CRect{90, 100, 150, 150}));
        for (bool mirrored : {false, true}) {
            // The pins are fetched anew in each pass, because RotatePins at the end of the pass
            // changes them.
            const auto& p = op->Pins();
            ASSERT_EQ(p.size(), 4u);
            EXPECT_EQ(p[0].Point(), (CPoint{mirrored ? 147 : 92, 120}));
            EXPECT_EQ(p[1].Point(), (CPoint{mirrored ? c.mirroredX1 : c.x1, 147}));
            EXPECT_EQ(p[2].Point(), (CPoint{mirrored ? c.mirroredX2 : c.x2, 147}));
            EXPECT_EQ(p[3].Point(), (CPoint{mirrored ? 92 : 147, 120}));
            EXPECT_EQ(p[1].m_side, SIDE_BOTTOM);
            EXPECT_EQ(p[2].m_side, SIDE_BOTTOM);
            // The output moves to the left side when mirrored but keeps index 3, so the index
            // names the pin's role and not its place.
            EXPECT_EQ(p[3].m_pinIndex, 3u);
            EXPECT_EQ(op->Bounds(), (CRect{90, 100, 150, 150}));
            // The first pass sees the normal layout and leaves the operator mirrored for the
            // second. Moving this call to the top of the loop would swap the two expectations.
            op->RotatePins();
        }
    }
    // Here both inputs sit on the side, 20 apart, and change sides together at an unchanged
    // height. The second one is digital, the other two pins are analog.
    auto th = Make(8243);
    th->PlaceAt({100, 100});
    for (bool mirrored : {false, true}) {
        const auto& p = th->Pins();
        EXPECT_EQ(p[0].Point(), (CPoint{mirrored ? 147 : 92, 110}));
        EXPECT_EQ(p[1].Point(), (CPoint{mirrored ? 147 : 92, 130}));
        EXPECT_EQ(p[0].m_signalType, SIGNAL_ANALOG);
        EXPECT_EQ(p[1].m_signalType, SIGNAL_DIGITAL);
        EXPECT_EQ(p[2].m_signalType, SIGNAL_ANALOG);
        th->RotatePins();
    }
}

// An invalid result does not undo the whole edit. Entries that pass their own check are kept,
// while a refused value or pair leaves the former values in place, and exactly the listed messages
// must be reported.
TEST(ConditioningOperators, ApplyRules)
{
    using Check = std::function<void(const std::unique_ptr<CDisplayOperation>&)>;
    struct Case
    {
        int code;
        std::vector<PropertyEdit> edits;
        PropertyApplyResult result;
        std::vector<int> ids;
        Check check;
    };
    using R = PropertyApplyResult;
    // Each of these helpers returns a check that runs long after the helper has ended, so the
    // expected values are captured by copy. The text pointers are copied as pointers only, which
    // is enough for string literals.
    auto limits = [](float lo, float hi, const char* name) -> Check {
        return [=](const std::unique_ptr<CDisplayOperation>& op) {
            EXPECT_EQ(As<CDisplayLimiter>(op).m_lowLimit, lo);
            EXPECT_EQ(As<CDisplayLimiter>(op).m_highLimit, hi);
            EXPECT_EQ(op->GetName(), name);
        };
    };
    auto rates = [](float rise, float fall) -> Check {
        return [=](const std::unique_ptr<CDisplayOperation>& op) {
            EXPECT_EQ(As<CDisplayRateLimit>(op).m_riseRate, rise);
            EXPECT_EQ(As<CDisplayRateLimit>(op).m_fallRate, fall);
        };
    };
    auto samples = [](uint16_t n) -> Check {
        return [=](const std::unique_ptr<CDisplayOperation>& op) {
            EXPECT_EQ(As<CDisplayMovingAverage>(op).GetSampleCount(), n);
        };
    };
    auto range = [](float lo, float hi, const char* unit) -> Check {
        return [=](const std::unique_ptr<CDisplayOperation>& op) {
            EXPECT_EQ(As<CDisplayUnitConversion>(op).m_minOutput, lo);
            EXPECT_EQ(As<CDisplayUnitConversion>(op).m_maxOutput, hi);
            EXPECT_EQ(As<CDisplayUnitConversion>(op).m_inputUnit, unit);
        };
    };
    // NaN makes every ordered comparison false, so a test of the form "value < 0" would let it
    // through. The NaN rows hold the range checks to refusing it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits are checked as a pair: high -1 under the default low 0 refuses both, while low 20
    // with high 20 is accepted, so equality is allowed. The rates are checked singly: rise -1 is
    // refused but fall 2 is kept. Sample counts lose their fraction, so 50.9 is stored as 50,
    // while 51 and 0.5 fall outside 1 to 50 and leave 20.
    const std::vector<Case> cases = {
        {8244,
         {{"Object name", std::string("L")}, {"High limit", -1.0}},
         R::invalid,
         {28691},
         limits(0, 20, "L")},
        {8244, {{"Low limit", -5.0}, {"High limit", 5.0}}, R::changed, {}, limits(-5, 5, "")},
        {8244, {{"Low limit", 20.0}}, R::changed, {}, limits(20, 20, "")},
        {8245, {{"Fall rate limit (unit/sec)", 0.0}}, R::changed, {}, rates(1, 0)},
        {8245,
         {{"Rise rate limit (unit/sec)", -1.0}, {"Fall rate limit (unit/sec)", 2.0}},
         R::invalid,
         {28704},
         rates(1, 2)},
        {8245, {{"Rise rate limit (unit/sec)", nan}}, R::invalid, {28704}, rates(1, 1)},
        {8242, {{"Number of Samples", 50.9}}, R::changed, {}, samples(50)},
        {8242, {{"Number of Samples", 1.0}}, R::changed, {}, samples(1)},
        {8242, {{"Number of Samples", 0.5}}, R::invalid, {28712}, samples(20)},
        {8242, {{"Number of Samples", 51.0}}, R::invalid, {28712}, samples(20)},
        {8242, {{"Number of Samples", nan}}, R::invalid, {28712}, samples(20)},
        {8240,
         {{"Min output value", 5.0}, {"Max output value", 1.0}, {"Input signal unit", std::string("degC")}},
         R::invalid,
         {28691},
         range(-3.4e38f, 3.4e38f, "degC")},
        {8240, {{"Max output value", 100.0}}, R::changed, {}, range(-3.4e38f, 100, "")},
        {8246,
         {{"Bias", -1e30}},
         R::changed,
         {},
         [](const std::unique_ptr<CDisplayOperation>& op) {
             // A very large negative value passes without a message, and the entered double is
             // narrowed to float when it is stored.
             EXPECT_EQ(As<CDisplayBias>(op).m_bias, -1e30f);
         }},
        {8247,
         {{"Gain", 0.0}},
         R::changed,
         {},
         [](const std::unique_ptr<CDisplayOperation>& op) { EXPECT_EQ(As<CDisplayGain>(op).m_gain, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.edits.front().label);
        // The reporter has to exist before the edit is applied, and a new one for each case keeps
        // the messages of earlier cases out of the comparison.
        RecordingReporter reporter;
        auto op = Make(c.code);
        PropertyList list = op->BuildProperties();
        EnterEdits(list, c.edits);
        EXPECT_EQ(op->ApplyProperties(list), c.result);
        EXPECT_EQ(reporter.ids, c.ids);
        c.check(op);
    }
}

// A limit or rate input that has a wire cannot be hidden. The refusal concerns that pin alone: the
// unlinked one is hidden in the same edit, and only one message appears for the two entries.
TEST(ConditioningOperators, ConnectedLimitPinsStayVisible)
{
    for (int code : {8244, 8245}) {
        SCOPED_TRACE(code);
        RecordingReporter reporter;
        auto op = Make(code);
        op->PlaceAt({100, 100});
        const std::string pin = code == 8244 ? "Display low limit pin" : "Display rise rate pin";
        const std::string other = code == 8244 ? "Display high limit pin" : "Display fall rate pin";
        // Only a link that is not null matters here, so the operator itself serves as the target
        // and no second object is needed.
        op->Pins()[1].m_link = op.get(); // anything linked
        PropertyList list = op->BuildProperties();
        EnterEdits(list, {{pin, 0}, {other, 0}});
        EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, std::vector<int>{28725});
        EXPECT_TRUE(op->Pins()[1].IsVisible());
        EXPECT_FALSE(op->Pins()[2].IsVisible());
        const std::vector<std::string> listing = op->GetPropertyListing();
        EXPECT_EQ(listing[3],
                  code == 8244 ? "Display low-limit input:  Yes" : "Display rise-rate input:  Yes");
        EXPECT_EQ(listing[4],
                  code == 8244 ? "Display high-limit input:  No" : "Display fall-rate input:  No");
        op->Pins()[1].m_link = nullptr;
    }
}

// A text without a comma gives its number to both coordinates, so "3" is (3, 3). With a comma each
// side is read alone, so "abc, 9" is (0, 9). Reading stops at the first character that does not
// fit: "1e" gives 1 and "0x10" gives 0. Unlike strtod, the words nan and inf count as no number,
// although an overflow such as 1e999 still becomes infinity.
TEST(ConditioningOperators, CharacterizerTextsParseLikeTheCLibraryButLocaleFree)
{
    struct Case
    {
        std::string text;
        float x, y;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"30, 7", 30, 7},
        {"3", 3, 3},
        {" 5abc", 5, 5},
        {"1e3", 1000, 1000},
        {"1e", 1, 1},
        {"-2.5e-1,  +4.", -0.25f, 4},
        {"nan", 0, 0},
        {"inf, -infinity", 0, 0},
        {"0x10", 0, 0},
        {"", 0, 0},
        {",", 0, 0},
        {"abc, 9", 0, 9},
        {".5,5.", 0.5f, 5},
        {"1e999, -1e999", inf, -inf},
        {"1e-999, 0.000", 0, 0},
        {"12.5," + std::string(60, ' ') + "99.25", 12.5f, 99.25f}, // 70 characters, none cut
    };
    for (const Case& c : cases) {
        const auto [x, y] = CDisplayCharacterizer::ParsePointText(c.text);
        EXPECT_EQ(x, c.x) << '"' << c.text << '"';
        EXPECT_EQ(y, c.y) << '"' << c.text << '"';
    }
}

// The 21 points start at 0.5 times their index, and their x values may not decrease. The edits are
// judged as one set, so a single point out of order keeps every point of that edit from being
// stored.
TEST(ConditioningOperators, CharacterizerBreakpointsApplyTogether)
{
    RecordingReporter reporter;
    auto op = Make(8241);
    auto& curve = As<CDisplayCharacterizer>(op);
    EXPECT_EQ(curve.PointText(1), "0.5, 0.5");
    PropertyList list = op->BuildProperties();
    // Point 7 goes from 3.5 to 3, the x of point 6. The edit is accepted, so neighbours may share
    // an x.
    EnterEdits(list, {{"(x, y) value 7", std::string("3")}});
    EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::changed);
    EXPECT_EQ(curve.m_pointX[7], 3.0f);
    EXPECT_EQ(curve.m_pointY[7], 3.0f);
    EXPECT_EQ(op->GetPropertyListing()[8], "(x, y) value:  7:  3, 3");

    // The list is built again so that it starts from the applied point 7. Point 8 at x 2 now lies
    // below that point's 3 and breaks the order. Point 20 at x 99 would fit by itself but is
    // dropped too, whereas the name is still taken.
    list = op->BuildProperties();
    EnterEdits(list, {{"Object name", std::string("C")},
                      {"(x, y) value 8", std::string("2, 5")},
                      {"(x, y) value 20", std::string("99, 1")}});
    EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::invalid);
    EXPECT_EQ(reporter.ids, std::vector<int>{28695});
    EXPECT_EQ(op->GetName(), "C");
    EXPECT_EQ(curve.m_pointX[8], 4.0f);
    EXPECT_EQ(curve.m_pointX[20], 10.0f);
}

TEST(ConditioningOperators, StoredFieldsGoldenBytesAndRoundTrip)
{
    auto unit = Make(8240);
    As<CDisplayUnitConversion>(unit).m_inputUnit = "mA";
    As<CDisplayUnitConversion>(unit).m_outputUnit = "degC";
    ByteBuilder curveBytes = Base();
    curveBytes.u32(0).u32(0);
    // The coordinates are stored in pairs, x then y for each point, and not as two separate
    // arrays.
    for (int i = 0; i < 21; ++i)
        curveBytes.f32(0.5f * static_cast<float>(i)).f32(0.5f * static_cast<float>(i));
    const std::pair<int, std::vector<uint8_t>> cases[] = {
        {8240, Base().f32(1).f32(0).f32(-3.4e38f).f32(3.4e38f).counted32("mA").counted32("degC").bytes()},
        {8241, curveBytes.bytes()},
        {8242, Base().u32(20).bytes()},
        {8243, Base().bytes()},
        {8244, Base().f32(0).f32(20).bytes()},
        {8245, Base().f32(1).f32(1).bytes()},
        {8246, Base().f32(0).bytes()},
        {8247, Base().f32(1).bytes()},
    };
    for (const auto& [code, bytes] : cases) {
        SCOPED_TRACE(code);
        // Only the unit conversion has values set beforehand, so that its two texts are not empty.
        // The pointer is moved from, which works because code 8240 occurs once in the table.
        auto op = code == 8240 ? std::move(unit) : Make(code);
        EXPECT_EQ(StoredFields(*op), bytes);
        // Read back (with other values first, so that every field is really read) and copied.
        auto back = Make(code);
        back->SetName("other");
        LoadFields(*back, bytes);
        EXPECT_EQ(StoredFields(*back), bytes);
        auto copy = Make(code);
        copy->CopyFrom(*back);
        EXPECT_EQ(StoredFields(*copy), bytes);
    }
}

// A stored sample count has to keep the same range of 1 to 50 as an entered one. Loading throws at
// 0, 51 and the largest 32-bit value instead of adjusting them.
TEST(ConditioningOperators, DamagedStoredFieldsAreRefused)
{
    for (uint32_t n : {0u, 51u, 0xFFFFFFFFu}) {
        auto op = Make(8242);
        EXPECT_THROW(LoadFields(*op, Base().u32(n).bytes()), CArchiveException) << n;
    }
    auto unit = Make(8240);
    // The second text claims 1000 bytes but only one follows. Count and characters are written
    // separately because counted32 would always write a matching count.
    EXPECT_THROW(
        LoadFields(*unit, Base().f32(1).f32(0).f32(0).f32(1).u32(2).raw("mA").u32(1000).raw("x").bytes()),
        CArchiveException);
}

TEST(ConditioningOperators, BlocksCarryTheParameters)
{
    auto average = Make(8242);
    auto block = average->CreateSimObject();
    ASSERT_NE(dynamic_cast<CExecMovingAverage*>(block.get()), nullptr);
    EXPECT_EQ(static_cast<CExecMovingAverage&>(*block).GetWindowSize(), 20);

    auto rate = Make(8245);
    As<CDisplayRateLimit>(rate).m_riseRate = 2;
    As<CDisplayRateLimit>(rate).m_fallRate = 3;
    rate->InitialValues() = {4.0f};
    auto rblock = rate->CreateSimObject();
    // A cast to a reference throws std::bad_cast when the block has another type, so no null check
    // is needed here, unlike the pointer cast above.
    const auto& rb = dynamic_cast<CExecRateLimit&>(*rblock);
    EXPECT_EQ(rb.m_riseRate, 2);
    EXPECT_EQ(rb.m_fallRate, 3);
    EXPECT_EQ(rb.GetInitialValue(0), 4.0f);

    auto curve = Make(8241);
    auto cblock = curve->CreateSimObject();
    const auto& cb = dynamic_cast<CExecCharacterizer&>(*cblock);
    EXPECT_EQ(cb.m_pointX, As<CDisplayCharacterizer>(curve).m_pointX);
    EXPECT_EQ(cb.m_pointY[20], 10.0f);

    // Each block type lies 4096 below its operator code, for example 8240 - 4096 = 4144.
    const std::pair<int, uint16_t> kinds[] = {
        {8240, 4144}, {8243, 4147}, {8244, 4148}, {8246, 4150}, {8247, 4151}};
    for (const auto& [code, type] : kinds) {
        auto op = Make(code);
        auto b = op->CreateSimObject();
        ASSERT_NE(b, nullptr) << code;
        EXPECT_EQ(b->GetTypeCode(), type);
        // The operator remembers the block it made, while the caller holds the owning pointer. The
        // remembered pointer is therefore of use only as long as that block lives.
        EXPECT_EQ(op->GetExecBlock(), b.get());
    }
}
