/*
 * Carries a channel's bytes over one serial port and turns the port's results into the channel's
 * error codes. Open must succeed before bytes can flow; when it fails, it returns the code given
 * at construction and keeps a description of the cause. Reads also watch the shared stop signal.
 */
#include "comm/SerialCommLine.h"

#include "comm/CommErrors.h"
#include "comm/StopSignal.h"
#include "platform/ComPortMap.h"
#include "platform/MillisecondClock.h"

#include <algorithm>
#include <cerrno>

CSerialCommLine::CSerialCommLine(int portNumber, std::string devicePath, const CSerialPortSettings& settings,
                                 const CStopSignal& stop, int openError, ISerialLineControl& lineControl)
    : m_portNumber(portNumber), m_devicePath(std::move(devicePath)), m_settings(settings), m_stop(stop),
      m_openError(openError), m_port(lineControl)
{
    m_port.SetStopFd(stop.Fd());
}

int CSerialCommLine::Open()
{
    if (m_port.IsOpen())
        return 0;
    m_openFailureDetail.clear();
    const int error = m_devicePath.empty() ? ENODEV : m_port.Open(m_devicePath, m_settings);
    if (error == 0)
        return 0;
    m_openFailureDetail = CComPortMap::DescribeOpenFailure(m_portNumber, m_devicePath, error);
    return m_openError;
}

int CSerialCommLine::Close()
{
    return m_port.Close() == 0 ? 0 : CommError::kCloseFailed;
}

ICommLine::ByteResult CSerialCommLine::ReadByte(uint8_t& byte)
{
    // A slice that times out or is cancelled only leads back to the stop test, so a quiet line is
    // waited on without limit.
    while (!m_stop.IsSet()) {
        size_t received = 0;
        switch (m_port.ReadSome(&byte, 1, received, kByteWaitSliceMs)) {
        case SerialIoResult::ok:
            return ByteResult::byte;
        case SerialIoResult::timedOut:
        case SerialIoResult::cancelled:
            break;
        case SerialIoResult::hungUp:
        case SerialIoResult::failed:
            return ByteResult::failed;
        }
    }
    return ByteResult::stopped;
}

int CSerialCommLine::ReadExact(uint8_t* data, size_t n)
{
    const uint32_t start = ReadClockMs();
    // One millisecond per byte on top of the constant; the cap of 1,048,576 keeps a huge n from
    // being cut off in 32 bits.
    const uint32_t total = kTotalConstantMs + static_cast<uint32_t>(std::min<size_t>(n, 1u << 20));
    size_t done = 0;
    while (done < n) {
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), start);
        if (elapsed >= total || m_stop.IsSet())
            break;
        uint32_t wait = total - elapsed;
        // Once bytes flow, a gap longer than kIntervalMs ends the read early, even with total time
        // left.
        if (done > 0)
            wait = std::min(wait, kIntervalMs);
        size_t received = 0;
        const SerialIoResult result = m_port.ReadSome(data + done, n - done, received, wait);
        if (result == SerialIoResult::hungUp || result == SerialIoResult::failed)
            return CommError::kPortError;
        if (result != SerialIoResult::ok)
            break;
        done += received;
    }
    if (done == n)
        return 0;
    // Nothing received is a timeout, a partial block a message error; a stop ends up here as well.
    return done == 0 ? CommError::kTimeout : CommError::kMessageError;
}

int CSerialCommLine::Write(const uint8_t* data, size_t n)
{
    const uint32_t total = kTotalConstantMs + static_cast<uint32_t>(std::min<size_t>(n, 1u << 20));
    return m_port.Write(data, n, total) == SerialIoResult::ok ? 0 : CommError::kSendFailed;
}
