#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

// The one conversion from a floating value to an integer. It truncates toward zero like a C
// cast, but every input has a defined result: NaN gives 0, and values beyond the target's range
// (infinities included) saturate at its minimum or maximum.
template <std::integral T> constexpr T FloatToInt(double value)
{
    if (value != value) // NaN; std::isnan is not constexpr before C++23
        return 0;
    // For 64-bit targets the maximum rounds up to 2^63 or 2^64 as a double; comparing with >=
    // keeps every value that reaches the cast strictly inside the range.
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    if (value >= kMax)
        return std::numeric_limits<T>::max();
    if (value <= kMin)
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

constexpr int8_t FloatToInt8(double value)
{
    return FloatToInt<int8_t>(value);
}
constexpr uint8_t FloatToUInt8(double value)
{
    return FloatToInt<uint8_t>(value);
}
constexpr int16_t FloatToInt16(double value)
{
    return FloatToInt<int16_t>(value);
}
constexpr uint16_t FloatToUInt16(double value)
{
    return FloatToInt<uint16_t>(value);
}
constexpr int32_t FloatToInt32(double value)
{
    return FloatToInt<int32_t>(value);
}
constexpr uint32_t FloatToUInt32(double value)
{
    return FloatToInt<uint32_t>(value);
}
constexpr int64_t FloatToInt64(double value)
{
    return FloatToInt<int64_t>(value);
}
