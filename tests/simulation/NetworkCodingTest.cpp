#include "simulation/NetworkCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace network_coding;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NetworkCoding, EncodingsSaturateAndNeverFault)
{
    const struct
    {
        const char* what;
        uint16_t (*encode)(float, float, float);
        float x, lo, hi;
        uint16_t code;
    } cases[] = {
        {"analog mid", EncodeAnalog, 50.0f, 0.0f, 100.0f, 32767},
        {"analog above", EncodeAnalog, 120.0f, 0.0f, 100.0f, 65535},
        {"analog below", EncodeAnalog, -1.0f, 0.0f, 100.0f, 0},
        {"analog reversed", EncodeAnalog, 25.0f, 100.0f, 0.0f, 49151},
        {"analog reversed above", EncodeAnalog, 120.0f, 100.0f, 0.0f, 0},
        {"analog reversed below", EncodeAnalog, -5.0f, 100.0f, 0.0f, 65535},
        {"mixed mid", EncodeMixedValue, 50.0f, 0.0f, 100.0f, 16384},
        {"A/M mid", EncodeAMValue, 50.0f, 0.0f, 100.0f, 16383},
        // Equal limits would divide by zero: at or above the limit gives 0, below it full.
        {"equal limits at", EncodeAnalog, 5.0f, 5.0f, 5.0f, 0},
        {"equal limits below", EncodeAnalog, 4.0f, 5.0f, 5.0f, 65535},
        {"equal limits A/M", EncodeAMValue, 6.0f, 5.0f, 5.0f, 0},
        {"NaN value", EncodeAnalog, kNaN, 0.0f, 100.0f, 0},
        {"NaN limit", EncodeAnalog, 50.0f, kNaN, 100.0f, 0},
        {"NaN mixed", EncodeMixedValue, kNaN, 0.0f, 100.0f, 0},
        {"+inf value", EncodeAnalog, kInf, 0.0f, 100.0f, 65535},
        {"-inf value", EncodeAnalog, -kInf, 0.0f, 100.0f, 0},
        {"infinite range", EncodeAnalog, 1.0f, -kInf, kInf, 0},
        {"infinite top", EncodeMixedValue, 1.0f, 0.0f, kInf, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.encode(c.x, c.lo, c.hi), c.code) << c.what;
}

TEST(NetworkCoding, MixedSignalCarriesItsDigitalPartInBit15)
{
    const uint16_t code = EncodeMixed(50.0f, 0.0f, 100.0f, true);
    EXPECT_EQ(code, 49152);
    EXPECT_NEAR(DecodeMixedValue(code, 0.0f, 100.0f), 50.0015f, 1e-4f);
    EXPECT_TRUE(DigitalPart(code));
    EXPECT_FLOAT_EQ(DecodeAnalog(32767, 0.0f, 100.0f), 100.0f * 32767.0f / 65535.0f);
}

// The places where the literal arithmetic gives a wrong word: the literal word (computed here as
// the plain formula would) against the mended one, and each mended word decodes back to the value
// a receiver should see.
TEST(NetworkCoding, WordsThatTheLiteralFormulasGetWrong)
{
    // Mixed value just below the top of its range: the literal times 32768 gives 32768, which
    // is bit 15 (the digital flag) with a value of 0.
    {
        const float lo = -1000.0f, hi = 0.001f, x = 0.00095f;
        const auto literal = static_cast<uint32_t>((x - lo) / (hi - lo) * 32768.0f);
        EXPECT_EQ(literal, 32768u);
        const uint16_t mended = EncodeMixed(x, lo, hi, false);
        EXPECT_EQ(mended, 32767);
        EXPECT_FALSE(DigitalPart(mended));
        EXPECT_NEAR(DecodeMixedValue(mended, lo, hi), x, 0.05f);
    }
    // A/M station publishing 150 on a 0-100 range in auto: literally 49150, bit 15 (manual) set.
    {
        const auto literal = static_cast<uint32_t>((150.0f - 0.0f) / 100.0f * 32767.0f);
        EXPECT_EQ(literal, 49150u);
        const uint16_t mended = EncodeAM(150.0f, 0.0f, 100.0f, false);
        EXPECT_EQ(mended, 32767);
        EXPECT_FALSE(DigitalPart(mended));
        EXPECT_FLOAT_EQ(DecodeMixedValue(mended, 0.0f, 100.0f), 100.0f);
    }
    // A remote button's request of 150 on 0-100: literally (49150 AND 0x7FFF) = 16382, about
    // 49.995; mended, the top of the range.
    {
        const auto literal = static_cast<uint32_t>((150.0f / 100.0f) * 32767.0f) & 0x7FFF;
        EXPECT_EQ(literal, 16382u);
        EXPECT_NEAR(DecodeMixedValue(static_cast<uint16_t>(literal), 0.0f, 100.0f), 49.995f, 1e-3f);
        const uint16_t mended = EncodeAM(150.0f, 0.0f, 100.0f, true);
        EXPECT_EQ(mended, 0xFFFF);
        EXPECT_FLOAT_EQ(DecodeMixedValue(mended, 0.0f, 100.0f), 100.0f);
    }
    // A mixed signal's digital part of 2.0: shifted left by 15 it leaves the word, and the
    // receiver reads the digital part off. Taken as on (any value other than 0), bit 15 is set.
    {
        const auto literal = static_cast<uint16_t>(16384u | (2u << 15));
        EXPECT_FALSE(DigitalPart(literal));
        const uint16_t mended = EncodeMixed(50.0f, 0.0f, 100.0f, true);
        EXPECT_EQ(mended, 49152);
        EXPECT_TRUE(DigitalPart(mended));
    }
    // A digital constant at 1.0 (range 0..1) published at Reset through the analog scaling is
    // 65535, a value no digital signal has; its digital form is 1.
    EXPECT_EQ(EncodeAnalog(1.0f, 0.0f, 1.0f), 65535);
    // Equal limits: the literal quotient is 0/0 (NaN) or infinite; every encoder stays defined.
    EXPECT_EQ(EncodeAnalog(5.0f, 5.0f, 5.0f), 0);
    EXPECT_EQ(EncodeAM(5.0f, 5.0f, 5.0f, true), 0x8000);
}

TEST(NetworkCoding, RoundTripsWithinOneStep)
{
    for (float x : {0.0f, 12.5f, 33.3f, 50.0f, 99.99f, 100.0f}) {
        EXPECT_NEAR(DecodeAnalog(EncodeAnalog(x, 0.0f, 100.0f), 0.0f, 100.0f), x, 100.0f / 65535.0f) << x;
        EXPECT_NEAR(DecodeMixedValue(EncodeMixed(x, 0.0f, 100.0f, true), 0.0f, 100.0f), x, 100.0f / 32767.0f)
            << x;
        EXPECT_NEAR(DecodeMixedValue(EncodeAM(x, 0.0f, 100.0f, false), 0.0f, 100.0f), x, 100.0f / 32767.0f)
            << x;
    }
}

} // namespace
