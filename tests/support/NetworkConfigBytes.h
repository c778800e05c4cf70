#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <vector>

// A network configuration in its file and stream form, built on the test side: file version 2
// (an attributes byte per node), the network id and version, the node count, then per node its
// station id, master rank and attributes.
inline std::vector<uint8_t> NetworkConfigBytes(uint32_t networkId, uint16_t version, uint8_t nodes,
                                               uint8_t attributes = 0)
{
    ByteBuilder b;
    b.u16(2).u32(networkId).u16(version).u8(nodes);
    for (uint8_t i = 0; i < nodes; ++i)
        b.u8(static_cast<uint8_t>(i + 1)).u8(i).u8(attributes);
    return b.bytes();
}
