/*
 * Pins down the results of converting floating-point values to integers where a plain C++ cast
 * would be undefined: out of range, infinite or NaN. One table drives the 8, 16 and 32-bit
 * conversions, while the 64-bit limits and single-precision inputs have tests of their own.
 */
#include "platform/FloatToInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One input with the result expected at each width. Every width saturates on its own: 256.0 gives
// 127 and 255 in 8 bits but stays 256 in the wider types.
struct Case
{
    double value;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
};

// Truncation toward zero inside the range, saturation outside it, 0 for NaN.
constexpr Case kCases[] = {
    {0.0, 0, 0, 0, 0, 0, 0},
    {-0.0, 0, 0, 0, 0, 0, 0},
    {kNaN, 0, 0, 0, 0, 0, 0},
    {-kNaN, 0, 0, 0, 0, 0, 0},
    {kInf, 127, 255, 32767, 65535, INT32_MAX, UINT32_MAX},
    {-kInf, -128, 0, -32768, 0, INT32_MIN, 0},
    {1e300, 127, 255, 32767, 65535, INT32_MAX, UINT32_MAX},
    {-1e300, -128, 0, -32768, 0, INT32_MIN, 0},
    {-0.5, 0, 0, 0, 0, 0, 0},
    {0.999, 0, 0, 0, 0, 0, 0},
    {-1.5, -1, 0, -1, 0, -1, 0},
    {2.9, 2, 2, 2, 2, 2, 2},
    {-128.9, -128, 0, -128, 0, -128, 0},
    {-129.0, -128, 0, -129, 0, -129, 0},
    {255.9, 127, 255, 255, 255, 255, 255},
    {256.0, 127, 255, 256, 256, 256, 256},
    {32767.9, 127, 255, 32767, 32767, 32767, 32767},
    {-32768.9, -128, 0, -32768, 0, -32768, 0},
    {65535.9, 127, 255, 32767, 65535, 65535, 65535},
    {65536.0, 127, 255, 32767, 65535, 65536, 65536},
    {2147483647.5, 127, 255, 32767, 65535, INT32_MAX, 2147483647u},
    {2147483648.0, 127, 255, 32767, 65535, INT32_MAX, 2147483648u},
    {-2147483648.0, -128, 0, -32768, 0, INT32_MIN, 0},
    {-2147483648.9, -128, 0, -32768, 0, INT32_MIN, 0},
    {4294967295.9, 127, 255, 32767, 65535, INT32_MAX, UINT32_MAX},
    {4294967296.0, 127, 255, 32767, 65535, INT32_MAX, UINT32_MAX},
};

// The fraction goes before the limit matters: -128.9 truncates to -128, which int8 holds, while
// -129.0 saturates there and stays -129 in int16.
TEST(FloatToIntTest, TruncatesSaturatesAndMapsNaNToZero)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToInt8(c.value), c.i8);
        EXPECT_EQ(FloatToUInt8(c.value), c.u8);
        EXPECT_EQ(FloatToInt16(c.value), c.i16);
        EXPECT_EQ(FloatToUInt16(c.value), c.u16);
        EXPECT_EQ(FloatToInt32(c.value), c.i32);
        EXPECT_EQ(FloatToUInt32(c.value), c.u32);
    }
}

TEST(FloatToIntTest, SixtyFourBitLimitsStayDefined)
{
    // 2^63 is the first double beyond int64; the largest double below it converts exactly.
    EXPECT_EQ(FloatToInt64(9223372036854775808.0), INT64_MAX);
    // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024.
    EXPECT_EQ(FloatToInt64(9223372036854774784.0), 9223372036854774784LL);
    // Exactly -2^63, which a double holds and int64 can represent.
    EXPECT_EQ(FloatToInt64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(FloatToInt64(-1e19), INT64_MIN);
    // 2^64, the first double beyond uint64.
    EXPECT_EQ(FloatToInt<uint64_t>(18446744073709551616.0), UINT64_MAX);
    EXPECT_EQ(FloatToInt<uint64_t>(kNaN), 0u);
}

TEST(FloatToIntTest, SinglePrecisionInputsAndCompileTimeUse)
{
    // Single-precision values widen exactly: 16777217 is not a float, so it arrives as 16777216.
    EXPECT_EQ(FloatToInt32(16777217.0f), 16777216);
    EXPECT_EQ(FloatToUInt16(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloatToUInt16(-std::numeric_limits<float>::infinity()), 0);
    // Evaluated by the compiler, which rejects an out-of-range cast in a constant expression, so
    // 300.0 must be limited before it is cast.
    static_assert(FloatToInt32(-7.9) == -7);
    static_assert(FloatToUInt8(300.0) == 255);
}

} // namespace
