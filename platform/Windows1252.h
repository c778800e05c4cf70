#pragma once

#include <string>

// The model keeps text as Windows-1252 bytes. Bytes 0x80 to 0x9F map to the characters that
// code page gives them; the five it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 control of the same number, so that a stored name holding one survives a round trip.
char32_t CodePointOfWindows1252(unsigned char byte);

// The bytes as UTF-8 text.
std::string Utf8FromWindows1252(const std::string& bytes);
