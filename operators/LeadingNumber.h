#pragma once

#include <string_view>

// The number at the start of a text the way the C library's text-to-number conversion reads it
// (blanks, a sign, digits with a decimal point, an exponent; 0 when no number starts the text),
// but independent of the locale and without the infinity, NaN and hexadecimal forms. A number
// beyond the range of a double gives an infinity of its sign, one too small gives 0.
double ParseLeadingNumber(std::string_view text);
