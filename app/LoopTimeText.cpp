/*
 * Formats milliseconds as seconds through std::to_chars, whose general form drops trailing zeros,
 * so 2,000 ms gives "2 sec".
 */
#include "app/LoopTimeText.h"

#include <charconv>

std::string LoopTimeText(uint32_t milliseconds)
{
    constexpr int kSignificantDigits = 3;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, milliseconds / 1000.0,
                                   std::chars_format::general, kSignificantDigits)
                         .ptr;
    return std::string(buffer, end) + " sec";
}
