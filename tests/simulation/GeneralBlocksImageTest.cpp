#include "platform/Archive.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecGeneralBlocks.h"
#include "simulation/ExecImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ExecImageBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace exec_image_bytes;

namespace {
// The ramp profile's start-value input exists from controller version 180.
const uint16_t kVersions[] = {170, 173, 174, 179, 180, 30000};
constexpr uint16_t kBlocks = 12;
constexpr uint16_t kCells = 34; // the blocks' outputs

const CExecBlockFactory& Factory()
{
    static CExecBlockFactory factory;
    static const bool registered = (RegisterAllExecBlocks(factory), true);
    (void)registered;
    return factory;
}

float RampT(size_t i)
{
    return 3.0f * static_cast<float>(i);
}

float RampY(size_t i)
{
    return 100.0f - 7.5f * static_cast<float>(i);
}

// One block of each class, in this order: A/B switch, decimal to binary, binary to decimal,
// counter, demultiplexer, multiplexer, edge trigger, D/A conversion, PWM signal, ramp profile,
// min/max selector (3 inputs, low), timer. The ramp takes its tracking value from the D/A
// conversion and its start value from the binary-to-decimal conversion; the multiplexer's data
// input 0 comes from the demultiplexer's output 5. Blocks are kept in the order added.
std::unique_ptr<CExecSchema> FamilySchema(uint16_t v)
{
    auto s = std::make_unique<CExecSchema>(kCells, kBlocks);
    auto ab = std::make_unique<CExecABSwitch>();
    ab->SetInitialValue(2.5f, 0);
    auto d2b = std::make_unique<CExecDecimalToBinary>();
    d2b->SetRange(-5.0f, 20.0f);
    d2b->SetInitialValue(1.0f, 7);
    auto b2d = std::make_unique<CExecBinaryToDecimal>();
    b2d->SetRange(0.5f, 1.5f);
    auto counter = std::make_unique<CExecCounter>();
    counter->SetLimits(3, 12);
    counter->SetInitialValue(1.0f, 2);
    auto demux = std::make_unique<CExecDemux>();
    auto mux = std::make_unique<CExecMux>();
    mux->ConnectInput(demux->GetOutputCell(5), 3);
    auto edge = std::make_unique<CExecEdgeTrigger>();
    auto da = std::make_unique<CExecDAConvert>();
    auto pwm = std::make_unique<CExecPWMSignal>();
    auto ramp = std::make_unique<CExecRampProfile>();
    for (size_t i = 0; i < CExecRampProfile::kPoints; ++i)
        ramp->SetPoint(i, RampT(i), RampY(i));
    ramp->SetInitialValue(-1.0f, 0);
    ramp->SetInitialValue(1.0f, 1);
    ramp->ConnectInput(da->GetOutputCell(0), 0);
    ramp->ConnectInput(b2d->GetOutputCell(0), 2);
    auto select = std::make_unique<CExecSigSelect>(3, false);
    auto timer = std::make_unique<CExecTimer>();
    s->AddBlock(std::move(ab));
    s->AddBlock(std::move(d2b));
    s->AddBlock(std::move(b2d));
    s->AddBlock(std::move(counter));
    s->AddBlock(std::move(demux));
    s->AddBlock(std::move(mux));
    s->AddBlock(std::move(edge));
    s->AddBlock(std::move(da));
    s->AddBlock(std::move(pwm));
    s->AddBlock(std::move(ramp));
    s->AddBlock(std::move(select));
    s->AddBlock(std::move(timer));
    SetOptions(*s, v);
    return s;
}

void Floats(ByteBuilder& b, std::initializer_list<float> values)
{
    for (float f : values)
        b.f32(f);
}

// Unconnected inputs: one word each, the block count.
void Unconnected(ByteBuilder& b, int inputs)
{
    for (int i = 0; i < inputs; ++i)
        b.u16(kBlocks);
}

std::vector<uint8_t> ExpectedImage(uint16_t v)
{
    const bool startInput = v >= 180;
    ByteBuilder b = Head(v, kBlocks, kCells);
    b.u16(4217).u16(3).u16(4214).u16(1).u16(4215).u16(8).u16(4216).u16(3);
    b.u16(4209).u16(4).u16(4210).u16(11).u16(4219).u16(1).u16(0).u16(1);
    b.u16(4218).u16(3).u16(4211).u16(startInput ? 3 : 2).u16(4212).u16(3).u16(4213).u16(3);

    b.f32(2.5f);                                          // A/B switch
    Floats(b, {0, 0, 0, 0, 0, 0, 0, 1.0f, -5.0f, 20.0f}); // decimal to binary: 8 initial bits, range
    Floats(b, {0, 0.5f, 1.5f});                           // binary to decimal
    Floats(b, {0, 0, 1.0f, 0, 0, 0, 0, 0});               // counter: initial bits spell 4
    b.u16(3).u16(12);
    Floats(b, {0, 0, 0, 0, 0, 0, 0, 0}); // demultiplexer
    Floats(b, {0, 0, 0, 0});             // multiplexer, edge trigger, D/A, PWM
    Floats(b, {-1.0f, 1.0f});            // ramp profile: two outputs, then eleven (t, y)
    for (size_t i = 0; i < 11; ++i)
        b.f32(RampT(i)).f32(RampY(i));
    b.f32(0).u16(0); // selector: low signal
    b.f32(0);        // timer

    Unconnected(b, 3 + 1 + 8 + 3 + 4 + 3); // switch to demultiplexer, the multiplexer's select bits
    b.u16(4).u16(5);                       // multiplexer data 0: the demultiplexer's output 5
    Unconnected(b, 7 + 1 + 1 + 3);         // the rest of the multiplexer, edge, D/A, PWM
    b.u16(7).u16(0);                       // ramp: tracking value from the D/A conversion
    b.u16(kBlocks);                        // run: unconnected
    if (startInput)
        b.u16(2).u16(0); // start value from the binary-to-decimal conversion
    Unconnected(b, 3 + 3);
    Tail(b, v);
    return b.bytes();
}

TEST(GeneralBlocksImage, GoldenBytesAtEveryControllerVersion)
{
    for (const uint16_t v : kVersions)
        EXPECT_EQ(Write(*FamilySchema(v)), ExpectedImage(v)) << "version " << v;
}

TEST(GeneralBlocksImage, ReadWriteReadIsStableAndKeepsTheFields)
{
    for (const uint16_t v : kVersions) {
        SCOPED_TRACE(v);
        const std::vector<uint8_t> image = ExpectedImage(v);
        CExecSchema s(0, 0);
        s.Image().controllerVersion = v;
        CArchive in(image);
        ASSERT_NO_THROW(ReadExecSchema(in, s, Factory()));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(Write(s), image);

        ASSERT_EQ(s.GetBlockCount(), kBlocks);
        const auto* counter = dynamic_cast<const CExecCounter*>(s.GetBlock(3));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetMinCount(), 3);
        EXPECT_EQ(counter->GetMaxCount(), 12);
        const auto* ramp = dynamic_cast<const CExecRampProfile*>(s.GetBlock(9));
        ASSERT_NE(ramp, nullptr);
        EXPECT_EQ(ramp->GetPointY(10), RampY(10));
        // An older controller has no start-value input: it stays unconnected after a read.
        EXPECT_EQ(ramp->GetInputLink(2), v >= 180 ? s.GetBlock(2)->GetOutputCell(0) : nullptr);
        EXPECT_EQ(s.GetBlock(7)->GetTypeCode(), 0); // the D/A conversion's type is 0
        const auto* select = dynamic_cast<const CExecSigSelect*>(s.GetBlock(10));
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->GetInputCount(), 3u);
        EXPECT_FALSE(select->GetSelectHigh());

        // The blocks start from what was read: the counter from the byte its initial bits spell.
        s.Image().loopTimeMs = 0;
        s.Start();
        EXPECT_EQ(counter->GetCount(), 4);
    }
}

TEST(GeneralBlocksImage, ByteSizedFieldsTakeTheirLowByte)
{
    // A counter limit word with a high byte (never written, but an image is untrusted).
    ByteBuilder b = Head(30000, 1, 8);
    b.u16(4216).u16(3);
    for (int i = 0; i < 8; ++i)
        b.f32(0.0f);
    b.u16(0x0105).u16(0xFF09);
    Unconnected(b, 0);
    b.u16(1).u16(1).u16(1);
    Tail(b, 30000);
    CExecSchema s(0, 0);
    s.Image().controllerVersion = 30000;
    const std::vector<uint8_t> image = b.bytes();
    CArchive in(image);
    ASSERT_NO_THROW(ReadExecSchema(in, s, Factory()));
    const auto* counter = dynamic_cast<const CExecCounter*>(s.GetBlock(0));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetMinCount(), 5);
    EXPECT_EQ(counter->GetMaxCount(), 9);
}
// The execution-image fuzz target reads its first byte as the index of the controller version
// (179, 180 and 30000 are its entries 6, 7 and 8), the image after it. The seeds are the golden
// images; run with QS_WRITE_SCHEMA_FIXTURES=1 to write them again after the images change.
TEST(GeneralBlocksImage, FuzzSeedsAreTheGoldenImages)
{
    const std::pair<uint16_t, uint8_t> seeds[] = {{179, 6}, {180, 7}, {30000, 8}};
    for (const auto& [v, index] : seeds) {
        std::vector<uint8_t> bytes{index};
        const std::vector<uint8_t> image = ExpectedImage(v);
        bytes.insert(bytes.end(), image.begin(), image.end());
        const std::string path =
            std::string(QS_SOURCE_DIR) + "/fuzz/corpus/exec_image/seed_general_" + std::to_string(v);
        if (std::getenv("QS_WRITE_SCHEMA_FIXTURES") != nullptr) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  bytes)
            << path;
    }
}
} // namespace
