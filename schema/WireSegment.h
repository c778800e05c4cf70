#pragma once

#include <cstdint>

// One stroke of a wire, joining two vertices by index. The carried word is stored and copied
// with the segment (a split segment passes it to both halves); nothing else uses it.
struct WireSegment
{
    uint32_t m_first = 0;
    uint32_t m_second = 0;
    uint32_t m_carried = 0;

    bool Touches(uint32_t vertex) const { return m_first == vertex || m_second == vertex; }
    // The other end of a segment that touches vertex.
    uint32_t OtherEnd(uint32_t vertex) const { return m_first == vertex ? m_second : m_first; }

    friend bool operator==(const WireSegment&, const WireSegment&) = default;
};
