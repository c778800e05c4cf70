/*
 * Reads a leading decimal number in two stages. ParseLeadingNumber first scans for the longest
 * valid slice and then gives exactly that slice to std::from_chars, which does not depend on the
 * locale. The sign is kept apart and applied at the end, because from_chars accepts no plus sign.
 * When the slice is out of range, IsTooSmall decides between zero and infinity.
 */
#include "platform/LeadingNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// For a number beyond a double's range: whether it lies below it (its first significant digit
// stands far after the decimal point) rather than above.
bool IsTooSmall(std::string_view number)
{
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        size_t j = e + 1;
        const bool minus = number[j] == '-';
        if (number[j] == '+' || number[j] == '-')
            ++j;
        // The cap keeps a long run of exponent digits from overflowing: the next step computes at
        // most ten times the cap plus nine, which fits a long long.
        for (; j < number.size(); ++j)
            exponent = std::min<long long>(exponent * 10 + (number[j] - '0'), 1'000'000'000LL);
        if (minus)
            exponent = -exponent;
    }
    // Without a point, the point is taken to stand after the last digit.
    const size_t dot = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true;
    // Decimal position of the first significant digit: "123.4" gives 3 and "0.001" gives -2. Added
    // to the exponent, "12e400" comes to 402, too large, and "0.001e-400" to -402, too small.
    const long long magnitude =
        first < dot ? static_cast<long long>(dot - first) : -static_cast<long long>(first - dot - 1);
    return magnitude + exponent <= 0;
}
} // namespace

double ParseLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." or "-"
    // alone gives 0.
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index looks ahead, so i stays on the 'e' when no digit follows: "2e+" reads
        // as 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    const std::string_view number = text.substr(start, i - start);
    double value = 0.0;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    // from_chars leaves value untouched when the number is out of range, so the result has to be
    // chosen here.
    if (result.ec == std::errc::result_out_of_range)
        value = IsTooSmall(number) ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}
