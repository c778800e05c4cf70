#include "platform/LeadingNumber.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

double ParseLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only a digit, or a point followed by one, starts a number: this keeps out "inf" and "nan".
    const bool starts = i < text.size() &&
                        (IsDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1])));
    if (!starts)
        return 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    // The fixed and scientific forms only: "0x10" reads as 0, as the digits before the x.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        bool tiny = false;
        for (const char* p = first; p + 1 < result.ptr; ++p)
            if (*p == 'e' || *p == 'E')
                tiny = p[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}
