#pragma once

#include <cstdint>

// The packet protocol's message table: a length class and a name per message id.
namespace MessageTable {

inline constexpr uint8_t kRefusedClass = 240;  // not part of the protocol
inline constexpr uint8_t kVariableClass = 241; // packets carry the 3-byte length field

// MessageLengthTable: 0 to 239 a fixed payload length, else one of the two classes above.
uint8_t LengthClass(uint8_t id);
// MessageNameTable: "Unknown Message" for every id the protocol leaves out.
const char* Name(uint8_t id);

inline bool IsRefused(uint8_t id)
{
    return LengthClass(id) == kRefusedClass;
}
inline bool IsVariable(uint8_t id)
{
    return LengthClass(id) == kVariableClass;
}

} // namespace MessageTable
