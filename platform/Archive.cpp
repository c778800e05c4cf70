/*
 * Implements the binary archive: storing calls append to m_out through Grow, and loading calls
 * consume m_in from m_pos after a bounds check. The mode is fixed at construction, and a call of
 * the wrong direction throws before it touches any data. Numbers are stored low byte first
 * whatever the machine's own order, and floating-point values travel as their bit patterns. Text
 * has several length encodings, so a reader must use the counterpart of the call that wrote the
 * field.
 */
#include "platform/Archive.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

namespace {
// Shifts work on the value, not on its memory layout, so 0x1234 is stored as 34 12 on either kind
// of machine.
template <typename T> void PutLittle(uint8_t* p, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <typename T> T GetLittle(const uint8_t* p)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return static_cast<T>(v);
}
} // namespace

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::span<const uint8_t> bytes) : m_mode(load), m_in(bytes) {}

void CArchive::RequireLoading() const
{
    if (m_mode != load)
        throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const
{
    if (m_mode != store)
        throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::ThrowEndOfFile()
{
    throw CArchiveException(CArchiveException::endOfFile);
}

// Dividing the remaining bytes avoids the overflow that count * bytesPerItem could have. With 10
// bytes left and 4 per item, 2 items pass and 3 throw; a bytesPerItem of 0 lets any count through.
void CArchive::RequireItems(uint64_t count, uint64_t bytesPerItem) const
{
    RequireLoading();
    const uint64_t remaining = m_in.size() - m_pos;
    if (bytesPerItem != 0 && count > remaining / bytesPerItem)
        throw CArchiveException(CArchiveException::endOfFile, "count exceeds the data present");
}

// An empty buffer becomes 512 bytes and later doubles, which keeps repeated small writes cheap. A
// single write larger than that gets exactly the size it needs. m_outSize stays unchanged here;
// Grow advances it.
void CArchive::GrowBuffer(size_t size)
{
    const size_t needed = m_outSize + size;
    size_t grown = m_out.size() < 256 ? 512 : 2 * m_out.size();
    m_out.resize(needed > grown ? needed : grown);
}

// Only the room grows: m_outSize, the count of bytes really stored, stays as it is.
void CArchive::Reserve(size_t size)
{
    RequireStoring();
    if (m_out.size() - m_outSize < size)
        m_out.resize(m_outSize + size);
}

void CArchive::Write(const void* data, size_t size)
{
    // Empty data may come with a null pointer, which memcpy must not be given, but the mode is
    // still checked.
    if (size == 0) {
        RequireStoring();
        return;
    }
    std::memcpy(Grow(size), data, size);
}

void CArchive::WriteU8(uint8_t value)
{
    *Grow(1) = value;
}

void CArchive::WriteU16(uint16_t value)
{
    PutLittle(Grow(2), value);
}

void CArchive::WriteFloat(float value)
{
    WriteU32(std::bit_cast<uint32_t>(value));
}

void CArchive::WriteDouble(double value)
{
    PutLittle(Grow(8), std::bit_cast<uint64_t>(value));
}

void CArchive::WriteString(const std::string& text)
{
    const size_t n = text.size();
    // A text of 254 bytes gets the prefix FE, one of 255 bytes FF FF 00. A length of 0xFFFE takes
    // the 32-bit form, because ReadString takes that 16-bit value for the mark of wide-character
    // text.
    if (n < 0xFF) {
        WriteU8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(n));
    } else {
        if (n > UINT32_MAX)
            throw CArchiveException(CArchiveException::genericException, "text too long to store");
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(n));
    }
    Write(text.data(), n);
}

void CArchive::WriteCountedU32(const std::string& text)
{
    // Checked before the count is written, so a refused text leaves the buffer unchanged.
    if (text.size() > UINT32_MAX)
        throw CArchiveException(CArchiveException::genericException, "text too long to store");
    WriteU32(static_cast<uint32_t>(text.size()));
    Write(text.data(), text.size());
}

void CArchive::WriteCountedU16(const std::string& text)
{
    if (text.size() > 0xFFFF)
        throw CArchiveException(CArchiveException::genericException, "text longer than 65,535 bytes");
    WriteU16(static_cast<uint16_t>(text.size()));
    Write(text.data(), text.size());
}

// "abc" in width 5 becomes 61 62 63 00 00. A text that fills or exceeds the width is stored
// without a terminating zero.
void CArchive::WriteFixed(const std::string& text, size_t width)
{
    RequireStoring();
    const size_t n = text.size() < width ? text.size() : width;
    Write(text.data(), n);
    if (width > n)
        std::memset(Grow(width - n), 0, width - n);
}

// Too few bytes throw before anything is copied, leaving both data and the position unchanged.
void CArchive::Read(void* data, size_t size)
{
    RequireBytes(size);
    if (size != 0)
        std::memcpy(data, m_in.data() + m_pos, size);
    m_pos += size;
}

uint8_t CArchive::ReadU8()
{
    RequireBytes(1);
    return m_in[m_pos++];
}

uint16_t CArchive::ReadU16()
{
    RequireBytes(2);
    const auto v = GetLittle<uint16_t>(m_in.data() + m_pos);
    m_pos += 2;
    return v;
}

float CArchive::ReadFloat()
{
    return std::bit_cast<float>(ReadU32());
}

double CArchive::ReadDouble()
{
    RequireBytes(8);
    const auto v = GetLittle<uint64_t>(m_in.data() + m_pos);
    m_pos += 8;
    return std::bit_cast<double>(v);
}

std::string CArchive::ReadString()
{
    uint32_t n = ReadU8();
    if (n == 0xFF) {
        n = ReadU16();
        if (n == 0xFFFE)
            throw CArchiveException(CArchiveException::genericException,
                                    "wide-character text is not supported");
        if (n == 0xFFFF)
            n = ReadU32();
    }
    // The length is checked before the string is built, so a damaged prefix cannot cause a huge
    // allocation.
    RequireBytes(n);
    std::string text(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    return text;
}

std::string CArchive::ReadCountedU32(uint32_t maxLength)
{
    const uint32_t n = ReadU32();
    // The field's own limit comes first: a length above it raises badIndex even when the bytes are
    // missing as well, and endOfFile is left for lengths within it.
    if (n > maxLength)
        throw CArchiveException(CArchiveException::badIndex, "text length out of range");
    RequireBytes(n);
    std::string text(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    return text;
}

std::string CArchive::ReadCountedU16()
{
    const uint16_t n = ReadU16();
    RequireBytes(n);
    std::string text(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    return text;
}

// Padding zeros stay in the result: "abc" written in width 5 comes back as a string of size 5.
std::string CArchive::ReadFixed(size_t width)
{
    RequireBytes(width);
    std::string text(reinterpret_cast<const char*>(m_in.data() + m_pos), width);
    m_pos += width;
    return text;
}

void CArchive::CheckMarker(SectionMarkerSequence& sequence)
{
    const uint32_t found = ReadU32();
    // Next advances the sequence, so markers must be checked in the order in which they were
    // written.
    if (found != sequence.Next())
        throw CArchiveException(CArchiveException::badIndex, "section marker mismatch");
}
