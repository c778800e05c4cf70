// Schema files from older program versions holding controller operators, made by the test-side
// builder and kept under tests/data/operators. Set QS_WRITE_OPERATOR_FIXTURES to write them anew.
#include "operators/DisplayPIDBase.h"
#include "operators/DisplaySetpointTrack.h"
#include "operators/RegisterOperators.h"
#include "platform/ArchiveException.h"
#include "schema/SchemaDoc.h"
#include "support/FixtureFiles.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pin = SchemaFileBuilder::Pin;
constexpr uint32_t kIn = PIN_INPUT, kOut = PIN_OUTPUT, A = SIGNAL_ANALOG, D = SIGNAL_DIGITAL;
constexpr uint32_t L = SIDE_LEFT, R = SIDE_RIGHT, B = SIDE_BOTTOM;
constexpr uint32_t kNoLink = 1; // the object count of a one-object file

// A PID-family body 60 x 40 at (100, 100): set point, process value, three bottom inputs, the
// output and the digital A/M state.
std::vector<Pin> PidPins()
{
    // The five inputs come first and the two outputs last, matching the counts 5 and 2 given to
    // OneOperatorSchemaFile. The third number of each pin is its index, so the position in this
    // list and the index have to agree.
    return {{92, 126, 0, kIn | A | L, kNoLink},  {92, 110, 1, kIn | A | L, kNoLink},
            {110, 147, 2, kIn | A | B, kNoLink}, {130, 147, 3, kIn | A | B, kNoLink},
            {150, 147, 4, kIn | A | B, kNoLink}, {167, 110, 5, kOut | A | R, kNoLink},
            {167, 126, 6, kOut | D | R, kNoLink}};
}

std::vector<Pin> TrackPins()
{
    return {{92, 110, 0, kIn | A | L, kNoLink},
            {92, 130, 1, kIn | D | L, kNoLink},
            {147, 120, 2, kOut | A | R, kNoLink}};
}

// The PID's words up to alpha: direct acting, panel access, bumpless, derivative on measure,
// minimum, maximum, increment, manual reset time, alpha.
void PidWords(ByteBuilder& r)
{
    // The values differ from the defaults where a test has to tell "read" from "ignored": bumpless
    // is 0 against a default of true, and the reset time is 2 against 0.5.
    r.u32(1).u32(1).u32(0).u32(0).f32(-10.0f).f32(90.0f).f32(5.0f).f32(2.0f).f32(0.2f);
}

// Pairs a file name with the function that builds its bytes, so that nothing is built until a test
// asks for it.
struct Fixture
{
    const char* name;
    std::function<std::vector<uint8_t>()> make;
};

const std::vector<Fixture>& Fixtures()
{
    // The list is made once and shared by reference. The set point files differ in layout: version
    // 97 has increment, minimum and maximum; version 189 adds the digits at the end; version 190
    // puts the access level in front. Changing the order in one of them shifts every field read
    // after it.
    static const std::vector<Fixture> all = {
        {"pid_v92_bumpless_and_reset_time_ignored.scm",
         [] {
             return OneOperatorSchemaFile(92, 8224, 5, 2, PidPins(), {3.0f, 1.0f}, "TIC", PidWords);
         }},
        {"pid_v97_without_display_fields.scm",
         [] {
             return OneOperatorSchemaFile(97, 8224, 5, 2, PidPins(), {3.0f, 0.0f}, "TIC", PidWords);
         }},
        {"pi_v189_rate_time_stored_visible.scm",
         [] {
             return OneOperatorSchemaFile(189, 8225, 5, 2, PidPins(), {0.0f, 0.0f}, "PI", [](ByteBuilder& r) {
                 PidWords(r);
                 // The two display fields follow alpha: the word for alphanumerics, then the
                 // digits. The version 97 file ends before them.
                 r.u32(0).i32(6);
             });
         }},
        {"pid_v212_excessive_digits.scm",
         [] {
             return OneOperatorSchemaFile(212, 8224, 5, 2, PidPins(), {0.0f, 0.0f}, "TIC", [](ByteBuilder& r) {
                 PidWords(r);
                 // 99 digits is the only damage in this file; the fields before it are the same as
                 // in the others, so a refusal can be traced to this value.
                 r.u32(1).i32(99);
             });
         }},
        {"setpoint_v97_without_digits.scm",
         [] {
             return OneOperatorSchemaFile(97, 8228, 2, 1, TrackPins(), {4.0f}, "SP",
                                    [](ByteBuilder& r) { r.f32(0.5f).f32(1.0f).f32(9.0f); });
         }},
        {"setpoint_v189_without_access.scm",
         [] {
             return OneOperatorSchemaFile(189, 8228, 2, 1, TrackPins(), {4.0f}, "SP",
                                    [](ByteBuilder& r) { r.f32(0.5f).f32(1.0f).f32(9.0f).i32(3); });
         }},
        {"setpoint_v190_operator_access.scm",
         [] {
             return OneOperatorSchemaFile(190, 8228, 2, 1, TrackPins(), {4.0f}, "SP",
                                    [](ByteBuilder& r) { r.i32(1).f32(0.5f).f32(1.0f).f32(9.0f).i32(3); });
         }},
        {"setpoint_v212_bad_access.scm",
         [] {
             // Access level 7 is the bad value. The rest equals the version 190 file, which loads.
             return OneOperatorSchemaFile(212, 8228, 2, 1, TrackPins(), {4.0f}, "SP",
                                    [](ByteBuilder& r) { r.i32(7).f32(0.5f).f32(1.0f).f32(9.0f).i32(3); });
         }},
    };
    return all;
}

std::string FixturePath(const std::string& name)
{
    return std::string(QS_TEST_DATA_DIR) + "/operators/" + name;
}

class ControlFixtures : public ::testing::Test
{
protected:
    // The operator types have to be registered before a file is loaded, since the file names its
    // object only by a type code.
    void SetUp() override { RegisterAllOperators(); }

    // Loads a fixture; the document's only object, or null when the file was refused.
    CDisplayOperation* Load(const std::string& name)
    {
        const std::vector<uint8_t> bytes = ReadFixtureBytes(FixturePath(name));
        EXPECT_FALSE(bytes.empty()) << name;
        m_doc.LoadFromBytes(bytes);
        // The document owns the object, so the pointer is good only until the next load or the end
        // of the test. A test that loads two files gets an operator from the second one only if
        // loading replaces the earlier contents.
        return m_doc.GetObjectCount() == 1 ? m_doc.GetObjectAt(0)->ToDisplayOperation() : nullptr;
    }
    CSchemaDoc m_doc;
};

TEST_F(ControlFixtures, FilesMatchTheirBuilders)
{
    // With the variable set, even to an empty text, each file is written before it is read back
    // and compared. Without it, a builder that no longer gives the kept bytes fails here, which
    // guards the old layouts against accidental change.
    const bool write = std::getenv("QS_WRITE_OPERATOR_FIXTURES") != nullptr;
    for (const Fixture& f : Fixtures()) {
        const std::vector<uint8_t> bytes = f.make();
        if (write)
            WriteFixtureBytes(FixturePath(f.name), bytes);
        EXPECT_EQ(ReadFixtureBytes(FixturePath(f.name)), bytes) << f.name;
    }
}

TEST_F(ControlFixtures, Version92KeepsTheBumplessDefaultsAnd97TheDisplayDefaults)
{
    auto* v92 = dynamic_cast<CDisplayPIDBase*>(Load("pid_v92_bumpless_and_reset_time_ignored.scm"));
    ASSERT_NE(v92, nullptr);
    // Starts from the class defaults and sets only what the file is expected to supply, so the
    // comparison also proves that the remaining fields were left alone.
    CDisplayPIDBase::Fields expected;
    expected.directActing = true;
    expected.derivOnMeasure = false;
    expected.outMin = -10.0f;
    expected.outMax = 90.0f;
    expected.manualIncrement = 5.0f;
    expected.alpha = 0.2f;
    EXPECT_EQ(v92->GetFields(), expected); // bumpless true and 0.5 min from the defaults
    EXPECT_EQ(v92->InitialValues(), (std::vector<float>{3.0f, 1.0f}));
    EXPECT_EQ(v92->GetName(), "TIC");

    auto* v97 = dynamic_cast<CDisplayPIDBase*>(Load("pid_v97_without_display_fields.scm"));
    ASSERT_NE(v97, nullptr);
    // The expectation carries on from the version 92 one. The same words are stored in both files,
    // but from this one bumpless and the reset time are really taken, giving false and 2.
    expected.bumpless = false;
    expected.manualResetTime = 2.0f;
    EXPECT_EQ(v97->GetFields(), expected); // use alphanumerics and digits at their defaults
}

TEST_F(ControlFixtures, OldPiHidesItsRateTimeAgain)
{
    CDisplayOperation* pi = Load("pi_v189_rate_time_stored_visible.scm");
    ASSERT_NE(pi, nullptr);
    // Pin 3 is the rate-time input and is hidden after loading, while its neighbour pin 4 stays
    // visible, so the rule touches that one pin only.
    EXPECT_FALSE(pi->Pins()[3].IsVisible());
    EXPECT_TRUE(pi->Pins()[4].IsVisible());
    EXPECT_EQ(dynamic_cast<CDisplayPIDBase*>(pi)->GetFields().digits, 6);
}

TEST_F(ControlFixtures, SetPointFieldsByVersion)
{
    // Fields that a version does not store show their defaults: access 0 in the first two files
    // and 2 digits in the first. The digits 3 in the third file also prove that the leading access
    // word was consumed, since otherwise the later fields would be shifted.
    struct Case
    {
        const char* name;
        int access;
        int digits;
    } cases[] = {{"setpoint_v97_without_digits.scm", 0, 2},
                 {"setpoint_v189_without_access.scm", 0, 3},
                 {"setpoint_v190_operator_access.scm", 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* track = dynamic_cast<CDisplaySetpointTrack*>(Load(c.name));
        ASSERT_NE(track, nullptr);
        const auto f = track->GetFields();
        EXPECT_EQ(f.access, c.access);
        EXPECT_EQ(f.digits, c.digits);
        EXPECT_EQ(f.increment, 0.5f);
        EXPECT_EQ(f.minimum, 1.0f);
        EXPECT_EQ(f.maximum, 9.0f);
        // This value comes from the operator's stored initial values, the {4.0f} in the builder
        // call, and not from the class's own fields.
        EXPECT_EQ(f.initialValue, 4.0f);
    }
}

TEST_F(ControlFixtures, DamagedFieldsAreRefused)
{
    for (const char* name : {"pid_v212_excessive_digits.scm", "setpoint_v212_bad_access.scm"}) {
        // A new document for each file makes the count of 0 meaningful: a load that throws part
        // way must leave no half-read object behind.
        CSchemaDoc doc;
        EXPECT_THROW(doc.LoadFromBytes(ReadFixtureBytes(FixturePath(name))), CArchiveException) << name;
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
}

} // namespace
