#pragma once

#include "platform/ArchiveException.h"
#include "platform/SectionMarkerSequence.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Little-endian binary archive over memory. Storing appends to an owned buffer (written to a
// file or the clipboard afterwards); loading reads from a byte span that must outlive the
// archive. Every read is bounded by the bytes that remain: running past the end raises
// CArchiveException::endOfFile, so a damaged count can never make a reader address memory
// that is not there. Text is kept as 8-bit bytes (Windows-1252) in std::string.
class CArchive
{
public:
    enum Mode
    {
        store,
        load
    };

    // A storing archive.
    CArchive();
    // A loading archive over bytes owned by the caller.
    explicit CArchive(std::span<const uint8_t> bytes);

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // The file version carried by the stream for every object's reader and writer.
    // Unlike the framework this stands in for, reading it does not reset it.
    void SetObjectSchema(uint32_t version) { m_objectSchema = version; }
    uint32_t GetObjectSchema() const { return m_objectSchema; }

    // Path of the file behind the archive, when there is one (the schema writer stores its name).
    void SetFilePath(std::string path) { m_filePath = std::move(path); }
    const std::string& GetFilePath() const { return m_filePath; }

    // Storing.
    void Write(const void* data, size_t size);
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value) { PutLittleU32(Grow(4), value); }
    // Room for size more bytes, for writers of fixed-size records that fill it at once.
    uint8_t* WriteSpan(size_t size) { return Grow(size); }
    static void PutLittleU32(uint8_t* p, uint32_t value)
    {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        p[3] = static_cast<uint8_t>(value >> 24);
    }
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteFloat(float value);
    void WriteDouble(double value);
    // The archive string form: a length prefix of one byte below 255; else 0xFF and a 16-bit
    // length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length; then the bytes.
    void WriteString(const std::string& text);
    // A u32 byte count and the bytes, no terminator.
    void WriteCountedU32(const std::string& text);
    // A u16 byte count and the bytes; text longer than 65,535 bytes cannot be represented.
    void WriteCountedU16(const std::string& text);
    // Exactly width bytes: the text cut or padded with zeros.
    void WriteFixed(const std::string& text, size_t width);
    void WriteMarker(SectionMarkerSequence& sequence) { WriteU32(sequence.Next()); }
    // Makes room for about size more bytes at once, so that a writer that can estimate its
    // output avoids growing (and copying) the buffer step by step.
    void Reserve(size_t size);

    const std::vector<uint8_t>& Buffer() const
    {
        m_out.resize(m_outSize);
        return m_out;
    }
    std::vector<uint8_t> TakeBuffer()
    {
        m_out.resize(m_outSize);
        m_outSize = 0;
        return std::move(m_out);
    }

    // Loading.
    void Read(void* data, size_t size);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32() { return LittleU32(ReadSpan(4)); }
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    // maxLength bounds what a reader accepts beyond the remaining bytes (a field's own limit).
    std::string ReadCountedU32(uint32_t maxLength = UINT32_MAX);
    std::string ReadCountedU16();
    std::string ReadFixed(size_t width);
    // The next size bytes, checked once and consumed: for readers of fixed-size records whose
    // count was bounded before. The pointer is valid as long as the loaded bytes are.
    const uint8_t* ReadSpan(size_t size)
    {
        RequireBytes(size);
        const uint8_t* p = m_in.data() + m_pos;
        m_pos += size;
        return p;
    }
    static uint32_t LittleU32(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    // Reads a marker and compares it with the sequence's next value; a mismatch raises badIndex.
    void CheckMarker(SectionMarkerSequence& sequence);

    // Raises endOfFile unless count items of at least bytesPerItem bytes each can still be
    // there. Readers call it before growing anything by a count read from the stream.
    void RequireItems(uint64_t count, uint64_t bytesPerItem) const;

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_in.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_in.size(); }

private:
    void RequireLoading() const;
    void RequireStoring() const;
    // Inline: every word read passes here.
    void RequireBytes(size_t size) const
    {
        if (m_mode != load)
            RequireLoading();
        if (size > m_in.size() - m_pos)
            ThrowEndOfFile();
    }
    [[noreturn]] static void ThrowEndOfFile();

    Mode m_mode;
    uint32_t m_objectSchema = 0;
    std::string m_filePath;
    // Room for size more bytes at the end of the stored data; the buffer grows geometrically and
    // is cut to the data's size only when handed out, so a word costs a few stores.
    uint8_t* Grow(size_t size)
    {
        if (m_mode != store)
            RequireStoring();
        if (m_out.size() - m_outSize < size)
            GrowBuffer(size);
        uint8_t* p = m_out.data() + m_outSize;
        m_outSize += size;
        return p;
    }
    void GrowBuffer(size_t size);

    mutable std::vector<uint8_t> m_out;
    size_t m_outSize = 0;
    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
};
