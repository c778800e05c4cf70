#pragma once

#include <cstddef>
#include <cstdint>

// Limits shared by the schema file's reader and writer, so that the writer refuses exactly
// what the reader would refuse.
namespace SchemaFileRules {
// The version every file is written with, and the oldest one that is read.
inline constexpr uint32_t kFileVersion = 212;
inline constexpr uint32_t kOldestFileVersion = 91;
// The two complementary masks of the stored password characters (see the writer).
inline constexpr uint32_t kPasswordMaskA = 0xA5;
inline constexpr uint32_t kPasswordMaskB = 0x5A;
// Larger files and clipboard data are refused before they are parsed: a loaded object takes
// several times the bytes it is stored in, and real schemas stay far below this.
inline constexpr uint64_t kMaxFileSize = 64ull * 1024 * 1024;

// String-table text 100 formats the header; the reader skips its prefix (up to the "=").
inline constexpr int kHeaderStringId = 100;
inline constexpr size_t kHeaderPrefixLength = 42;

// Classes created with the header's input count take 1 to 6 inputs (probes 1..5, the others 2..6).
inline constexpr uint32_t kMinInputs = 1;
inline constexpr uint32_t kMaxInputs = 6;

inline constexpr bool UsesInputCount(int typeCode)
{
    switch (typeCode) {
    case 8194: // digital probe
    case 8195: // analog probe
    case 8272: // addition
    case 8273: // subtraction
    case 8274: // multiplication
    case 8288: // AND
    case 8289: // OR
    case 8290: // NAND
    case 8291: // NOR
    case 8308: // signal selector
        return true;
    default:
        return false;
    }
}

inline constexpr bool UsesProbeNumber(int typeCode)
{
    return typeCode == 8194 || typeCode == 8195;
}

inline constexpr int kAMButtonTypeCode = 8214;
// Delays of files before version 100 are converted from seconds to loop samples.
inline constexpr int kDelayTypeCode = 8304;

// Hardware operators created with "no channel" (the body supplies the channel code).
inline constexpr bool IsHardwareTypeCode(int typeCode)
{
    return (typeCode >= 8208 && typeCode <= 8213) || typeCode == 8215 || typeCode == 8216;
}

// Coordinates and sizes a file may hold: far beyond the 30,000 canvas (bodies sized from stored
// pins and their margins may pass it), yet small enough that no sum, difference or drawing
// offset of them can overflow 32 bits.
inline constexpr int32_t kMaxCoordinateMagnitude = 1 << 24;
inline constexpr bool IsCoordinateInRange(int64_t value)
{
    return value >= -kMaxCoordinateMagnitude && value <= kMaxCoordinateMagnitude;
}
// An object's origin may lie a little beyond: a wire's is the corner of its bounds, which stand
// 3 pixels left of and above its vertices.
inline constexpr int32_t kOriginSlack = 4;
inline constexpr bool IsOriginInRange(int64_t value)
{
    return value >= -int64_t{kMaxCoordinateMagnitude} - kOriginSlack &&
           value <= int64_t{kMaxCoordinateMagnitude} + kOriginSlack;
}
// Font heights (in either sign) beyond any readable text; larger ones would reach the font code.
inline constexpr int64_t kMaxFontHeightMagnitude = 1000;

// Minimum bytes one object takes in a file: its header (5 words and a marker), an empty pin
// block with its marker, and the marker after its body.
inline constexpr uint64_t kMinBytesPerObject = 24 + 8 + 4;
// A stored password character is two words.
inline constexpr uint64_t kBytesPerPasswordCharacter = 8;
// A menu entry is an index and a marker.
inline constexpr uint64_t kBytesPerMenuEntry = 8;
} // namespace SchemaFileRules
