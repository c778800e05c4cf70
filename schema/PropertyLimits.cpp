/*
 * Turns a PropertyLimits into the phrase a user reads, such as "0 to 28800 s". DescribeLimits
 * picks one wording from the two bound kinds, then appends the holding rule and the note; Number
 * and WithUnits format the pieces.
 */
#include "schema/PropertyLimits.h"

#include <charconv>

namespace {
// Limits are written as a user types them: 28800, 0.5, 1e+06.
std::string Number(double value)
{
    char buffer[32];
    // The shortest text of a double needs at most 24 characters, so the buffer always suffices.
    // to_chars writes no terminating zero, so the string is built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string WithUnits(std::string text, const char* units)
{
    if (units && *units)
        text += std::string(" ") + units;
    return text;
}
} // namespace

std::string DescribeLimits(const PropertyLimits& l)
{
    using Bound = PropertyLimits::Bound;
    // WholeBetween(2, 6) stores 7 as an exclusive upper bound, so 1 is taken off again to print "2
    // to 6, whole numbers". With no bounds, a note becomes the whole text and is returned at once,
    // or it would be appended a second time below.
    std::string text;
    if (l.wholeNumbers && l.lowerBound == Bound::inclusive && l.upperBound == Bound::exclusive)
        text = WithUnits(Number(l.lower) + " to " + Number(l.upper - 1.0), l.units) + ", whole numbers";
    else if (l.lowerBound == Bound::inclusive && l.upperBound == Bound::inclusive)
        text = WithUnits(Number(l.lower) + " to " + Number(l.upper), l.units);
    else if (l.lowerBound == Bound::none && l.upperBound == Bound::none && l.note && *l.note)
        return l.units && *l.units ? std::string(l.note) + " (" + l.units + ")" : std::string(l.note);
    else if (l.lowerBound == Bound::none && l.upperBound == Bound::none)
        text = l.units && *l.units ? std::string("any number (") + l.units + ")" : "any number";
    else {
        // Reached with one bound, or with two that do not fit a plain range: Above(0, "min") gives
        // "above 0 min".
        const auto part = [&](Bound bound, double value, const char* inclusive, const char* exclusive) {
            return std::string(bound == Bound::inclusive ? inclusive : exclusive) + " " + Number(value);
        };
        if (l.lowerBound != Bound::none)
            text = part(l.lowerBound, l.lower, "at least", "above");
        if (l.upperBound != Bound::none)
            text += (text.empty() ? "" : " and ") + part(l.upperBound, l.upper, "at most", "below");
        text = WithUnits(text, l.units);
    }
    if (l.heldWithin)
        text += ", a number beyond taken as the nearest";
    if (l.note && *l.note)
        text += std::string("; ") + l.note;
    return text;
}
