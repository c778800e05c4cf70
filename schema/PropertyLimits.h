#pragma once

#include <string>

// The values a number property accepts, declared once beside the property: the operator's apply
// step checks the typed value against it and the user guide states it, so the two cannot differ.
// A rule against another property of the same operator (a minimum not above its maximum) is
// written as a note; the apply step checks it in its own order.
struct PropertyLimits
{
    enum class Bound
    {
        none,
        inclusive,
        exclusive,
    };
    Bound lowerBound = Bound::none;
    double lower = 0.0;
    Bound upperBound = Bound::none;
    double upper = 0.0;
    // The unit the value is typed in ("s", "min"); empty: none.
    const char* units = "";
    const char* note = "";
    // The value is kept as a whole number, its fraction dropped: an upper bound of 16 exclusive
    // reads as "up to 15".
    bool wholeNumbers = false;
    // A value beyond a bound is taken at that bound instead of being refused.
    bool heldWithin = false;

    // Not below the lower bound; false for NaN.
    constexpr bool MeetsLower(double v) const
    {
        return lowerBound == Bound::none ? v == v : lowerBound == Bound::inclusive ? v >= lower : v > lower;
    }
    // Not above the upper bound; false for NaN.
    constexpr bool MeetsUpper(double v) const
    {
        return upperBound == Bound::none ? v == v : upperBound == Bound::inclusive ? v <= upper : v < upper;
    }
    constexpr bool Admits(double v) const { return MeetsLower(v) && MeetsUpper(v); }
};

namespace property_limits {
constexpr PropertyLimits Between(double lower, double upper, const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::inclusive, lower, PropertyLimits::Bound::inclusive, upper, units, note};
}
constexpr PropertyLimits AtLeast(double lower, const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::inclusive, lower, PropertyLimits::Bound::none, 0.0, units, note};
}
constexpr PropertyLimits Above(double lower, const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::exclusive, lower, PropertyLimits::Bound::none, 0.0, units, note};
}
// A whole number from lower to upper; a typed fraction is dropped, so upper + 0.5 still passes.
constexpr PropertyLimits WholeBetween(int lower, int upper, const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::inclusive,
            static_cast<double>(lower),
            PropertyLimits::Bound::exclusive,
            upper + 1.0,
            units,
            note,
            true};
}
// Whole numbers from lower to upper; a value beyond is held at the nearest bound.
constexpr PropertyLimits HeldWithin(int lower, int upper, const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::inclusive,
            static_cast<double>(lower),
            PropertyLimits::Bound::inclusive,
            static_cast<double>(upper),
            units,
            note,
            true,
            true};
}
// Any number, with only a rule against other properties, if any.
constexpr PropertyLimits AnyNumber(const char* units = "", const char* note = "")
{
    return {PropertyLimits::Bound::none, 0.0, PropertyLimits::Bound::none, 0.0, units, note};
}
} // namespace property_limits

// "0 to 28800 s", "above 0 min", "at least 0", "any number", each followed by "; " and the note
// when there is one.
std::string DescribeLimits(const PropertyLimits& limits);

// A number the apply step takes as typed.
inline constexpr PropertyLimits kAnyNumberLimits = property_limits::AnyNumber();
// The typed number of inputs of an operator whose inputs the user sets.
inline constexpr PropertyLimits kInputCountLimits = property_limits::WholeBetween(2, 6);
// The two bounds of an output or value range, applied together.
inline constexpr PropertyLimits kRangeMinimumLimits = property_limits::AnyNumber("", "not above the maximum");
inline constexpr PropertyLimits kRangeMaximumLimits = property_limits::AnyNumber("", "not below the minimum");
