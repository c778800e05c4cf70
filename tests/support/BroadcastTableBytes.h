#pragma once

#include "support/ByteBuilder.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The file and stream form of a broadcast table, built on the test side: a count, then each
// entry's id, source station, value and latency.
inline std::vector<uint8_t> BroadcastTableBytes(std::initializer_list<std::array<uint32_t, 4>> entries)
{
    ByteBuilder b;
    b.u8(static_cast<uint8_t>(entries.size()));
    for (auto& e : entries)
        b.u8(static_cast<uint8_t>(e[0]))
            .u8(static_cast<uint8_t>(e[1]))
            .u16(static_cast<uint16_t>(e[2]))
            .u32(e[3]);
    return b.bytes();
}
