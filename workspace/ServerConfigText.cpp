/*
 * Converts between cell text and numbers, and splits a qualified name, for the server pages.
 */
#include "workspace/ServerConfigText.h"

#include "platform/FloatToInt.h"
#include "platform/LeadingNumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>

namespace serverconfigtext {

int32_t WholeNumber(std::string_view text)
{
    return FloatToInt32(ParseLeadingNumber(text));
}

float LeadingFloat(std::string_view text)
{
    // An exponent is cut off, so "1e5" reads as "1", and "12.5ms" reads as "12.5".
    const size_t run = text.find_first_not_of("-.0123456789");
    const double value = ParseLeadingNumber(text.substr(0, run));
    // Clamped first, because converting a double beyond float's range is undefined.
    return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::string Fixed2(double value)
{
    // The largest double needs 313 characters here: a sign, 309 digits, the point and two
    // decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), ' ');
    return text;
}

std::pair<std::string, std::string> SplitQualified(const std::string& text)
{
    const size_t dot = text.find('.', 1);
    if (dot == std::string::npos)
        return {std::string{}, text};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

} // namespace serverconfigtext
