#pragma once

#include "comm/CommLine.h"
#include "comm/MemoryPipe.h"

class CStopSignal;

// A channel's memory pipe. Waits end when bytes arrive (the peer's write wakes them) or when
// stop is set; the system's polls remain as bounds: a byte wait looks at stop at least every
// 100 ms, and a read of n bytes gives up 2,500 ms after it began. Reads take at most 256 bytes at
// a time; a write puts the whole frame into the ring at once.
class CPipeCommLine : public ICommLine
{
public:
    static constexpr uint32_t kReadLimitMs = 2500;
    static constexpr uint32_t kByteWaitSliceMs = 100;
    static constexpr size_t kChunk = 256;

    CPipeCommLine(int number, uint8_t role, CStopSignal& stop);
    ~CPipeCommLine() override;

    int Open() override;
    int Close() override;
    bool IsOpen() const override { return m_pipe.IsOpen(); }
    ByteResult ReadByte(uint8_t& byte) override;
    int ReadExact(uint8_t* data, size_t n) override;
    int Write(const uint8_t* data, size_t n) override;
    void PurgeInput() override { m_pipe.Flush(); }

private:
    int m_number;
    uint8_t m_role;
    CStopSignal& m_stop;
    CMemoryPipe m_pipe;
};
