#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

// Takes typed values off the front of a fuzz input; past the end every value is zero or empty,
// so that a harness never reads beyond the bytes it was given.
class FuzzInput
{
public:
    explicit FuzzInput(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool Empty() const { return m_bytes.empty(); }
    size_t Remaining() const { return m_bytes.size(); }

    uint8_t Byte()
    {
        if (m_bytes.empty())
            return 0;
        const uint8_t b = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return b;
    }

    // Little-endian; the two reads are sequenced, since the operands of | are not.
    uint16_t Word()
    {
        const uint8_t low = Byte();
        const uint8_t high = Byte();
        return static_cast<uint16_t>(low | (high << 8));
    }

    double Double()
    {
        uint8_t raw[sizeof(double)] = {};
        const size_t n = std::min(sizeof raw, m_bytes.size());
        std::memcpy(raw, m_bytes.data(), n);
        m_bytes = m_bytes.subspan(n);
        double value = 0;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

    // A text of a length given by one byte.
    std::string Text()
    {
        // The length byte is taken first, in a statement of its own: as two arguments of one call the
        // reads are unsequenced, and a compiler that measures the rest first reads past the end.
        const size_t wanted = Byte();
        const size_t n = std::min(wanted, m_bytes.size());
        std::string text(reinterpret_cast<const char*>(m_bytes.data()), n);
        m_bytes = m_bytes.subspan(n);
        return text;
    }

    std::span<const uint8_t> Rest()
    {
        const std::span<const uint8_t> rest = m_bytes;
        m_bytes = {};
        return rest;
    }

private:
    std::span<const uint8_t> m_bytes;
};
