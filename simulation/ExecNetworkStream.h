#pragma once

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlock.h"

#include <cstdint>
#include <optional>
#include <string>

// Stream helpers of the network blocks. Every stored field is checked as it is read: a value no
// operator can give is a damaged image, refused with an archive exception.
namespace exec_network_stream {

// The newer form of a field that a controller from threshold on (or a producer above the limit)
// stores.
inline bool HasNewForm(uint16_t producerVersion, uint16_t controllerVersion, uint16_t controllerThreshold,
                       uint16_t producerLimit)
{
    return CExecBlock::VersionedCount(producerVersion, controllerVersion, 1, 0, controllerThreshold,
                                      producerLimit) == 1;
}

[[noreturn]] inline void Refuse(const char* what)
{
    throw CArchiveException(CArchiveException::badIndex, std::string(what) + " out of range in a network block");
}

// A time in ms: 0 to 8 hours.
inline int32_t ReadTimeMs(CArchive& ar, const char* what)
{
    const uint32_t ms = ar.ReadU32();
    if (ms > kClockWrapMs)
        Refuse(what);
    return static_cast<int32_t>(ms);
}

inline void WriteTimeMs(CArchive& ar, int32_t ms)
{
    ar.WriteU32(static_cast<uint32_t>(ms));
}

// A word holding a value no greater than maximum.
inline uint16_t ReadWordUpTo(CArchive& ar, uint16_t maximum, const char* what)
{
    const uint16_t word = ar.ReadU16();
    if (word > maximum)
        Refuse(what);
    return word;
}

// A flag or a byte-sized value written as a word: the low byte.
inline uint8_t ReadLowByte(CArchive& ar)
{
    return static_cast<uint8_t>(ar.ReadU16() & 0xFF);
}

inline bool ReadFlag(CArchive& ar)
{
    return ar.ReadU16() != 0;
}

// The bit of a 16-bit message value.
inline uint8_t ReadBitIndex(CArchive& ar)
{
    const uint8_t bit = ar.ReadU8();
    if (bit > 15)
        Refuse("bit index");
    return bit;
}

// An optional text: length 0 is no text.
inline std::optional<std::string> ReadOptionalText(CArchive& ar)
{
    std::string text = ar.ReadCountedU16();
    if (text.empty())
        return std::nullopt;
    return text;
}

inline void WriteOptionalText(CArchive& ar, const std::optional<std::string>& text)
{
    ar.WriteCountedU16(text ? *text : std::string());
}

inline constexpr uint16_t kMaxDigits = 20;
inline constexpr uint16_t kMaxAccessLevel = 2;

} // namespace exec_network_stream
