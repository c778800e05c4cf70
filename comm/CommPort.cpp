/*
 * Opens and closes a channel's line and moves raw bytes over it for the packet code. Open takes an
 * injected line if there is one, or else makes a pipe or serial line from the configuration, and
 * Close discards it, so each opening starts with a new line object. The read and write calls check
 * that the line is open and can add the bytes to a running sum, with which the packet code proves
 * its checksums. Opening and closing errors of serial ports also go to the owner.
 */
#include "comm/CommPort.h"

#include "comm/CommErrors.h"
#include "comm/CommPortOwner.h"
#include "comm/PipeCommLine.h"
#include "comm/SerialCommLine.h"
#include "comm/StopSignal.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

CCommPort::CCommPort(ICommPortOwner& owner, CStopSignal& stop, const CommPortConfig& config,
                     const CommPortOptions& options)
    : m_owner(owner), m_stop(stop), m_config(config), m_options(options),
      m_link(config.m_networkKind, config.m_ownStation, config.m_channelIndex,
             options.m_tables ? *options.m_tables : CEmptyLinkTableFactory::Instance()),
      m_lastPurgeMs(ReadClockMs())
{
}

CCommPort::~CCommPort()
{
    // Close may report an error through the owner, so the owner must outlive the port.
    Close();
}

int CCommPort::OpenErrorForKind() const
{
    return m_config.m_networkKind == kPointToPoint ? CommError::kPointToPointInit : CommError::kMultiDropInit;
}

std::unique_ptr<ICommLine> CCommPort::MakeLine()
{
    // The injected line is moved out and so serves one Open; after a Close the next Open makes a
    // line from the configuration.
    if (m_injectedLine)
        return std::move(m_injectedLine);
    if (m_config.m_hardwareMode == kModePipe) {
        // The role must be set to transmit or listen before a pipe is opened. Any other role gives
        // no line, and Open then returns kPipeInit.
        const uint8_t role = m_role.load();
        if (role != kRoleTransmit && role != kRoleListen)
            return nullptr;
        // The transmitting end is the pipe's master, the listening end its slave.
        return std::make_unique<CPipeCommLine>(m_config.m_portNumber, role, m_stop);
    }
    CSerialPortSettings settings;
    settings.m_dataBits = 8;
    settings.m_parity = SerialParity::none;
    settings.m_stopBits = 1;
    settings.m_dtr = false;
    if (m_config.m_hardwareMode == kModeSerialFast) {
        settings.m_baudRate = 115200;
        settings.m_ctsOutputFlow = false;
        settings.m_rts = false;
    } else {
        settings.m_baudRate = 38400;
        settings.m_ctsOutputFlow = m_options.m_mode0CtsFlow;
        settings.m_rts = true;
    }
    const std::string path =
        m_options.m_devicePath ? m_options.m_devicePath(m_config.m_portNumber) : std::string{};
    return std::make_unique<CSerialCommLine>(m_config.m_portNumber, path, settings, m_stop,
                                             OpenErrorForKind());
}

int CCommPort::Open()
{
    if (m_line && m_line->IsOpen())
        return 0;
    m_openFailureDetail.clear();
    const bool serial = m_config.m_hardwareMode != kModePipe;
    // Checked before any device is touched.
    if (serial && !m_injectedLine && (m_config.m_portNumber < 1 || m_config.m_portNumber > kHighestComPort)) {
        m_owner.ShowPortError(CommError::kInvalidPort, {});
        return CommError::kInvalidPort;
    }
    m_line = MakeLine();
    if (!m_line)
        return CommError::kPipeInit;
    if (const int result = m_line->Open(); result != 0) {
        // Fetched before the reset, which destroys the line that holds the reason.
        m_openFailureDetail = m_line->OpenFailureDetail();
        m_line.reset();
        // A pipe's failure is only returned; the detail stays available through OpenFailureDetail.
        if (serial)
            m_owner.ShowPortError(result, m_openFailureDetail);
        return result;
    }
    return 0;
}

int CCommPort::Close()
{
    if (!m_line)
        return 0;
    const int result = m_line->Close();
    m_line.reset();
    if (result != 0)
        m_owner.ShowPortError(result, {});
    return result;
}

bool CCommPort::IsOpen() const
{
    return m_line && m_line->IsOpen();
}

void CCommPort::UseLine(std::unique_ptr<ICommLine> line)
{
    // Closes the line in use; the new one is not opened until Open is called.
    Close();
    m_injectedLine = std::move(line);
}

namespace {
// Adds modulo 256: a sum of 0xFE and a byte of 3 give 1. A null sum means that the caller keeps
// none.
void AddToSum(uint8_t* sum, const uint8_t* data, size_t count)
{
    if (!sum)
        return;
    uint8_t total = *sum;
    for (size_t i = 0; i < count; ++i)
        total = static_cast<uint8_t>(total + data[i]);
    *sum = total;
}
} // namespace

int CCommPort::ReadByte(uint8_t& byte, bool& stopped)
{
    stopped = false;
    if (!IsOpen())
        return CommError::kPortError;
    switch (m_line->ReadByte(byte)) {
    case ICommLine::ByteResult::byte:
        return 0;
    case ICommLine::ByteResult::stopped:
        // A stop also returns 0, so the caller must test stopped before using the byte.
        stopped = true;
        return 0;
    case ICommLine::ByteResult::failed:
        break;
    }
    return CommError::kPortError;
}

int CCommPort::ReadExact(uint8_t* data, size_t count, uint8_t* sum)
{
    if (count == 0)
        return 0;
    if (!IsOpen())
        return CommError::kMessageError;
    const int result = m_line->ReadExact(data, count);
    if (result == CommError::kTimeout)
        m_status.store(1);
    // Bytes of a failed read are not added, so the sum covers complete reads only.
    if (result == 0)
        AddToSum(sum, data, count);
    return result;
}

// Reads in pieces of at most 256 bytes: 600 bytes come as 256, 256 and 88. A null stream still
// reads and sums the bytes but drops them. After a failure the stream keeps the pieces read before
// it.
int CCommPort::ReadToStream(std::vector<uint8_t>* stream, size_t count, uint8_t* sum)
{
    uint8_t chunk[kPacketData];
    while (count > 0) {
        const size_t n = std::min(count, kPacketData);
        if (const int result = ReadExact(chunk, n, sum); result != 0)
            return result;
        if (stream)
            stream->insert(stream->end(), chunk, chunk + n);
        count -= n;
    }
    return 0;
}

int CCommPort::WriteBytes(const uint8_t* data, size_t count, uint8_t* sum)
{
    if (!IsOpen())
        return CommError::kSendFailed;
    if (count == 0)
        return 0;
    // Whatever the line returns, the caller sees kSendFailed.
    if (m_line->Write(data, count) != 0)
        return CommError::kSendFailed;
    AddToSum(sum, data, count);
    return 0;
}

void CCommPort::PurgeInput()
{
    if (IsOpen())
        m_line->PurgeInput();
}
