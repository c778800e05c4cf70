#pragma once

#include <string_view>

// The number at the start of a text, as the C library's atof reads it: leading white space, an
// optional sign, then the longest decimal number there (digits, a point, an exponent); 0 when
// the text starts with no number. Unlike atof it ignores the locale and reads no "inf", "nan"
// or hexadecimal forms, so a text means the same on every machine. A number too large for a
// double gives an infinity of its sign, one too small 0.
double ParseLeadingNumber(std::string_view text);
