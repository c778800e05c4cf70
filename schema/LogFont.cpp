/*
 * Converts a font description to and from its fixed-size archive record and derives the cell
 * height from the signed height. Write and Read go through the fields in the same order, which is
 * the stored layout, so a change to one needs the same change in the other. Write produces the
 * wide form only; Read takes both.
 */
#include "schema/LogFont.h"

#include "platform/Archive.h"
#include "schema/SchemaFileRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

int32_t LogFont::CellHeight() const
{
    // Negating INT32_MIN would overflow, so it saturates to the largest height.
    if (m_height == INT32_MIN)
        return INT32_MAX;
    return m_height < 0 ? -m_height : m_height;
}

void LogFont::Write(CArchive& ar) const
{
    ar.WriteI32(m_height);
    ar.WriteI32(m_width);
    ar.WriteI32(m_escapement);
    ar.WriteI32(m_orientation);
    ar.WriteI32(m_weight);
    ar.WriteU8(m_italic);
    ar.WriteU8(m_underline);
    ar.WriteU8(m_strikeOut);
    ar.WriteU8(m_charSet);
    ar.WriteU8(m_outPrecision);
    ar.WriteU8(m_clipPrecision);
    ar.WriteU8(m_quality);
    ar.WriteU8(m_pitchAndFamily);
    // Room for the terminator: at most 31 characters, the rest zeros.
    ar.WriteFixed(m_faceName.substr(0, kFaceNameSize - 1), kFaceNameSize);
}

LogFont LogFont::Read(CArchive& ar, bool narrow)
{
    // Five numbers, eight bytes and the 32-byte name: 20+8+32 = 60, or 10+8+32 = 50 when narrow.
    ar.RequireItems(1, narrow ? kStoredSizeNarrow : kStoredSize);
    auto number = [&]() -> int32_t {
        return narrow ? static_cast<int32_t>(static_cast<int16_t>(ar.ReadU16())) : ar.ReadI32();
    };
    LogFont f;
    f.m_height = number();
    // Widened first, because the magnitude of INT32_MIN does not fit 32 bits.
    if (std::abs(static_cast<int64_t>(f.m_height)) > SchemaFileRules::kMaxFontHeightMagnitude)
        throw CArchiveException(CArchiveException::badIndex,
                                "font height " + std::to_string(f.m_height) + " out of range");
    f.m_width = number();
    f.m_escapement = number();
    f.m_orientation = number();
    f.m_weight = number();
    f.m_italic = ar.ReadU8();
    f.m_underline = ar.ReadU8();
    f.m_strikeOut = ar.ReadU8();
    f.m_charSet = ar.ReadU8();
    f.m_outPrecision = ar.ReadU8();
    f.m_clipPrecision = ar.ReadU8();
    f.m_quality = ar.ReadU8();
    f.m_pitchAndFamily = ar.ReadU8();
    const std::string face = ar.ReadFixed(kFaceNameSize);
    // Without a zero byte, find gives npos and the minimum cuts the name to 31 characters.
    f.m_faceName = face.substr(0, std::min(face.find('\0'), kFaceNameSize - 1));
    return f;
}
