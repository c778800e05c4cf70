/*
 * Checks the binary image of two block chains byte for byte, at controller versions with different
 * layouts. For each chain one function builds the live schema and another spells out the expected
 * bytes by hand, so a change to a block's fields or links has to be made in both. The tests write
 * the schemas, read the expected bytes back and write them again, and look at single points such
 * as missing links and refused windows. The same bytes, behind a leading version index, must equal
 * the stored fuzz seeds.
 */
#include "platform/Archive.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecComparisonBlocks.h"
#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecImage.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecMovingAverage.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ExecImageBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace exec_image_bytes;

// Controller versions on both sides of the limiter's and rate limiter's link count (174) and of
// the image's own optional fields (180), and the newest controller.
const uint16_t kVersions[] = {170, 173, 174, 179, 180, 30000};

const CExecBlockFactory& Factory()
{
    static CExecBlockFactory factory;
    // The comma expression lets a static initializer run the registration, so it happens once
    // however often the factory is asked for.
    static const bool registered = (RegisterAllExecBlocks(factory), true);
    (void)registered;
    return factory;
}

// Joins the first output of one block to an input of another. The link refers to a cell inside the
// source block, so that block has to stay alive and in place while linked.
void Link(CExecBlock& to, uint32_t input, CExecBlock& from)
{
    to.ConnectInput(from.GetOutputCell(0), input);
}

// Blocks handed over in reverse, so that the ordering has to put them in chain order.
std::unique_ptr<CExecSchema> Chain(std::vector<CExecBlock*> blocks, uint16_t v)
{
    const auto n = static_cast<uint32_t>(blocks.size());
    auto s = std::make_unique<CExecSchema>(n, n);
    // The schema takes ownership of the raw pointers here; callers must not delete them or pass a
    // block twice.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        s->AddBlock(std::unique_ptr<CExecBlock>(*it));
    // Has to run before writing: links are stored as block positions, and the expected bytes count
    // the addition as 0 and its followers in chain order.
    s->OrderBlocks();
    SetOptions(*s, v);
    return s;
}

// An addition (unconnected) drives an alarm, which drives a thresholding block; a greater-than
// compares the threshold's output with the addition.
std::unique_ptr<CExecSchema> ComparisonChain(uint16_t v)
{
    // Blocks are linked while still loose on the heap. Handing them to the schema moves only the
    // owning pointers, so the linked cells keep their addresses.
    auto* add = new CExecAddition(2);
    auto* alarm = new CExecHighLowAlarm;
    auto* threshold = new CExecThreshold;
    auto* greater = new CExecCompGreater;
    add->SetInitialValue(0.5f, 0);
    alarm->SetInitialValue(1.0f, 0);
    alarm->m_delaySec = 2.5f;
    alarm->m_lowAlarm = -10.0f;
    alarm->m_highAlarm = 90.0f;
    threshold->m_lowThreshold = 20.0f;
    threshold->m_highThreshold = 80.0f;
    threshold->m_lowDelaySec = 0.25f;
    threshold->m_highDelaySec = 40000.0f;
    greater->m_deadBand = 1.0f;
    greater->m_delaySec = 0.5f;
    Link(*alarm, 0, *add);
    Link(*threshold, 0, *alarm);
    Link(*greater, 0, *threshold);
    Link(*greater, 1, *add);
    return Chain({add, alarm, threshold, greater}, v);
}

std::vector<uint8_t> ExpectedComparison(uint16_t v)
{
    ByteBuilder b = Head(v, 4, 4);
    // One pair per block in chain order, the second number being its count of stored links: 2, 1,
    // 1 and 2. The value fields of all blocks follow, and after them all the links.
    b.u16(4176).u16(2).u16(4160).u16(1).u16(4167).u16(1).u16(4163).u16(2);
    b.f32(0.5f);
    // Each block's output value leads its fields. The alarm then has its delay before its limits,
    // while the threshold below has its delays after its levels.
    b.f32(1.0f).f32(2.5f).f32(-10.0f).f32(90.0f);
    b.f32(0.0f).f32(20.0f).f32(80.0f).f32(0.25f).f32(40000.0f);
    b.f32(0.0f).f32(1.0f).f32(0.5f);
    // A connected link takes two numbers, the source block's position and its output, but an
    // unconnected one takes a single number equal to the block count. The addition's two open
    // inputs are therefore 4 and 4, not one pair.
    b.u16(4).u16(4);               // addition: unconnected
    b.u16(0).u16(0);               // alarm: the addition
    b.u16(1).u16(0);               // threshold: the alarm
    b.u16(2).u16(0).u16(0).u16(0); // greater: the threshold and the addition
    Tail(b, v);
    return b.bytes();
}

// addition -> unit conversion -> characterizer -> moving average -> track and hold (held by the
// addition) -> limiter and rate limiter (limits and rates from the addition) -> bias -> gain.
std::unique_ptr<CExecSchema> ConditioningChain(uint16_t v)
{
    auto* add = new CExecAddition(2);
    auto* unit = new CExecUnitConversion;
    auto* curve = new CExecCharacterizer;
    auto* average = new CExecMovingAverage(20);
    auto* hold = new CExecTrackHold;
    auto* limiter = new CExecLimiter;
    auto* rate = new CExecRateLimit;
    auto* bias = new CExecBias;
    auto* gain = new CExecGain;
    unit->m_multiplier = 2.0f;
    unit->m_offset = 1.0f;
    // Gives each point distinct values, (0, 100) up to (20, 120), so that swapped or shifted
    // points would change the bytes.
    for (size_t i = 0; i < CExecCharacterizer::kPoints; ++i) {
        curve->m_pointX[i] = static_cast<float>(i);
        curve->m_pointY[i] = static_cast<float>(100 + i);
    }
    hold->SetInitialValue(3.0f, 0);
    limiter->m_lowLimit = -5.0f;
    limiter->m_highLimit = 5.0f;
    rate->m_riseRate = 1.5f;
    rate->m_fallRate = 0.25f;
    bias->m_bias = 7.0f;
    gain->m_gain = -2.0f;
    Link(*unit, 0, *add);
    Link(*curve, 0, *unit);
    Link(*average, 0, *curve);
    Link(*hold, 0, *average);
    Link(*hold, 1, *add);
    Link(*limiter, 0, *hold);
    Link(*limiter, 1, *add);
    Link(*limiter, 2, *add);
    Link(*rate, 0, *limiter);
    Link(*rate, 1, *add);
    Link(*rate, 2, *add);
    Link(*bias, 0, *rate);
    Link(*gain, 0, *bias);
    return Chain({add, unit, curve, average, hold, limiter, rate, bias, gain}, v);
}

// The window is a parameter so that a test can put an out-of-range value into an otherwise valid
// image.
std::vector<uint8_t> ExpectedConditioning(uint16_t v, uint16_t window = 20)
{
    // Below version 174 the limiter and the rate limiter store only their signal link. This
    // changes both their link counts and the links written further down, and the two must agree.
    const bool allLinks = v >= 174;
    const uint16_t limitLinks = allLinks ? 3 : 1;
    ByteBuilder b = Head(v, 9, 9);
    b.u16(4176).u16(2).u16(4144).u16(1).u16(4145).u16(1).u16(4146).u16(1).u16(4147).u16(2);
    b.u16(4148).u16(limitLinks).u16(4149).u16(limitLinks).u16(4150).u16(1).u16(4151).u16(1);
    b.f32(0.0f);
    // The last two values are the output limits, which the chain leaves at their defaults.
    b.f32(0.0f).f32(2.0f).f32(1.0f).f32(-3.4e38f).f32(3.4e38f);
    b.f32(0.0f);
    // Points are stored as x, y pairs, not as all x followed by all y.
    for (int i = 0; i < 21; ++i)
        b.f32(static_cast<float>(i)).f32(static_cast<float>(100 + i));
    b.f32(0.0f).u16(window);
    b.f32(3.0f);
    b.f32(0.0f).f32(-5.0f).f32(5.0f);
    b.f32(0.0f).f32(0.25f).f32(1.5f); // the fall rate first
    b.f32(0.0f).f32(7.0f);
    b.f32(0.0f).f32(-2.0f);
    b.u16(9).u16(9);
    b.u16(0).u16(0);
    b.u16(1).u16(0);
    b.u16(2).u16(0);
    b.u16(3).u16(0).u16(0).u16(0);
    b.u16(4).u16(0);
    // The two limits, both from output 0 of the addition at position 0.
    if (allLinks)
        b.u16(0).u16(0).u16(0).u16(0);
    b.u16(5).u16(0);
    if (allLinks)
        b.u16(0).u16(0).u16(0).u16(0);
    b.u16(6).u16(0);
    b.u16(7).u16(0);
    Tail(b, v);
    return b.bytes();
}

} // namespace

TEST(ComparisonConditioningImage, GoldenBytesAtEveryControllerVersion)
{
    for (const uint16_t v : kVersions) {
        EXPECT_EQ(Write(*ComparisonChain(v)), ExpectedComparison(v)) << "comparison, version " << v;
        EXPECT_EQ(Write(*ConditioningChain(v)), ExpectedConditioning(v)) << "conditioning, version " << v;
    }
}

TEST(ComparisonConditioningImage, ReadWriteGivesTheSameBytes)
{
    // Writing alone cannot show a field that the reader drops or misplaces; reading first and
    // comparing the rewritten bytes does.
    for (const uint16_t v : kVersions) {
        for (const std::vector<uint8_t>& image : {ExpectedComparison(v), ExpectedConditioning(v)}) {
            auto [s, cause] = Read(image, v, Factory());
            ASSERT_EQ(cause, CArchiveException::none) << v;
            EXPECT_EQ(Write(*s), image) << v;
        }
    }
}

TEST(ComparisonConditioningImage, OlderControllerLimiterReadsWithItsSignalOnly)
{
    auto [s, cause] = Read(ExpectedConditioning(173), 173, Factory());
    ASSERT_EQ(cause, CArchiveException::none);
    // Positions 5 and 6 are the limiter and the rate limiter; each still gets its signal from the
    // block before it.
    for (uint32_t i : {5u, 6u}) {
        const CExecBlock* block = s->GetBlock(i);
        EXPECT_EQ(block->GetInputLink(0), s->GetBlock(i - 1)->GetOutputCell(0));
        // With no link here the block falls back on its own limit or rate fields.
        EXPECT_EQ(block->GetInputLink(1), nullptr);
        EXPECT_EQ(block->GetInputLink(2), nullptr);
    }
}

TEST(ComparisonConditioningImage, MovingAverageWindowOutsideItsRangeIsRefused)
{
    const struct
    {
        uint16_t window;
        CArchiveException::Cause cause;
    } cases[] = {
        {0, CArchiveException::badIndex},      {1, CArchiveException::none},
        {50, CArchiveException::none},         {51, CArchiveException::badIndex},
        {0xFFFF, CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        auto [s, cause] = Read(ExpectedConditioning(30000, c.window), 30000, Factory());
        EXPECT_EQ(cause, c.cause) << c.window;
        // An accepted image is also started and stepped, so the smallest and largest windows are
        // run and not just parsed.
        if (cause == CArchiveException::none) {
            s->Image().loopTimeMs = 0;
            s->Start();
            s->Step();
        }
    }
}

// The images above are the exec-image fuzz corpus's seeds for these families, each after the byte
// that picks the harness's controller version (index 5 is 150, 8 the newest); the stored seeds
// must stay what the builder makes (QS_WRITE_IMAGE_SEEDS=1 writes them again).
TEST(ComparisonConditioningImage, FuzzSeedsMatchTheBuilder)
{
    // Only the presence of the variable counts, so a value of 0 also rewrites the seeds.
    const bool write = std::getenv("QS_WRITE_IMAGE_SEEDS") != nullptr;
    const std::pair<uint8_t, uint16_t> versions[] = {{5, 150}, {8, 30000}};
    for (const auto& [index, v] : versions) {
        const std::pair<std::string, std::vector<uint8_t>> seeds[] = {
            {"seed_comparison_" + std::to_string(v), ExpectedComparison(v)},
            {"seed_conditioning_" + std::to_string(v), ExpectedConditioning(v)},
        };
        // Copies each pair, since the version index is then inserted in front of the bytes.
        for (auto [name, bytes] : seeds) {
            bytes.insert(bytes.begin(), index);
            const std::string path = std::string(QS_SOURCE_DIR) + "/fuzz/corpus/exec_image/" + name;
            if (write) {
                // The stream closes at the end of this block, which flushes the file before it is
                // read back below.
                std::ofstream out(path, std::ios::binary);
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
            }
            // A missing file reads as empty and fails the comparison, because the expected bytes
            // hold at least the index.
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(
                std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                bytes)
                << name;
        }
    }
}
