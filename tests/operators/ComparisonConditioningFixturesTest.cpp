// Schema files holding comparator and conditioning operators as older versions and damaged files
// hold them. Each stored fixture (tests/data/operators/) is made by the test-side builder and
// checked against it; QS_WRITE_OPERATOR_FIXTURES=1 writes them again, and the loadable ones
// into the schema fuzz corpus as well.
#include "operators/ComparatorOperators.h"
#include "operators/LimitingOperators.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "support/PropertyEdits.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Pin = SchemaFileBuilder::Pin;

// Each constant joins a pin's direction, signal type and side in one word, as the builder's pin
// records take them.
constexpr uint32_t kInLeft = PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT;
constexpr uint32_t kInBottom = PIN_INPUT | SIGNAL_ANALOG | SIDE_BOTTOM;
constexpr uint32_t kOutRight = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT;
constexpr uint32_t kOutDigitalRight = PIN_OUTPUT | SIGNAL_DIGITAL | SIDE_RIGHT;

// Before version 94 the alarm stored no hysteresis.
std::vector<uint8_t> AlarmVersion93()
{
    // The limits 10 and 90 follow the operator fields directly. Current files put the hysteresis
    // there, so a reader that ignored the version would take 10 for it and then run on into the
    // marker.
    SchemaFileBuilder b(93);
    b.Header().WithOptions({}).Count(1).ObjectHeader(8256, 1, 1, 100, 100);
    b.Pins({{92, 120, 0, kInLeft, 1}, {147, 120, 1, kOutDigitalRight, 1}}).Marker();
    b.OperatorFields({0.0f}, "OLD");
    b.Raw().f32(10.0f).f32(90.0f);
    b.Marker().MenuList({}).MenuList({});
    return b.Bytes();
}

// Up to version 194 a limiter held its signal input and output only.
std::vector<uint8_t> LimiterVersion150()
{
    // Only two pins are stored, the output with index 1. Loading has to add the two limit inputs
    // and renumber the output to 3.
    SchemaFileBuilder b(150);
    b.Header().WithoutProperties().WithOptions({}).Count(1).ObjectHeader(8244, 1, 1, 100, 100);
    b.Pins({{92, 120, 0, kInLeft, 1}, {147, 120, 1, kOutRight, 1}}).Marker();
    b.OperatorFields({0.0f}, "L150");
    b.Raw().f32(-1.0f).f32(1.0f);
    b.Marker().MenuList({}).MenuList({});
    return b.Bytes();
}

// Versions 195 to 197 stored the limit inputs at other places and the output with index 1; a
// wire ends on the low-limit input.
std::vector<uint8_t> LimiterVersion196()
{
    SchemaFileBuilder b(196);
    // Both object headers come first, then the pins of each object, then the limiter's own fields.
    // The builder calls have to keep this order, since they write the file from front to back.
    b.Header().WithoutProperties().WithOptions({}).Count(2);
    b.ObjectHeader(8244, 3, 1, 100, 100).ObjectHeader(8193, 0, 0, 101, 144);
    b.Pins({{92, 120, 0, kInLeft, 2},
            {104, 147, 1, kInBottom, 1},
            {136, 147, 2, kInBottom, 2},
            {147, 120, 1, kOutRight, 2}})
        .Marker();
    // The wire's first point repeats the low-limit input's place (104,147), so the file is only
    // consistent while the two agree. Index 1 belongs to that input and to the output alike; the
    // direction tells them apart.
    b.Pins({{104, 147, 1, kInBottom, 0}, {104, 200, 0, SIGNAL_ANALOG, 2}}).Segments({{0, 1, 0}}).Marker();
    b.OperatorFields({0.0f}, "L196");
    b.Raw().f32(0.0f).f32(20.0f);
    // One closing marker for each of the two objects.
    b.Marker().Marker().MenuList({}).MenuList({});
    return b.Bytes();
}

// A current file with one operator and the given stored fields after the operator base's.
std::vector<uint8_t> OneOperator(int code, const std::function<void(ByteBuilder&)>& fields)
{
    // The callback writes straight into the builder's bytes, between the operator base's fields
    // and the closing marker. It has to write exactly what the type reads, or the rest of the file
    // shifts.
    SchemaFileBuilder b(212);
    b.Header().WithProperties({}).WithOptions({}).Count(1).ObjectHeader(static_cast<uint32_t>(code), 1, 1,
                                                                        100, 100);
    b.Pins({}).Marker().Password("", false, false).OperatorFields({0.0f}, "X");
    fields(b.Raw());
    b.Marker().MenuList({}).MenuList({});
    return b.Bytes();
}

// A sample count of 0 is the only thing wrong here; the file around it is complete.
std::vector<uint8_t> MovingAverageOfNoSamples()
{
    return OneOperator(8242, [](ByteBuilder& b) { b.u32(0); });
}

// The output unit's length runs past the end of the file.
std::vector<uint8_t> UnitTextBeyondTheEnd()
{
    // Built by hand because OneOperator would add a marker and menus at the end. The input unit
    // "mA" is whole; the next length claims 4000 bytes, but only the three of "deg" follow.
    SchemaFileBuilder b(212);
    b.Header().WithProperties({}).WithOptions({}).Count(1).ObjectHeader(8240, 1, 1, 100, 100);
    b.Pins({}).Marker().Password("", false, false).OperatorFields({0.0f}, "U");
    b.Raw().f32(1).f32(0).f32(-1).f32(1).counted32("mA").u32(4000).raw("deg");
    return b.Bytes();
}

// The loads flag sends a fixture to the fuzz corpus when writing, and keeps it out of the test for
// refused files.
struct Fixture
{
    const char* name;
    std::vector<uint8_t> (*make)();
    bool loads;
};

// The loading tests below repeat these file names as text, so a renamed fixture has to change in
// both places.
const Fixture kFixtures[] = {
    {"good_alarm_version93_no_hysteresis.scm", &AlarmVersion93, true},
    {"good_limiter_version150_two_pins.scm", &LimiterVersion150, true},
    {"good_limiter_version196_old_input_places.scm", &LimiterVersion196, true},
    {"bad_moving_average_zero_samples.scm", &MovingAverageOfNoSamples, false},
    {"truncated_unit_conversion_text.scm", &UnitTextBeyondTheEnd, false},
};

std::string FixturePath(const std::string& name)
{
    return std::string(QS_TEST_DATA_DIR) + "/operators/" + name;
}

// A file that can't be opened reads as empty, which the recipe test then reports as a mismatch.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the old content. The stream closes on return, so a read right afterwards sees all the
// bytes.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ComparisonConditioningFixtures : public ::testing::Test
{
protected:
    // The operator types have to be registered before a document can make them from the codes in a
    // file.
    void SetUp() override { RegisterAllOperators(); }

    // Loads a stored fixture into m_doc.
    void Load(const char* name) { m_doc.LoadFromFile(FixturePath(name)); }

    // The tests look at objects inside this document, so it has to outlive their pointers.
    CSchemaDoc m_doc;
};

} // namespace

TEST_F(ComparisonConditioningFixtures, StoredFixturesMatchTheirRecipes)
{
    // Only the variable's presence counts: an empty value or 0 also turns writing on.
    const bool write = std::getenv("QS_WRITE_OPERATOR_FIXTURES") != nullptr;
    for (const Fixture& f : kFixtures) {
        const std::vector<uint8_t> bytes = f.make();
        if (write) {
            WriteFile(FixturePath(f.name), bytes);
            if (f.loads)
                WriteFile(std::string(QS_SOURCE_DIR) + "/fuzz/corpus/schema/" + f.name, bytes);
        }
        // Runs after writing too, so a fixture that did not reach the disk correctly fails at
        // once.
        EXPECT_EQ(ReadFile(FixturePath(f.name)), bytes) << f.name;
    }
}

TEST_F(ComparisonConditioningFixtures, DamagedFilesAreRefusedAndLeaveTheDocument)
{
    for (const Fixture& f : kFixtures) {
        if (f.loads)
            continue;
        SCOPED_TRACE(f.name);
        CSchemaDoc doc;
        // ADD_FAILURE records and carries on, so the object count is checked either way. Any other
        // exception type escapes and fails the test.
        try {
            doc.LoadFromFile(FixturePath(f.name));
            ADD_FAILURE() << "loaded";
        } catch (const CSchemaFileError& e) {
            EXPECT_EQ(e.GetMessageId(), CSchemaFileError::kInvalidFormat) << e.what();
        }
        // The document began empty, so a refused file may not leave behind objects read before the
        // error.
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
}

TEST_F(ComparisonConditioningFixtures, AlarmOfVersion93KeepsTheDefaultHysteresis)
{
    Load("good_alarm_version93_no_hysteresis.scm");
    const auto* alarm = dynamic_cast<const CDisplayHighLowAlarm*>(m_doc.GetObjectAt(0));
    ASSERT_NE(alarm, nullptr);
    // Not in the file, so this is the value a new alarm starts with.
    EXPECT_EQ(alarm->m_hysteresisSec, 1.0f);
    EXPECT_EQ(alarm->m_lowAlarm, 10.0f);
    EXPECT_EQ(alarm->m_highAlarm, 90.0f);
    EXPECT_EQ(alarm->GetName(), "OLD");
}

// The limit inputs come back hidden on the bottom, and the dialog can show them.
TEST_F(ComparisonConditioningFixtures, LimiterOfVersion150GetsItsLimitInputsHidden)
{
    Load("good_limiter_version150_two_pins.scm");
    auto* limiter = dynamic_cast<CDisplayLimiter*>(m_doc.GetObjectAt(0));
    ASSERT_NE(limiter, nullptr);
    const auto& p = limiter->Pins();
    ASSERT_EQ(p.size(), 4u);
    const CRect bounds = limiter->Bounds();
    // The outline keeps its size, and the bounds grow by 10 below it to make room for the bottom
    // pins.
    EXPECT_EQ(bounds.bottom, limiter->OutlineRect().bottom + 10);
    EXPECT_EQ(p[0].Point(), (CPoint{92, 120}));
    EXPECT_EQ(p[3].Point(), (CPoint{147, 120}));
    EXPECT_EQ(p[3].m_pinIndex, 3u);
    for (uint32_t i : {1u, 2u}) {
        EXPECT_EQ(p[i].m_pinIndex, i);
        EXPECT_EQ(p[i].m_direction, PIN_INPUT);
        EXPECT_EQ(p[i].m_signalType, SIGNAL_ANALOG);
        EXPECT_EQ(p[i].m_side, SIDE_BOTTOM);
        EXPECT_FALSE(p[i].IsVisible());
        // The inputs sit at one and two thirds of the width, 3 above the lower edge: bounds from
        // 90 to 150 would give x 110 and 130. The cast keeps the sum signed.
        EXPECT_EQ(p[i].Point(),
                  (CPoint{bounds.left + static_cast<int32_t>(i) * bounds.Width() / 3, bounds.bottom - 3}));
    }
    EXPECT_EQ(limiter->m_lowLimit, -1.0f);
    EXPECT_EQ(limiter->CheckConnections(), 28931); // nothing wired to its visible input

    PropertyList list = limiter->BuildProperties();
    // The edit names the high limit, which is pin 2; 1 means shown.
    EnterEdits(list, {{"Display high limit pin", 1}});
    EXPECT_EQ(limiter->ApplyProperties(list), PropertyApplyResult::changed);
    EXPECT_TRUE(limiter->Pins()[2].IsVisible());
}

// The output's index becomes 3, the inputs move to this version's x and the wire follows.
TEST_F(ComparisonConditioningFixtures, LimiterOfVersion196MovesItsLimitInputs)
{
    Load("good_limiter_version196_old_input_places.scm");
    auto* limiter = dynamic_cast<CDisplayLimiter*>(m_doc.GetObjectAt(0));
    ASSERT_NE(limiter, nullptr);
    const auto& p = limiter->Pins();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(limiter->Bounds(), (CRect{90, 100, 150, 150}));
    // Stored at x 104 and 136; only x changes, y stays 147.
    EXPECT_EQ(p[1].Point(), (CPoint{110, 147}));
    EXPECT_EQ(p[2].Point(), (CPoint{126, 147}));
    EXPECT_EQ(p[3].m_pinIndex, 3u);
    EXPECT_EQ(p[3].m_direction, PIN_OUTPUT);
    // Objects keep the order of their headers, so the wire is the second one.
    const CDisplayObject* wire = m_doc.GetObjectAt(1);
    ASSERT_NE(wire->AsDisplaySignal(), nullptr);
    ASSERT_FALSE(wire->Pins().empty());
    // Stored at (104,147). It has to move together with pin 1, or the wire would end beside the
    // input.
    EXPECT_EQ(wire->Pins()[0].Point(), (CPoint{110, 147}));
}
