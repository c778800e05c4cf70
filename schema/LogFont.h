#pragma once

#include <cstdint>
#include <string>

class CArchive;

// A font description with the fields and stored layout of the Win32 ANSI logical font, which
// text blocks keep in schema files. The face name holds at most 31 characters.
struct LogFont
{
    static constexpr size_t kFaceNameSize = 32;
    static constexpr size_t kStoredSize = 60;
    // Files before version 190 keep the five numbers as 16-bit values.
    static constexpr size_t kStoredSizeNarrow = 50;

    int32_t m_height = 0;
    int32_t m_width = 0;
    int32_t m_escapement = 0;
    int32_t m_orientation = 0;
    int32_t m_weight = 0;
    uint8_t m_italic = 0;
    uint8_t m_underline = 0;
    uint8_t m_strikeOut = 0;
    uint8_t m_charSet = 0;
    uint8_t m_outPrecision = 0;
    uint8_t m_clipPrecision = 0;
    uint8_t m_quality = 0;
    uint8_t m_pitchAndFamily = 0;
    std::string m_faceName;

    // The pixel height of the character cell (a negative height counts as positive).
    int32_t CellHeight() const;

    void Write(CArchive& ar) const;
    // narrow: the 50-byte form of older files; the numbers are sign-extended.
    static LogFont Read(CArchive& ar, bool narrow);

    friend bool operator==(const LogFont&, const LogFont&) = default;
};
