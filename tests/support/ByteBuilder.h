/*
 * Appends values to a byte vector, low byte first whatever the host's byte order, and returns
 * itself so that calls chain. Floating-point values go through their bit patterns and the integer
 * writers. A marker counter kept beside the bytes makes each marker depend on how many came before
 * it.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds expected file bytes on the test side, independent of the production writers,
// so that golden-byte tests compare two separate derivations of the format.
class ByteBuilder
{
public:
    ByteBuilder& u8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    ByteBuilder& u16(uint16_t v)
    {
        // 0x1234 is stored as 34 12.
        m_bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    ByteBuilder& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    ByteBuilder& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ByteBuilder& f32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    ByteBuilder& f64(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        // The low half goes first, which keeps all eight bytes in ascending order.
        u32(static_cast<uint32_t>(v));
        return u32(static_cast<uint32_t>(v >> 32));
    }
    ByteBuilder& raw(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& raw(const std::vector<uint8_t>& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Section markers: the n-th marker of an archive holds the n-th value of the cycle.
    ByteBuilder& marker()
    {
        static const uint32_t cycle[5] = {0x1747, 0xAD09, 0xFE8B, 0x2907, 0x0911};
        // The sixth marker is 0x1747 again, since 5 % 5 is 0.
        u32(cycle[m_markers % 5]);
        ++m_markers;
        return *this;
    }
    // The archive's length-prefixed string form.
    ByteBuilder& str(const std::string& s)
    {
        // Length 254 takes one byte; 255 takes FF FF 00; 65534 no longer fits the 16-bit form and
        // takes FF FF FF, then four length bytes.
        if (s.size() < 255) {
            u8(static_cast<uint8_t>(s.size()));
        } else if (s.size() < 0xFFFE) {
            u8(0xFF).u16(static_cast<uint16_t>(s.size()));
        } else {
            u8(0xFF).u16(0xFFFF).u32(static_cast<uint32_t>(s.size()));
        }
        return raw(s);
    }
    ByteBuilder& counted32(const std::string& s) { return u32(static_cast<uint32_t>(s.size())).raw(s); }
    ByteBuilder& counted16(const std::string& s) { return u16(static_cast<uint16_t>(s.size())).raw(s); }

    // Restarts the cycle for a new archive; bytes already written stay.
    void resetMarkers() { m_markers = 0; }
    int markerCount() const { return m_markers; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    int m_markers = 0;
};
