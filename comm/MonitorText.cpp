/*
 * Measures the formatted text first, then writes it into a string sized to fit.
 */
#include "comm/MonitorText.h"

#include <cstdarg>
#include <cstdio>

std::string MonitorText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it gets the copy.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // Room for vsnprintf's terminating null, trimmed afterwards: "abc" takes 4, then 3.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}
