/*
 * Pins down the stored byte form of six network blocks by building it twice: ExpectedImage
 * assembles the bytes from plain numbers, while BuildSchema sets up the same blocks through their
 * setters for Write to store. The tests compare the two, read the expected bytes back, and also
 * feed in single block streams, out-of-range fields and cut images. Blocks come in one order in
 * the type list, the streams, the link words and the AddBlock calls, so a change to one of these
 * must go into the others.
 */
#include "platform/Archive.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ExecImageBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace exec_image_bytes;

// Both sides of every gate of these blocks' stream forms, and the newest controller.
const uint16_t kVersions[] = {105, 106, 109, 110, 150, 151, 170, 171, 175, 176, 177, 179, 180, 30000};

const CExecBlockFactory& Factory()
{
    // The factory must stand before the flag: local statics are set up in order on the first call,
    // and the flag's initialiser fills the factory. The comma expression turns the registration
    // into a bool, so it runs once however often Factory is called.
    static CExecBlockFactory factory;
    static const bool registered = (RegisterAllExecBlocks(factory), true);
    (void)registered;
    return factory;
}

// The stored fields of the six blocks of the fixture. The blocks are configured from these
// values through their setters; the expected bytes are built from them on the test side.
struct Fields
{
    // These defaults have to agree with the constants in BuildSchema: 2000 ms, for instance, is
    // also the argument of SetTimeoutMs there.
    uint32_t receiverTimeoutMs = 2000;
    uint16_t constantAccess = 1;
    uint16_t constantDigits = 3;
    uint16_t kindWord = 3;    // the receiver's, for controllers from 180
    uint16_t oldKindWord = 1; // before 180: mixed is "not analog"
    uint8_t receiverBit = 4;
    uint32_t amManualTimeMs = 500;
    uint32_t remoteDeviationMs = 3000;
    uint32_t buttonDeadMs = 1000;
};

// The blocks' streams, each for controller version v.
void ConstantBytes(ByteBuilder& b, uint16_t v, const Fields& f)
{
    b.f32(42.5f).counted16("Feed");
    if (v >= 110)
        b.u16(f.constantAccess);
    b.f32(0.5f).f32(0.0f).f32(100.0f).u16(0).u16(f.constantDigits);
    b.u16(0).counted16("Hi"); // no low label
    if (v >= 180)
        b.u16(1).u16(1).u16(7).u32(500).u8(0).u8(1);
}

void ReceiverBytes(ByteBuilder& b, uint16_t v, const Fields& f)
{
    b.f32(1.5f).f32(0.0f);
    if (v >= 180)
        b.f32(1.0f);
    b.u16(0).u16(9);
    // The time-out and the critical flag both arrive with 176, at two separate places in the
    // stream. An older image reads as 1000 ms and not critical, although BuildSchema sets 2000 ms
    // and critical for all versions.
    if (v >= 176)
        b.u32(f.receiverTimeoutMs);
    b.f32(-10.0f).f32(90.0f);
    // The same word has two codings: from 180 on 3 means mixed, below that 1 is read as digital.
    // BuildSchema therefore picks the signal kind by version too.
    b.u16(v >= 180 ? f.kindWord : f.oldKindWord);
    b.u8(f.receiverBit);
    if (v >= 176)
        b.u16(1);
}

void RemoteConstantBytes(ByteBuilder& b, uint16_t, const Fields& f)
{
    b.f32(7.0f).f32(0.0f).counted16("Remote").u16(2);
    b.f32(1.0f).f32(-50.0f).f32(50.0f).u16(0).u16(2);
    b.u16(0).u16(0);
    b.u32(f.remoteDeviationMs).u16(1).u16(12).u32(1500).u16(0);
}

void BroadcastBytes(ByteBuilder& b, uint16_t v, const Fields&)
{
    b.u16(1).u16(7).f32(0.0f).f32(100.0f).u16(v >= 180 ? 1 : 0).u32(500);
    // This gate has two ends: the four bytes are there at 151 and 176 but not at 150 and 177. No
    // setter in BuildSchema supplies the 1000, so the writer has to produce it by itself.
    if (v >= 151 && v <= 176)
        b.u32(1000);
    b.u8(0).u8(0);
}

void AMBytes(ByteBuilder& b, uint16_t v, const Fields& f)
{
    b.f32(1.0f).f32(55.0f);
    if (v < 180)
        b.u16(0xFFFF);
    b.counted16("Valve").f32(0.0f).f32(100.0f).f32(1.0f).u16(1);
    if (v >= 106)
        b.u16(1);
    b.f32(60.0f).u16(0).u16(1);
    if (v >= 171)
        b.u16(0);
    if (v >= 180)
        b.u16(1).u16(0).u16(20).u32(500).u8(0).f32(0.5f).u32(f.amManualTimeMs);
}

void ButtonBytes(ByteBuilder& b, uint16_t, const Fields& f)
{
    // No initial values: the button's stream has no base part.
    b.counted16("RB").f32(0.0f).f32(100.0f).f32(2.0f).u16(0).u16(1).f32(10.0f).u16(1).u16(2).u16(1);
    // The form is the same for all versions, hence the unnamed version parameter. The numbers
    // repeat the button's setters, such as 4000 ms of deviation time and message id 20.
    b.u32(4000).u16(0).u16(20).u32(f.buttonDeadMs).u16(1).f32(0.25f).u32(500);
}

std::vector<uint8_t> ExpectedImage(uint16_t v, const Fields& f = {})
{
    const bool full = v >= 180;
    ByteBuilder b = Head(v, 6, 11);
    // Each pair is a block type and its number of stored inputs. Two counts depend on the version:
    // the broadcaster has 2 below 180 and 3 from there on, the A/M station 1 and 3.
    b.u16(4183).u16(0).u16(4225).u16(0).u16(4227).u16(0);
    b.u16(4224).u16(full ? 3 : 2).u16(4118).u16(full ? 3 : 1).u16(4226).u16(3);
    ConstantBytes(b, v, f);
    ReceiverBytes(b, v, f);
    RemoteConstantBytes(b, v, f);
    BroadcastBytes(b, v, f);
    AMBytes(b, v, f);
    ButtonBytes(b, v, f);
    // The link words must fit the input counts above. A connected input takes two words, the
    // source block's index and its output; an open one takes the single word 6, the number of
    // blocks, which no block index reaches. The broadcaster's three inputs at 180 are thus 0 0, 6
    // and 6, its two at 179 are 0 0 and 6.
    b.u16(0).u16(0).u16(6); // broadcaster: the constant, no digital part
    if (full)
        b.u16(6);
    b.u16(1).u16(0); // A/M station: the receiver's value
    if (full)
        b.u16(6).u16(6);
    b.u16(0).u16(0).u16(6).u16(6); // button: the constant
    Tail(b, v);
    return b.bytes();
}

std::unique_ptr<CExecSchema> BuildSchema(uint16_t v)
{
    auto s = std::make_unique<CExecSchema>(11, 6);
    auto constant = std::make_unique<CExecConstant>();
    constant->SetInitialValue(42.5f, 0);
    constant->SetName("Feed");
    constant->SetAccessLevel(1);
    constant->SetIncrement(0.5f);
    constant->SetRange(0.0f, 100.0f);
    constant->SetDigits(3);
    constant->SetHighLabel("Hi");
    constant->SetNetworkEnabled(true);
    constant->SetMedium(1);
    constant->SetMessageId(7);
    constant->SetLatencyMs(500);
    constant->SetCritical(true);

    auto receiver = std::make_unique<CExecNetReceiver>();
    receiver->SetInitialValue(1.5f, 0);
    receiver->SetInitialValue(1.0f, 2);
    receiver->SetMessageId(9);
    receiver->SetTimeoutMs(2000);
    receiver->SetMapping(-10.0f, 90.0f);
    receiver->SetSignalKind(v >= 180 ? kNetSignalMixed : kNetSignalDigital);
    receiver->SetBitIndex(4);
    receiver->SetCritical(true);

    auto remote = std::make_unique<CExecRemoteConstant>();
    remote->SetInitialValue(7.0f, 0);
    remote->SetName("Remote");
    remote->SetAccessLevel(2);
    remote->SetRange(-50.0f, 50.0f);
    remote->SetDeviationTimeMs(3000);
    remote->SetMedium(1);
    remote->SetMessageId(12);
    remote->SetDeadTimeMs(1500);

    auto broadcast = std::make_unique<CExecNetBroadcast>();
    broadcast->SetMedium(1);
    broadcast->SetMessageId(7);
    broadcast->SetMapping(0.0f, 100.0f);
    broadcast->SetLatencyMs(500);

    auto am = std::make_unique<CExecAM>();
    am->SetInitialValue(1.0f, 0);
    am->SetInitialValue(55.0f, 1);
    am->SetName("Valve");
    am->SetBumpless(true);
    am->SetLinearProfile(v >= 106);
    am->SetTransferRate(60.0f);
    am->SetDigits(1);
    if (v >= 180) {
        am->SetNetworkEnabled(true);
        am->SetMessageId(20);
        am->SetLatencyMs(500);
        am->SetManualThreshold(0.5f);
        am->SetManualTimeMs(500);
    }

    auto button = std::make_unique<CExecRemoteAMButton>();
    button->SetName("RB");
    button->SetIncrement(2.0f);
    button->SetLinearProfile(true);
    button->SetTransferRate(10.0f);
    button->SetUseAlphanumerics(true);
    button->SetDigits(2);
    button->SetLockedInManual(true);
    button->SetDeviationTimeMs(4000);
    button->SetMessageId(20);
    button->SetDeadTimeMs(1000);
    button->SetCritical(true);
    button->SetManualThreshold(0.25f);
    button->SetManualTimeMs(500);

    // The inputs are connected before the moves below, which leave the local pointers empty.
    // Moving a unique_ptr does not move the block it owns, so the cells' addresses stay the same.
    broadcast->ConnectInput(constant->GetOutputCell(0), 0);
    am->ConnectInput(receiver->GetOutputCell(0), 0);
    button->ConnectInput(constant->GetOutputCell(0), 0);
    // The order of these calls gives the indexes 0 to 5 that the link words and the GetBlock calls
    // in the tests rely on.
    s->AddBlock(std::move(constant));
    s->AddBlock(std::move(receiver));
    s->AddBlock(std::move(remote));
    s->AddBlock(std::move(broadcast));
    s->AddBlock(std::move(am));
    s->AddBlock(std::move(button));
    SetOptions(*s, v);
    return s;
}

TEST(NetworkBlocksImage, GoldenBytesOnBothSidesOfEveryGate)
{
    // Write gets no version argument, so the version has to travel inside the schema, where
    // SetOptions puts it.
    for (const uint16_t v : kVersions)
        EXPECT_EQ(Write(*BuildSchema(v)), ExpectedImage(v)) << "version " << v;
}

TEST(NetworkBlocksImage, ReadWriteGivesTheSameBytes)
{
    for (const uint16_t v : kVersions) {
        const std::vector<uint8_t> image = ExpectedImage(v);
        auto [s, cause] = Read(image, v, Factory());
        ASSERT_EQ(cause, CArchiveException::none) << v;
        EXPECT_EQ(Write(*s), image) << v;
    }
}

TEST(NetworkBlocksImage, OlderFormsReadTheirDefaults)
{
    auto [s, cause] = Read(ExpectedImage(105), 105, Factory());
    ASSERT_EQ(cause, CArchiveException::none);
    const auto& constant = dynamic_cast<const CExecConstant&>(*s->GetBlock(0));
    EXPECT_EQ(constant.GetConstantAccessLevel(), 1);
    EXPECT_FALSE(constant.IsNetworkEnabled());
    EXPECT_EQ(constant.GetConstantLowLabel(), nullptr);
    ASSERT_NE(constant.GetConstantHighLabel(), nullptr);
    EXPECT_EQ(*constant.GetConstantHighLabel(), "Hi");
    const auto& receiver = dynamic_cast<const CExecNetReceiver&>(*s->GetBlock(1));
    // The stream for 105 holds no time-out, so this is the block's default and not the 2000 of
    // Fields.
    EXPECT_EQ(receiver.GetTimeoutMs(), 1000);
    EXPECT_FALSE(receiver.IsCritical());
    EXPECT_EQ(receiver.GetSignalKind(), kNetSignalDigital); // old kind word 1
    EXPECT_FLOAT_EQ(receiver.GetInitialValue(2), 0.0f);     // not stored before 180
    const auto& am = dynamic_cast<const CExecAM&>(*s->GetBlock(4));
    EXPECT_FALSE(am.IsLinearProfile());
    EXPECT_FALSE(am.GetAMLockedInManual());
    EXPECT_EQ(am.GetManualTimeMs(), 0u);
    EXPECT_EQ(am.GetInputLink(0), s->GetBlock(1)->GetOutputCell(0));
    EXPECT_EQ(am.GetInputLink(1), nullptr);
}

// Producers' own version brackets select the same older forms as the controller versions do:
// a block stream written for the controller is read back with the producer version alone.
TEST(NetworkBlocksImage, ProducerBracketsSelectTheOlderForms)
{
    using Builder = std::function<void(ByteBuilder&, uint16_t, const Fields&)>;
    // A broadcaster stream from producer 195, for example, has the four extra bytes that
    // controller 170 also gets; from producer 197 it lacks them, as for controller 179.
    const struct
    {
        uint16_t type;
        Builder bytes;
        uint16_t producer;
        uint16_t sameAsController;
    } cases[] = {
        {4224, BroadcastBytes, 195, 170}, {4224, BroadcastBytes, 197, 179}, {4224, BroadcastBytes, 199, 30000},
        {4225, ReceiverBytes, 197, 175},  {4225, ReceiverBytes, 199, 30000},
        {4183, ConstantBytes, 105, 109},  {4183, ConstantBytes, 106, 179},  {4183, ConstantBytes, 199, 30000},
        {4118, AMBytes, 102, 105},        {4118, AMBytes, 150, 170},        {4118, AMBytes, 193, 179},
        {4118, AMBytes, 199, 30000},
    };
    for (const auto& c : cases) {
        ByteBuilder b;
        c.bytes(b, c.sameAsController, Fields{});
        auto block = Factory().Create(c.type, 3);
        CArchive in(b.bytes());
        // The controller version given is the newest, so only the producer version can select an
        // older form.
        block->Read(in, c.producer, 30000);
        // This catches a wrong bracket even if the values look right: taking the broadcaster's
        // form of 170 for that of 179 would leave four bytes unread.
        EXPECT_TRUE(in.AtEnd()) << c.type << " producer " << c.producer;
        CArchive out;
        block->Write(out, 0, c.sameAsController);
        EXPECT_EQ(out.TakeBuffer(), b.bytes()) << c.type << " producer " << c.producer;
    }
}

// Every stored field outside what an operator can give is a damaged image, refused by the reader.
TEST(NetworkBlocksImage, FieldsOutOfRangeAreADamagedImage)
{
    // Eight hours are 8 * 3600 * 1000 = 28,800,000 ms, still accepted; one more is refused. As
    // signed 32-bit numbers 0xFFFFFFFF is -1 and 0x80000000 the lowest value there is.
    const struct
    {
        const char* what;
        std::function<void(Fields&)> change;
        CArchiveException::Cause cause;
    } cases[] = {
        {"time-out at 8 hours", [](Fields& f) { f.receiverTimeoutMs = 28'800'000; }, CArchiveException::none},
        {"time-out beyond 8 hours", [](Fields& f) { f.receiverTimeoutMs = 28'800'001; }, CArchiveException::badIndex},
        {"negative time-out", [](Fields& f) { f.receiverTimeoutMs = 0xFFFFFFFF; }, CArchiveException::badIndex},
        {"access level 3", [](Fields& f) { f.constantAccess = 3; }, CArchiveException::badIndex},
        {"digits 20", [](Fields& f) { f.constantDigits = 20; }, CArchiveException::none},
        {"digits 21", [](Fields& f) { f.constantDigits = 21; }, CArchiveException::badIndex},
        {"signal kind 0", [](Fields& f) { f.kindWord = 0; }, CArchiveException::badIndex},
        {"signal kind 4", [](Fields& f) { f.kindWord = 4; }, CArchiveException::badIndex},
        {"bit 15", [](Fields& f) { f.receiverBit = 15; }, CArchiveException::none},
        {"bit 16", [](Fields& f) { f.receiverBit = 16; }, CArchiveException::badIndex},
        {"activation time", [](Fields& f) { f.amManualTimeMs = 28'800'001; }, CArchiveException::badIndex},
        {"deviation time", [](Fields& f) { f.remoteDeviationMs = 0x80000000; }, CArchiveException::badIndex},
        {"dead time", [](Fields& f) { f.buttonDeadMs = 30'000'000; }, CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        // Fresh fields for each case keep the other values valid, so a refusal can only come from
        // the one that was changed.
        Fields f;
        c.change(f);
        auto [s, cause] = Read(ExpectedImage(30000, f), 30000, Factory());
        EXPECT_EQ(cause, c.cause) << c.what;
    }
    // The old kind word is written only below 180, so it needs an image of its own at 170.
    Fields oldKind;
    oldKind.oldKindWord = 2;
    EXPECT_EQ(Read(ExpectedImage(170, oldKind), 170, Factory()).second, CArchiveException::badIndex);
    // Every cut of the image is refused, never read past its end.
    const std::vector<uint8_t> image = ExpectedImage(30000);
    // The first cut is the empty image, and the full length is left out. Steps of 7 end the cuts
    // at varying offsets inside the 2-byte and 4-byte fields.
    for (size_t n = 0; n < image.size(); n += 7) {
        auto [cut, why] = Read(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(n)), 30000,
                               Factory());
        EXPECT_NE(why, CArchiveException::none) << n;
    }
}

// The images above are the exec-image fuzz corpus's seeds for these blocks, each after the byte
// that picks the harness's controller version (its position in the harness's list); the stored
// seeds must stay what the builder makes (QS_WRITE_IMAGE_SEEDS=1 writes them again).
TEST(NetworkBlocksImage, FuzzSeedsMatchTheBuilder)
{
    // Only the presence of the variable counts: setting it to 0 switches the writing on as well.
    const bool write = std::getenv("QS_WRITE_IMAGE_SEEDS") != nullptr;
    // The first number must follow the harness's list and not the version order: 30000 sits at 8,
    // before 105 at 9.
    const std::pair<uint8_t, uint16_t> versions[] = {{9, 105},  {10, 106}, {11, 151}, {12, 170}, {13, 171},
                                                     {14, 175}, {15, 176}, {16, 177}, {8, 30000}};
    for (const auto& [index, v] : versions) {
        std::vector<uint8_t> bytes = ExpectedImage(v);
        bytes.insert(bytes.begin(), index);
        const std::string name = "seed_network_" + std::to_string(v);
        const std::string path = std::string(QS_SOURCE_DIR) + "/fuzz/corpus/exec_image/" + name;
        if (write) {
            // The inner scope closes and flushes the file before it is opened again for the
            // comparison.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        // A seed that cannot be opened gives an empty vector, which differs from the expected
        // bytes, so a missing file fails the test.
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  bytes)
            << name;
    }
}

} // namespace
