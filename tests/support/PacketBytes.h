#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The packet protocol's wire forms, built on the test side from the format's definition
// alone, so that golden-byte tests compare two separate derivations.
namespace PacketBytes {

inline uint8_t Negated(const std::vector<uint8_t>& bytes, uint8_t start = 0)
{
    unsigned sum = start;
    for (uint8_t b : bytes)
        sum += b;
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

// 0xAA, source, destination, id, flags and the byte that makes the six sum to 0.
inline std::vector<uint8_t> Header(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags)
{
    std::vector<uint8_t> h = {0xAA, source, destination, id, flags};
    h.push_back(Negated(h));
    return h;
}

// One data packet: sequence, the 3-byte length when given, the data and the trailer.
inline std::vector<uint8_t> Packet(uint8_t sequence, const std::vector<uint8_t>& data, bool withLength,
                                   uint32_t lengthField)
{
    std::vector<uint8_t> p = {sequence};
    if (withLength) {
        p.push_back(static_cast<uint8_t>(lengthField));
        p.push_back(static_cast<uint8_t>(lengthField >> 8));
        p.push_back(static_cast<uint8_t>(lengthField >> 16));
    }
    p.insert(p.end(), data.begin(), data.end());
    p.push_back(Negated(p));
    return p;
}

// Every packet of a message, as the source sends them: 256-byte packets numbered 1 to 240, then
// 0, 1, ...; the last one (sequence 255) carries what is left, possibly nothing.
inline std::vector<std::vector<uint8_t>> Packets(const std::vector<uint8_t>& message, bool variable)
{
    std::vector<std::vector<uint8_t>> packets;
    std::size_t done = 0;
    unsigned counter = 0;
    const auto total = static_cast<uint32_t>(message.size());
    for (;;) {
        const std::size_t left = message.size() - done;
        if (left < 256) {
            packets.push_back(
                Packet(255, {message.begin() + done, message.end()}, variable, static_cast<uint32_t>(left)));
            return packets;
        }
        counter = counter == 240 ? 0 : counter + 1;
        packets.push_back(Packet(static_cast<uint8_t>(counter),
                                 {message.begin() + done, message.begin() + done + 256}, variable, total));
        done += 256;
    }
}

// Total length (u32), state and the negated sum of the five.
inline std::vector<uint8_t> Confirmation(uint32_t length, uint8_t state)
{
    std::vector<uint8_t> c = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24), state};
    c.push_back(Negated(c));
    return c;
}

// A station block: id and u16 value per entry, then the negated sum.
inline std::vector<uint8_t> StationBlock(const std::vector<std::pair<uint8_t, uint16_t>>& entries)
{
    std::vector<uint8_t> b;
    for (auto [id, value] : entries) {
        b.push_back(id);
        b.push_back(static_cast<uint8_t>(value));
        b.push_back(static_cast<uint8_t>(value >> 8));
    }
    b.push_back(Negated(b));
    return b;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace PacketBytes
