// The header level of the packet protocol: writing and resynchronising on headers, one queued
// transfer as master and one incoming header as listener.
#include "comm/CommErrors.h"
#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/MessageTable.h"
#include "comm/QueuedMessage.h"
#include "comm/StopSignal.h"
#include "platform/MillisecondClock.h"

#include <cstring>

namespace {
constexpr uint8_t kHeaderSize = 6;
constexpr uint8_t kHeaderSumBase = 86; // 0x100 - 0xAA
constexpr uint8_t kResyncFiller = 'U';
constexpr uint8_t kPingId = 8;
constexpr uint8_t kCriticalBroadcastId = 30;
constexpr uint8_t kPassMdToMdReceiveId = 26;

// The low two bits pick the path: 0 consults the owner first, 2 removes the transfer's record, 3
// only stores the flags.
uint8_t Kind(uint8_t flags)
{
    return flags & 3;
}
} // namespace

bool CCommPort::IsReceiver(uint8_t destination) const
{
    const uint8_t own = m_config.m_ownStation;
    // A set high bit addresses every station except the one in the low seven bits. With own
    // station 5, destinations 5 and 0x87 match, while 0x85 does not.
    return destination == own || ((destination & 0x80) && (destination & 0x7F) != own);
}

bool CCommPort::Concerns(uint8_t source, uint8_t destination) const
{
    return source == m_config.m_ownStation || IsReceiver(destination);
}

int CCommPort::WriteHeader(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags)
{
    // Chosen so that all six bytes add up to 0 modulo 256, which ReadHeader checks. Id 8, source
    // 126, destination 1 and flags 0 give 86 - 135, stored as 207; with the start byte 0xAA the
    // total is 512.
    const uint8_t sum = static_cast<uint8_t>(kHeaderSumBase - (id + source + destination + flags));
    const uint8_t header[kHeaderSize] = {kStartByte, source, destination, id, flags, sum};
    return WriteBytes(header, kHeaderSize, nullptr) == 0 ? 0 : CommError::kSendFailed;
}

// A return of 0 does not mean a header arrived: after a stop, got stays false and the other
// outputs are untouched, so callers must test both.
int CCommPort::ReadHeader(uint8_t& id, uint8_t& flags, uint8_t& source, uint8_t& destination, bool& got)
{
    got = false;
    uint8_t buffer[kHeaderSize] = {};
    size_t kept = 0; // 0: look for a start byte first
    for (;;) {
        if (kept == 0) {
            for (;;) {
                bool stopped = false;
                if (const int result = ReadByte(buffer[0], stopped); result != 0)
                    return result;
                if (stopped || m_stop.IsSet())
                    return 0;
                if (buffer[0] == kStartByte)
                    break;
            }
            kept = 1;
        }
        // After a resync part of the header is already in the buffer, so only the missing bytes
        // are read.
        const int result = ReadExact(buffer + kept, kHeaderSize - kept, nullptr);
        if (result == CommError::kPortError)
            return result;
        if (m_stop.IsSet())
            return 0;
        // Any failure other than a port error costs just the partial header, and the search for a
        // start byte begins again.
        if (result != 0) {
            buffer[0] = kResyncFiller;
            kept = 0;
            continue;
        }
        uint8_t sum = 0;
        for (uint8_t byte : buffer)
            sum = static_cast<uint8_t>(sum + byte);
        // A valid header between two other stations is rejected like a damaged one, so the scan
        // below runs on it too.
        if (sum == 0 && Concerns(buffer[1], buffer[2])) {
            source = buffer[1];
            destination = buffer[2];
            id = buffer[3];
            flags = buffer[4];
            got = true;
            return 0;
        }
        // A start byte inside a rejected header may begin the real one.
        buffer[0] = kResyncFiller;
        kept = 0;
        // The scan starts at 1 so that the rejected start byte cannot match again. If the next one
        // sits at index 2, four bytes move to the front and two more are read.
        for (size_t i = 1; i < kHeaderSize; ++i) {
            if (buffer[i] == kStartByte) {
                std::memmove(buffer, buffer + i, kHeaderSize - i);
                kept = kHeaderSize - i;
                break;
            }
        }
    }
}

int CCommPort::WriteAbort(uint8_t id, uint8_t source, uint8_t destination)
{
    return WriteHeader(id, source, destination, kFlagAbort);
}

bool CCommPort::WaitReceiveDelay()
{
    constexpr uint32_t kSliceMs = 10;
    // Waiting in slices lets a stop end the delay within about 10 ms.
    for (uint32_t waited = 0; waited < kReceiveDelayMs; waited += kSliceMs) {
        if (m_stop.IsSet())
            return false;
        DelayMs(kSliceMs);
    }
    return !m_stop.IsSet();
}

// Every failure is reported to the owner through finish. A stop during the receive delay, or a
// record that outlives the data phase, returns 0 with the message unfinished.
int CCommPort::TransmitQueued(QueuedMessage& message)
{
    const uint8_t id = message.m_id;
    const uint8_t source = message.m_source;
    const uint8_t destination = message.m_destination;
    auto finish = [&](int result) {
        m_owner.OnTransferFinished(*this, message, result);
        return result;
    };
    ILinkNetworkConfig& network = m_link.NetworkConfig();
    const bool checksStations =
        m_config.m_networkKind == kMultiDrop &&
        (m_config.m_hardwareMode == kModeSerialFast || m_config.m_hardwareMode == kModePipe);
    // Pings go out even to stations marked offline. The destination's state matters only if the
    // message wants a confirmation from it.
    if (id != kPingId && checksStations &&
        (!network.IsStationOnline(source) ||
         ((message.m_flags & kFlagConfirmationWanted) && !network.IsStationOnline(destination)))) {
        m_status.store(1);
        return finish(CommError::kTimeout);
    }
    const bool takesPart = Concerns(source, destination);
    // The owner can refuse the transfer here, before anything has been written to the line.
    if (takesPart && Kind(message.m_flags) == 0 &&
        !(id == kPassMdToMdReceiveId && source == m_config.m_ownStation)) {
        if (const int result = m_owner.OnIncomingHeader(*this, id, source, destination); result != 0)
            return finish(result);
    }
    // Old input has to go before the header is written; purging afterwards could discard the start
    // of the answer.
    PurgeInput();
    if (const int result = WriteHeader(id, source, destination, message.m_flags); result != 0) {
        WriteAbort(id, source, destination);
        return finish(result);
    }
    if (!takesPart) {
        const int result = MonitorTransfer(message);
        if (result != 0) {
            WriteAbort(id, source, destination);
            return finish(result);
        }
        // MonitorTransfer finished the message after its last packet.
        return 0;
    }
    TransferNode* node = nullptr;
    {
        auto lock = m_link.Lock();
        node = m_link.FindTransferNode(id, source, destination);
        if (node)
            node->m_flags = message.m_flags;
    }
    if (!node)
        return finish(CommError::kNoRecord);
    // Cleared before the data phase so that the check after it sees only a removal made during
    // this transfer.
    m_nodeRemoved = false;
    int result = 0;
    // Concerns held above, so a station that is not a receiver here must be the source and sends
    // the data.
    if (IsReceiver(destination)) {
        // A stop during the wait leaves the record to the closing channel.
        if (!WaitReceiveDelay())
            return 0;
        result = ReceiveData(*node);
    } else {
        result = SendData(*node);
    }
    if (!m_nodeRemoved) {
        // Kind 0 becomes 1, so sending this message again skips the owner's OnIncomingHeader step.
        message.m_flags |= 1;
        return 0;
    }
    if (result != 0)
        WriteAbort(id, source, destination);
    return finish(result);
}

int CCommPort::ReceiveOnce()
{
    const uint32_t now = ReadClockMs();
    if (ElapsedMs(now, m_lastPurgeMs) > kPurgeIntervalMs) {
        m_lastPurgeMs = now;
        auto lock = m_link.Lock();
        m_link.PurgeStaleNodes();
    }
    uint8_t id = 0, flags = 0, source = 0, destination = 0;
    bool got = false;
    if (const int result = ReadHeader(id, flags, source, destination, got); result != 0 || !got)
        return result;
    // A disabled channel still answers pings; other headers are consumed and refused.
    if (!m_enabled.load() && id != kPingId)
        return CommError::kChannelDisabled;
    uint8_t kind = Kind(flags);
    if (flags & kFlagConfirmationFollows) {
        // The block's contents are not used, but its six bytes must be taken off the line or they
        // would be read as what follows.
        uint8_t block[6];
        if (const int result = ReadExact(block, sizeof block, nullptr); result != 0)
            return result;
        // Here the low bit alone decides: low bits 3 count as kind 1, and low bits 0 as kind 2,
        // which ends the transfer.
        kind = (flags & 1) ? 1 : 2;
    }
    if (kind == 0) {
        if (const int result = m_owner.OnIncomingHeader(*this, id, source, destination); result != 0)
            return result;
    }
    TransferNode* node = nullptr;
    {
        auto lock = m_link.Lock();
        node = m_link.FindTransferNode(id, source, destination);
        // Without a record there is nothing to continue, so the header is dropped without an
        // error.
        if (!node)
            return 0;
        node->m_flags = flags;
        if (kind == 2) {
            // The state is set before the removal, as the node must not be touched after it.
            node->m_state = TransferState::failed;
            m_link.RemoveTransferNode(node, TransferOutcome::aborted);
            return 0;
        }
    }
    if (kind == 3)
        return 0;
    // A header naming this station as source asks it for data, so the listener becomes the sender.
    if (source == m_config.m_ownStation)
        return SendData(*node);
    if (id == kCriticalBroadcastId)
        return ReceiveCriticalBroadcast(*node);
    return ReceiveData(*node);
}
