#include "comm/PipeCommLine.h"

#include "comm/CommErrors.h"
#include "comm/StopSignal.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

CPipeCommLine::CPipeCommLine(int number, uint8_t role, CStopSignal& stop)
    : m_number(number), m_role(role), m_stop(stop)
{
}

CPipeCommLine::~CPipeCommLine()
{
    Close();
}

int CPipeCommLine::Open()
{
    if (m_pipe.IsOpen())
        return 0;
    if (!m_pipe.Open(m_number, m_role))
        return CommError::kPipeInit;
    m_stop.SetWaker([this] { m_pipe.WakeReader(); });
    return 0;
}

int CPipeCommLine::Close()
{
    // The waker goes first: after this no other thread reaches the pipe.
    m_stop.SetWaker({});
    m_pipe.Close();
    return 0;
}

ICommLine::ByteResult CPipeCommLine::ReadByte(uint8_t& byte)
{
    for (;;) {
        size_t read = 0;
        if (m_pipe.Read(&byte, 1, read))
            return ByteResult::byte;
        if (m_stop.IsSet())
            return ByteResult::stopped;
        if (!m_pipe.IsOpen())
            return ByteResult::failed;
        m_pipe.WaitForInput(kByteWaitSliceMs, &m_stop.Flag());
    }
}

int CPipeCommLine::ReadExact(uint8_t* data, size_t n)
{
    const uint32_t start = ReadClockMs();
    size_t done = 0;
    while (done < n) {
        size_t read = 0;
        if (m_pipe.Read(data + done, std::min(kChunk, n - done), read)) {
            done += read;
            continue;
        }
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), start);
        if (elapsed >= kReadLimitMs || m_stop.IsSet() || !m_pipe.IsOpen())
            return CommError::kMessageError;
        m_pipe.WaitForInput(kReadLimitMs - elapsed, &m_stop.Flag());
    }
    return 0;
}

int CPipeCommLine::Write(const uint8_t* data, size_t n)
{
    // A frame goes into the ring in one piece, so that a writer killed part way leaves all of it or
    // none; only a frame longer than the ring is split, at the ring's capacity.
    for (size_t done = 0; done < n;) {
        const size_t piece = std::min<size_t>(CPipeRing::kCapacity, n - done);
        size_t written = 0;
        if (!m_pipe.Write(data + done, piece, written, &m_stop.Flag()))
            return CommError::kSendFailed;
        done += written;
    }
    return 0;
}
