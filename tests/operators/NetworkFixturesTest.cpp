// Schema files from older program versions holding network, constant and A/M operators, made by
// the test-side builder and kept under tests/data/operators, and damaged ones. Set
// QS_WRITE_OPERATOR_FIXTURES to write them anew.
#include "operators/DisplayNetReceiver.h"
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
// Direction, signal type and side are ORed into one word of a pin record, hence the common 32-bit
// type.
constexpr uint32_t kIn = PIN_INPUT, kOut = PIN_OUTPUT, A = SIGNAL_ANALOG, D = SIGNAL_DIGITAL;
constexpr uint32_t L = SIDE_LEFT, R = SIDE_RIGHT;
// Objects count from 0, so 1 is one past the single object and refers to nothing.
constexpr uint32_t kNoLink = 1; // the object count of a one-object file

// Bodies at (100, 100): a broadcaster 90 x 36 with its inputs at x 92; a receiver 92 x 36 with
// its outputs at x 199; a constant 72 x 32 with its output at x 179; an A/M button 48 x 40.
const std::vector<Pin> kOldBroadcasterPins{{92, 112, 0, kIn | A | L, kNoLink}, {92, 124, 1, kIn | D | L, kNoLink}};
// Two outputs 12 pixels apart. Loading must turn them into three that are 9 apart, at 109, 118 and
// 127.
const std::vector<Pin> kOldReceiverPins{{199, 112, 0, kOut | A | R, kNoLink}, {199, 124, 1, kOut | D | R, kNoLink}};
const std::vector<Pin> kConstantPins{{179, 116, 0, kOut | A | R, kNoLink}};
const std::vector<Pin> kDigitalConstantPins{{179, 116, 0, kOut | D | R, kNoLink}};
// Version 92: the value output above the state output, stored the other way round.
const std::vector<Pin> kOldAMPins{{92, 120, 0, kIn | A | L, kNoLink},
                                  {155, 130, 1, kOut | D | R, kNoLink},
                                  {155, 110, 2, kOut | A | R, kNoLink}};
const std::vector<Pin> kRemoteConstantPins{{199, 109, 0, kOut | A | R, kNoLink}, {199, 127, 1, kOut | D | R, kNoLink}};
const std::vector<Pin> kAMPins{{92, 110, 0, kIn | A | L, kNoLink},
                               {92, 120, 1, kIn | D | L, kNoLink},
                               {92, 130, 2, kIn | A | L, kNoLink},
                               {155, 130, 3, kOut | D | R, kNoLink},
                               {155, 110, 4, kOut | A | R, kNoLink}};

// The broadcaster's part of version 198 and later (qualifier from 205).
void BroadcastPart(ByteBuilder& r, uint32_t version, uint32_t id)
{
    if (version >= 205)
        r.str("Tank");
    // The unique id comes last. Unlike the version 196 broadcaster rows below, no 32-bit word
    // stands between the first byte and the two that follow.
    r.f32(0.0f).f32(100.0f).f32(1.0f).u8(0).u8(0).u8(0).u32(id);
}

// A version 212 A/M button in which everything is fixed but the last word, the activation time in
// milliseconds. This lets a caller test both sides of the limit with files that are otherwise
// equal.
std::vector<uint8_t> AMFile(uint32_t activationMs)
{
    return OneOperatorSchemaFile(212, 8214, 3, 2, kAMPins, {0.0f, 5.0f}, "A/M Button 1", [=](ByteBuilder& r) {
        BroadcastPart(r, 212, 77);
        r.f32(0.1f).u32(1).u32(1).f32(60.0f).u32(1).u32(2).u32(0).u32(0).f32(0.1f).u32(activationMs);
    });
}

// Pairs a file name with the code that builds its bytes, so a stored file can be compared with its
// builder or written anew from it.
struct Fixture
{
    const char* name;
    std::function<std::vector<uint8_t>()> make;
};

// The list is made on the first call and then shared. The builders read the pin tables when they
// run, not when the list is made.
const std::vector<Fixture>& Fixtures()
{
    static const std::vector<Fixture> all = {
        {"broadcast_v196_two_inputs_obsolete_word.scm",
         [] {
             // The word 0xDEADBEEF is obsolete and must be skipped. If it were not, the priority
             // 1, bit position 6 and id 4242 behind it would be read from the wrong places.
             return OneOperatorSchemaFile(196, 8343, 3, 0, kOldBroadcasterPins, {}, "Mix", [](ByteBuilder& r) {
                 r.f32(-1.0f).f32(1.0f).f32(0.5f).u8(0).u32(0xDEADBEEF).u8(1).u8(6).u32(4242);
             });
         }},
        {"receiver_v196_two_outputs.scm",
         [] {
             // Two initial values for two outputs, and no dead time or simulation mode at the end,
             // so the loader has to supply those itself.
             return OneOperatorSchemaFile(196, 8344, 0, 3, kOldReceiverPins, {7.0f, 1.0f}, "Mix",
                                          [](ByteBuilder& r) { r.f32(0.0f).f32(50.0f).u8(1).u8(3); });
         }},
        {"constant_v97_without_digits.scm",
         [] {
             // Access 1, the two labels and three floats; the record ends where later files go on
             // with the digits.
             return OneOperatorSchemaFile(97, 8197, 0, 1, kDigitalConstantPins, {1.0f}, "Run", [](ByteBuilder& r) {
                 r.i32(1).counted32("OFF").counted32("ON").f32(1.0f).f32(0.0f).f32(1.0f);
             });
         }},
        {"constant_v93_without_labels.scm",
         [] {
             // Access 2 is followed directly by the floats, so a reader that expected labels here
             // would take float bytes for text.
             return OneOperatorSchemaFile(93, 8197, 0, 1, kDigitalConstantPins, {0.0f}, "Run",
                                          [](ByteBuilder& r) { r.i32(2).f32(1.0f).f32(0.0f).f32(1.0f); });
         }},
        {"am_v92_swapped_outputs.scm",
         [] {
             // Ends after the increment 0.5, with no bumpless setting.
             return OneOperatorSchemaFile(92, 8214, 1, 2, kOldAMPins, {0.0f, 5.0f}, "A/M Button 1",
                                          [](ByteBuilder& r) { r.u32(0).f32(-10.0f).f32(90.0f).f32(0.5f); });
         }},
        {"remote_constant_v201_without_faceplate_flag.scm",
         [] {
             // The record ends with the deviation time of 4000 ms; the faceplate flag would come
             // after it.
             return OneOperatorSchemaFile(201, 8341, 0, 2, kRemoteConstantPins, {3.0f, 0.0f}, "SP", [](ByteBuilder& r) {
                 r.f32(0.0f).f32(10.0f).u8(0).u8(2).u8(1).u32(1500).u8(1);
                 r.i32(1).u32(0).u32(0).f32(0.5f).i32(3).u32(4000);
             });
         }},
        {"constant_v212_bad_access.scm",
         [] {
             // The access word is 3, while the good files here use 1 and 2. This value alone has
             // to make the loader refuse the file.
             return OneOperatorSchemaFile(212, 8196, 0, 1, kConstantPins, {1.0f}, "K", [](ByteBuilder& r) {
                 BroadcastPart(r, 212, 5);
                 r.i32(3).u32(0).u32(0).f32(1.0f).i32(2).u32(0);
             });
         }},
        {"am_v212_activation_time_beyond_8_hours.scm", [] { return AMFile(28'800'001); }},
        {"broadcast_v196_one_pin.scm",
         [] {
             // The header gives 3 inputs, as in the good version 196 file, but one pin record
             // follows instead of two, so there is no second input to move to the end.
             return OneOperatorSchemaFile(196, 8336, 3, 0, {kOldBroadcasterPins[0]}, {}, "Flow", [](ByteBuilder& r) {
                 r.f32(0.0f).f32(100.0f).f32(0.0f).u8(0).u32(0).u8(0).u8(0).u32(1);
             });
         }},
        {"remote_am_v197_before_remote_operators.scm",
         [] {
             // Type 8340 in a version 197 file, which is too early for remote operators; the file
             // is to be refused.
             return OneOperatorSchemaFile(197, 8340, 3, 3, {}, {0.0f, 0.0f, 0.0f}, "R", [](ByteBuilder& r) {
                 r.f32(0.0f).f32(100.0f).u8(0).u8(0).u8(0).u32(1000);
             });
         }},
    };
    return all;
}

std::string FixturePath(const std::string& name)
{
    return std::string(QS_TEST_DATA_DIR) + "/operators/" + name;
}

class NetworkFixtures : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAllOperators(); }

    // Loads a stored file into the shared document and returns its single object, or null if the
    // count or the type is wrong, so callers assert on the result before using it. The document
    // keeps ownership.
    template <class T> T* Load(const std::string& name)
    {
        const std::vector<uint8_t> bytes = ReadFixtureBytes(FixturePath(name));
        EXPECT_FALSE(bytes.empty()) << name;
        m_doc.LoadFromBytes(bytes);
        // A load replaces the previous contents: a second Load in one test would find two objects
        // here otherwise. Pointers from an earlier Load must therefore not be used afterwards.
        if (m_doc.GetObjectCount() != 1)
            return nullptr;
        return dynamic_cast<T*>(m_doc.GetObjectAt(0));
    }
    // Collects the heights in pin order, so one comparison checks both the positions and the
    // sequence.
    static std::vector<int32_t> Ys(const CDisplayOperation& op)
    {
        std::vector<int32_t> ys;
        for (const PinRecord& pin : op.Pins())
            ys.push_back(pin.m_y);
        return ys;
    }
    CSchemaDoc m_doc;
};

TEST_F(NetworkFixtures, FilesMatchTheirBuilders)
{
    // Being set is enough; the value is not looked at, so even an empty one causes writing.
    const bool write = std::getenv("QS_WRITE_OPERATOR_FIXTURES") != nullptr;
    for (const Fixture& f : Fixtures()) {
        const std::vector<uint8_t> bytes = f.make();
        if (write)
            WriteFixtureBytes(FixturePath(f.name), bytes);
        // In writing mode this reads back what was just written; otherwise it shows that the
        // stored file and its builder have drifted apart.
        EXPECT_EQ(ReadFixtureBytes(FixturePath(f.name)), bytes) << f.name;
    }
}

TEST_F(NetworkFixtures, OldBroadcasterAndReceiverGainTheirMiddlePin)
{
    auto* broadcaster = Load<CDisplayNetBroadcast>("broadcast_v196_two_inputs_obsolete_word.scm");
    ASSERT_NE(broadcaster, nullptr);
    EXPECT_EQ(broadcaster->GetSchemaQualifier(), "");
    EXPECT_EQ(broadcaster->GetMap0(), -1.0f);
    EXPECT_EQ(broadcaster->GetInitialBroadcastValue(), 0.5f);
    EXPECT_EQ(broadcaster->GetPriority(), 1);
    EXPECT_EQ(broadcaster->GetBitPosition(), 6);
    EXPECT_EQ(broadcaster->GetUniqueId(), 4242u);
    ASSERT_EQ(broadcaster->Pins().size(), 3u);
    // The stored heights 112 and 124 become 109, 118 and 127: the old inputs move to the ends and
    // the new one goes between them.
    EXPECT_EQ(Ys(*broadcaster), (std::vector<int32_t>{109, 118, 127}));
    EXPECT_EQ(broadcaster->Pins()[1].m_pinIndex, 1u);
    // The old second input was stored with index 1 and has to be renumbered.
    EXPECT_EQ(broadcaster->Pins()[2].m_pinIndex, 2u);
    EXPECT_TRUE(broadcaster->Pins()[1].IsVisible()); // the mixed kind shows its digital part

    auto* receiver = Load<CDisplayNetReceiver>("receiver_v196_two_outputs.scm");
    ASSERT_NE(receiver, nullptr);
    // Version 196 stores no dead time, so this is the default.
    EXPECT_EQ(receiver->GetDeadTime(), 1000u);
    EXPECT_EQ(receiver->GetSimulationMode(), 0);
    // The stored values 7 and 1 stay with their outputs, and the new middle output gets 0.
    EXPECT_EQ(receiver->InitialValues(), (std::vector<float>{7.0f, 0.0f, 1.0f}));
    EXPECT_EQ(receiver->GetCommMedium(), 1);
    EXPECT_EQ(receiver->GetBitPosition(), 3);
    EXPECT_EQ(Ys(*receiver), (std::vector<int32_t>{109, 118, 127}));
    EXPECT_TRUE(receiver->Pins()[1].IsVisible());

    // What loads saves and reads back alike.
    const std::vector<uint8_t> saved = m_doc.SaveToBytes();
    CSchemaDoc again;
    again.LoadFromBytes(saved);
    // Compared with the first save and not with the old file, which has one pin fewer.
    EXPECT_EQ(again.SaveToBytes(), saved);
}

TEST_F(NetworkFixtures, OldConstantsKeepTheDefaultsOfFieldsTheyLack)
{
    auto* v97 = Load<CDisplayConstant>("constant_v97_without_digits.scm");
    ASSERT_NE(v97, nullptr);
    // Not in the file, so this is the default, whereas the labels and access below are read from
    // it.
    EXPECT_EQ(v97->GetDigits(), 2);
    EXPECT_EQ(v97->GetLowLabel(), "OFF");
    EXPECT_EQ(v97->GetHighLabel(), "ON");
    EXPECT_EQ(v97->GetAccess(), 1);
    EXPECT_EQ(v97->GetMap100(), 1.0f);
    EXPECT_FALSE(v97->IsNetworkEnabled());

    auto* v93 = Load<CDisplayConstant>("constant_v93_without_labels.scm");
    ASSERT_NE(v93, nullptr);
    // These defaults differ from the OFF and ON of the other file, so labels left over from the
    // first load would be noticed.
    EXPECT_EQ(v93->GetLowLabel(), "LOW");
    EXPECT_EQ(v93->GetHighLabel(), "HIGH");
    EXPECT_EQ(v93->GetAccess(), 2);
}

TEST_F(NetworkFixtures, OldAMButtonExchangesItsOutputsAndGainsTwoInputs)
{
    auto* am = Load<CDisplayAM>("am_v92_swapped_outputs.scm");
    ASSERT_NE(am, nullptr);
    ASSERT_EQ(am->Pins().size(), 5u);
    // The outputs, stored at 130 and then 110, come out as 110 and then 130. The two new inputs
    // take indexes 1 and 2, which moves the outputs to 3 and 4.
    EXPECT_EQ(Ys(*am), (std::vector<int32_t>{110, 120, 130, 110, 130}));
    EXPECT_EQ(am->Pins()[1].m_signalType, SIGNAL_DIGITAL);
    EXPECT_EQ(am->Pins()[2].m_signalType, SIGNAL_ANALOG);
    EXPECT_EQ(am->GetMap0(), -10.0f);
    EXPECT_EQ(am->GetIncrement(), 0.5f);
    EXPECT_TRUE(am->IsBumpless()); // the constructor's default, absent before 97
}

TEST_F(NetworkFixtures, RemoteConstantBefore202HasFaceplateAdjustment)
{
    auto* remote = Load<CDisplayRemoteConstant>("remote_constant_v201_without_faceplate_flag.scm");
    ASSERT_NE(remote, nullptr);
    // Without the flag in the file, adjustment at the faceplate stays allowed.
    EXPECT_FALSE(remote->IsFaceplateDisabled());
    EXPECT_EQ(remote->GetDeadTime(), 1500u);
    EXPECT_EQ(remote->GetDeviationTime(), 4000u);
    EXPECT_EQ(remote->GetSimulationMode(), 1);
    EXPECT_EQ(remote->GetValue(), 3.0f);
}

TEST_F(NetworkFixtures, DamagedFilesAreRefusedAndLeaveTheDocument)
{
    for (const char* name : {"constant_v212_bad_access.scm", "am_v212_activation_time_beyond_8_hours.scm",
                             "broadcast_v196_one_pin.scm", "remote_am_v197_before_remote_operators.scm"}) {
        SCOPED_TRACE(name);
        // A new document for each file, so that a count of 0 after the exception shows that
        // nothing half-loaded stayed behind.
        CSchemaDoc doc;
        EXPECT_THROW(doc.LoadFromBytes(ReadFixtureBytes(FixturePath(name))), CArchiveException);
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
    CSchemaDoc doc;
    // Exactly 8 hours, 8 x 3600 x 1000 ms, is still accepted. The refused file is one millisecond
    // longer, so the pair pins down the limit and shows that the rest of the record is valid.
    EXPECT_NO_THROW(doc.LoadFromBytes(AMFile(28'800'000)));
}

} // namespace
