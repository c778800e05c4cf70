#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The byte line under a channel's port: a COM port or a memory pipe, with the time-outs and error
// codes of each kind. Every wait also ends when the channel's stop is set.
class ICommLine
{
public:
    enum class ByteResult
    {
        byte,
        stopped,
        failed, // the line broke (28760)
    };

    virtual ~ICommLine() = default;
    // 0 or a string-table id.
    virtual int Open() = 0;
    // After a failed Open: what failed and why, in words (empty when there is nothing to add).
    virtual std::string OpenFailureDetail() const { return {}; }
    virtual int Close() = 0;
    virtual bool IsOpen() const = 0;
    // Waits for one byte until stop.
    virtual ByteResult ReadByte(uint8_t& byte) = 0;
    // Exactly n bytes within the line's time-outs: 0, 28754 (not one byte), 28749 (fewer), 28760.
    virtual int ReadExact(uint8_t* data, size_t n) = 0;
    // 0 or 28752.
    virtual int Write(const uint8_t* data, size_t n) = 0;
    virtual void PurgeInput() = 0;
};
