#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The least time a packet-protocol transfer takes on a paced wire: per packet the transmit poll,
// then header, packet (sequence, 3-byte length, data, trailer) and, when asked, a confirmation on
// the wire; a get's wait before its packet runs while the header and the packet travel, so the
// longer of the two counts.
namespace PacketWireTime {

inline constexpr uint32_t kBaud = 115200;
inline constexpr double kBitsPerByte = 10.0;
inline constexpr double kTransmitPollS = 0.010;
inline constexpr double kReceiveDelayS = 0.100;

inline double ByteSeconds()
{
    return kBitsPerByte / kBaud;
}

inline double LeastSeconds(size_t bytes, bool confirmed, double receiveDelay)
{
    double total = 0;
    size_t left = bytes;
    for (;;) {
        const size_t n = left < 256 ? left : 256;
        const double wire = static_cast<double>(6 + 1 + 3 + n + 1 + (confirmed ? 6 : 0)) * ByteSeconds();
        total += kTransmitPollS + std::max(wire, receiveDelay);
        if (left < 256)
            return total;
        left -= 256;
    }
}

} // namespace PacketWireTime
