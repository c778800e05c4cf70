/*
 * Turns Windows-1252 bytes into Unicode code points and those into UTF-8. Only bytes 0x80 to 0x9F
 * need the table; the others already equal their code points.
 */
#include "platform/Windows1252.h"

#include <array>

namespace {
constexpr std::array<char16_t, 32> kHighCharacters = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

char32_t CodePointOfWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighCharacters[byte - 0x80];
    return byte;
}

std::string Utf8FromWindows1252(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const char32_t c = CodePointOfWindows1252(static_cast<unsigned char>(byte));
        // One, two or three bytes are enough because table entries are 16 bits wide. Byte 0xE9
        // takes the middle branch and becomes 0xC3 0xA9. The output can therefore outgrow the
        // reserved size.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
