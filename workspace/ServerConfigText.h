#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the OPC-server pages read and show their cells: locale-free, every result defined.
namespace serverconfigtext {

// The whole number a cell starts with (as atol reads it), saturated to 32 bits.
int32_t WholeNumber(std::string_view text);
// The number read from the cell's leading run of "-.0123456789", kept finite as a float.
float LeadingFloat(std::string_view text);
// "%3.2lf" without the locale.
std::string Fixed2(double value);
// Splits at the first '.' when it stands after the first character: the part before (empty when
// there is no such '.') and the rest.
std::pair<std::string, std::string> SplitQualified(const std::string& text);

} // namespace serverconfigtext
